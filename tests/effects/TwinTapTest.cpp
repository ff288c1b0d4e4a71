#include "effects/TwinTap.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (TwinTapParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (TwinTapEffect::addParameters, pid::effectPrefix (3, pid::TwinTap));
    expectParameterList (reader, {
        onOff ("unitA", "Twin Tap A in Beats", true),
        real ("timeA", "Twin Tap Time A", 0, 1, 0.001f, 1, 0.66f, 0.66f, "172 ms"),
        real ("beatsA", "Twin Tap Beats A", 0, 1, 0.001f, 1, 0.125f, 0.125f, "0.50 beats"),
        onOff ("unitB", "Twin Tap B in Beats", true),
        real ("timeB", "Twin Tap Time B", 0, 1, 0.001f, 1, 0.72f, 0, "0.0 ms"),
        real ("beatsB", "Twin Tap Beats B", 0, 1, 0.001f, 1, 0.1875f, 1, "4.00 beats"),
        onOff ("link", "Twin Tap Link", false),
        real ("adjust", "Twin Tap Adjust", 0, 1, 0.001f, 1, 0, 1, "0.500"),
        choice ("multiply", "Twin Tap Multiply", 4, 0, 3, "8x"),
        real ("inLevel", "Twin Tap In", 0, 1, 0.001f, 1, 0.11f, 1, "28.5 dB"),
        onOff ("autoGain", "Twin Tap Auto Gain", false),
        choice ("algorithm", "Twin Tap Algorithm", 6, 5, 4, "CrissCross"),
        real ("fbA", "Twin Tap Feedback A", 0, 1, 0.001f, 1, 0.55f, 0.8f, "80.0 %"),
        real ("fbB", "Twin Tap Feedback B", 0, 1, 0.001f, 1, 0.55f, 0, "0.0 %"),
        real ("outA", "Twin Tap Output A", 0, 1, 0.001f, 1, 1, 1, "0.0 dB"),
        real ("outB", "Twin Tap Output B", 0, 1, 0.001f, 1, 1, 0, "-40.0 dB"),
        real ("depth", "Twin Tap Depth", 0, 1, 0.001f, 1, 0, 0, "0.000"),
        real ("rate", "Twin Tap Rate", 0, 1, 0.001f, 1, 0.3f, 1, "256.0 Hz"),
        onOff ("freeze", "Twin Tap Freeze", false),
        choice ("rolloff", "Twin Tap Rolloff", 2, 0, 1, "Output"),
        real ("highCut", "Twin Tap High Cut", 0, 1, 0.001f, 1, 1, 0.5f, "3.5 kHz"),
        real ("lowCut", "Twin Tap Low Cut", 0, 1, 0.001f, 1, 0.3f, 0.3f, "1.6 Hz"),
        real ("panA", "Twin Tap Pan A", 0, 1, 0.001f, 1, 0.125f, 0.5f, "C"),
        real ("panB", "Twin Tap Pan B", 0, 1, 0.001f, 1, 0.875f, 0, "L 60"),
        onOff ("phaseA", "Twin Tap VCO A Invert", false),
        onOff ("phaseB", "Twin Tap VCO B Invert", false),
        real ("vcoA", "Twin Tap VCO A", 0, 1, 0.001f, 1, 1, 1, "1.00"),
        real ("vcoB", "Twin Tap VCO B", 0, 1, 0.001f, 1, 1, 0.5f, "0.09"),
        choice ("shape", "Twin Tap VCO Shape", 5, 2, 3, "Ramp Up"),
        onOff ("flipA", "Twin Tap Output A Invert", false),
        onOff ("flipB", "Twin Tap Output B Invert", false),
        onOff ("enabled", "Twin Tap On", true),
    });
}
} // namespace
} // namespace tolvar
