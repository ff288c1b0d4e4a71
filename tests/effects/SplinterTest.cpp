#include "effects/Splinter.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (SplinterParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Splinter);
    expectParameters ([&prefix] (auto& layout) { SplinterEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("pitch", "Splinter Pitch", 0, 1, 0.0001f, 1, 0.5f).withText (1, "3600 cents"),
        floatRow ("splice", "Splinter Splice", 0, 1, 0.0001f, 1, 0.5f).withText (0.5f, "44.6 ms"),
        floatRow ("delay", "Splinter Delay", 0, 1, 0.0001f, 1, 0.5714f).withText (1, "20.00 s"),
        floatRow ("recycle", "Splinter Recycle", 0, 1, 0.0001f, 1, 0.21f).withText (0.21f, "21 %"),
        switchRow ("reverse", "Splinter Reverse", true),
        switchRow ("sync", "Splinter Sync", true),
        floatRow ("threshold", "Splinter Threshold", 0, 1, 0.0001f, 1, 1.0f / 3.0f).withText (0.5f, "-30.0 dB"),
        floatRow ("gateDuck", "Splinter Gate/Duck", 0, 1, 0.0001f, 1, 0.5f).withText (0, "Gate 60.0 dB"),
        floatRow ("pitchOfs", "Splinter Pitch Ofs", 0, 1, 0.0001f, 1, 0.3113f).withText (0.3113f, "13 cents"),
        floatRow ("spliceOfs", "Splinter Splice Ofs", 0, 1, 0.0001f, 1, 0.06f).withText (0.06f, "6.0 %"),
        floatRow ("delayOfs", "Splinter Delay Ofs", 0, 1, 0.0001f, 1, 0.02f).withText (1, "100.0 %"),
        floatRow ("smoothing", "Splinter Smoothing", 0, 1, 0.0001f, 1, 0).withText (0, "20 ms"),
        floatRow ("lowCut", "Splinter Low Cut", 0, 1, 0.0001f, 1, 0.2703f).withText (0.2703f, "10.0 Hz"),
        floatRow ("highCut", "Splinter High Cut", 0, 1, 0.0001f, 1, 0.8121f).withText (0.8121f, "10.0 kHz"),
        choiceRow ("fbMode", "Splinter Feedback Mode", "Mixed|Dual|Ping-Pong", 0),
        choiceRow ("duckMode", "Splinter Ducking Mode", "Output|Feedback|Both", 0),
        floatRow ("attack", "Splinter Attack", 0, 1, 0.0001f, 1, 0.6384f).withText (1, "5.00 s"),
        floatRow ("release", "Splinter Release", 0, 1, 0.0001f, 1, 0.7872f).withText (0, "0.1 ms"),
        floatRow ("input", "Splinter Input", 0, 1, 0.0001f, 1, 0.5f).withText (0.5f, "0.0 dB"),
        floatRow ("output", "Splinter Output", 0, 1, 0.0001f, 1, 0.5f).withText (1, "24.0 dB"),
        switchRow ("analog", "Splinter Analog", true),
        switchRow ("enabled", "Splinter On", true),
    });
}
TEST (SplinterParameters, ShowTheirValuesAsTheirTextsSay)
{
    const auto prefix = pid::effectPrefix (3, pid::Splinter);
    expectTexts ([&prefix] (auto& layout) { SplinterEffect::parameters().addTo (layout, prefix); }, prefix, {
        { "gateDuck", 1, "Duck 60.0 dB" },
        { "gateDuck", 0.5f, "Off" },
        { "pitch", 0, "-3600 cents" },
        { "pitchOfs", 1, "4800 cents" },
        { "pitchOfs", 0, "0 cents" },
        { "splice", 0, "0.0 ms" },
        { "delay", 0.5714f, "107 ms" },
        { "attack", 0.6384f, "100 ms" },
        { "release", 0.7872f, "500 ms" },
        { "attack", 0.2f, "0.9 ms" },
        { "smoothing", 1, "2000 ms" },
        { "lowCut", 0, "1.0 Hz" },
        { "lowCut", 1, "5.0 kHz" },
        { "highCut", 0, "500 Hz" },
        { "threshold", 1, "0.0 dB" },
        { "input", 0, "-24.0 dB" },
    });
}
} // namespace
} // namespace tolvar
