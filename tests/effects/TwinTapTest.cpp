#include "effects/TwinTap.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (TwinTapParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::TwinTap);
    expectParameters ([&prefix] (auto& layout) { TwinTapEffect::parameters().addTo (layout, prefix); }, prefix, {
        switchRow ("unitA", "Twin Tap A in Beats", true),
        floatRow ("timeA", "Twin Tap Time A", 0, 1, 0.001f, 1, 0.66f).withText (0.66f, "172 ms"),
        floatRow ("beatsA", "Twin Tap Beats A", 0, 1, 0.001f, 1, 0.125f).withText (0.125f, "0.50 beats"),
        switchRow ("unitB", "Twin Tap B in Beats", true),
        floatRow ("timeB", "Twin Tap Time B", 0, 1, 0.001f, 1, 0.72f).withText (0, "0.0 ms"),
        floatRow ("beatsB", "Twin Tap Beats B", 0, 1, 0.001f, 1, 0.1875f).withText (1, "4.00 beats"),
        switchRow ("link", "Twin Tap Link", false),
        floatRow ("adjust", "Twin Tap Adjust", 0, 1, 0.001f, 1, 0).withText (1, "0.500"),
        choiceRow ("multiply", "Twin Tap Multiply", "1x|2x|4x|8x", 0),
        floatRow ("inLevel", "Twin Tap In", 0, 1, 0.001f, 1, 0.11f).withText (1, "28.5 dB"),
        switchRow ("autoGain", "Twin Tap Auto Gain", false),
        choiceRow ("algorithm", "Twin Tap Algorithm", "Classic|Parallel|Reverb|Series|CrissCross|Ping-Pong", 5),
        floatRow ("fbA", "Twin Tap Feedback A", 0, 1, 0.001f, 1, 0.55f).withText (0.8f, "80.0 %"),
        floatRow ("fbB", "Twin Tap Feedback B", 0, 1, 0.001f, 1, 0.55f).withText (0, "0.0 %"),
        floatRow ("outA", "Twin Tap Output A", 0, 1, 0.001f, 1, 1).withText (1, "0.0 dB"),
        floatRow ("outB", "Twin Tap Output B", 0, 1, 0.001f, 1, 1).withText (0, "-40.0 dB"),
        floatRow ("depth", "Twin Tap Depth", 0, 1, 0.001f, 1, 0).withText (0, "0.000"),
        floatRow ("rate", "Twin Tap Rate", 0, 1, 0.001f, 1, 0.3f).withText (1, "256.0 Hz"),
        switchRow ("freeze", "Twin Tap Freeze", false),
        choiceRow ("rolloff", "Twin Tap Rolloff", "Feedback|Output", 0),
        floatRow ("highCut", "Twin Tap High Cut", 0, 1, 0.001f, 1, 1).withText (0.5f, "3.5 kHz"),
        floatRow ("lowCut", "Twin Tap Low Cut", 0, 1, 0.001f, 1, 0.3f).withText (0.3f, "1.6 Hz"),
        floatRow ("panA", "Twin Tap Pan A", 0, 1, 0.001f, 1, 0.125f).withText (0.5f, "C"),
        floatRow ("panB", "Twin Tap Pan B", 0, 1, 0.001f, 1, 0.875f).withText (0, "L 60"),
        switchRow ("phaseA", "Twin Tap VCO A Invert", false),
        switchRow ("phaseB", "Twin Tap VCO B Invert", false),
        floatRow ("vcoA", "Twin Tap VCO A", 0, 1, 0.001f, 1, 1).withText (1, "1.00"),
        floatRow ("vcoB", "Twin Tap VCO B", 0, 1, 0.001f, 1, 1).withText (0.5f, "0.09"),
        choiceRow ("shape", "Twin Tap VCO Shape", "Triangle|Square|Sine|Ramp Up|Ramp Down", 2),
        switchRow ("flipA", "Twin Tap Output A Invert", false),
        switchRow ("flipB", "Twin Tap Output B Invert", false),
        switchRow ("enabled", "Twin Tap On", true),
    });
}
TEST (TwinTapParameters, ShowTheirValuesAsTheirTextsSay)
{
    const auto prefix = pid::effectPrefix (3, pid::TwinTap);
    expectTexts ([&prefix] (auto& layout) { TwinTapEffect::parameters().addTo (layout, prefix); }, prefix, {
        { "timeA", 1, "8000 ms" },
        { "timeB", 0.72f, "339 ms" },
        { "timeA", 0.3f, "2.9 ms" },
        { "panA", 1, "R 60" },
        { "highCut", 0, "Off" },
        { "highCut", 0.998f, "14.9 kHz" },
        { "lowCut", 0, "Off" },
        { "lowCut", 1, "1.0 kHz" },
        { "rate", 0.5f, "5.06 Hz" },
        { "rate", 0.3f, "1.05 Hz" },
        { "fbA", 1, "125.0 %" },
        { "depth", 1, "1.000" },
        { "depth", 0.5f, "0.031" },
        { "vcoA", 0, "0.00" },
        { "vcoA", 0.75f, "0.34" },
        { "vcoA", 0.9f, "0.66" },
        { "adjust", 0.5f, "0.707" },
        { "inLevel", 0, "-3.5 dB" },
    });
}
} // namespace
} // namespace tolvar
