#include "effects/Swirl.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (SwirlParameters, IdentifiersPlaceTheCustomPointsBeforeTheStepSource)
{
    const ParameterLayoutReader reader (SwirlEffect::addParameters, pid::effectPrefix (3, pid::Swirl));

    juce::StringArray expected { "style", "frequency", "resonance", "depth", "freqMod", "shape", "sync", "rate",
                                 "division", "lrOffset", "lrReverse", "resMod", "resModRev", "resOfsMod", "resOfsRev",
                                 "analog", "input", "output", "mix" };
    for (int point = 0; point < 32; ++point)
        expected.add ("c" + juce::String (point));
    expected.addArray ({ "source", "stepThreshold", "stepGlide", "enabled" });

    EXPECT_EQ (reader.suffixes(), expected);
    EXPECT_EQ (reader.suffixes().size(), 55);
}

TEST (SwirlParameters, MatchTheirTableAtTheirPositions)
{
    const ParameterLayoutReader reader (SwirlEffect::addParameters, pid::effectPrefix (3, pid::Swirl));
    expectParametersAt (reader, {
        { 0, choice ("style", "Swirl Style", 71, 35, 70, "Custom 8x18") },
        { 1, real ("frequency", "Swirl Frequency", 0, 1, 0.001f, 1, 0.5f, 0.5f, "316.228 Hz") },
        { 2, real ("resonance", "Swirl Resonance", 0, 1, 0.001f, 1, 0.2f, 0.2f, "20") },
        { 3, real ("depth", "Swirl Depth", 0, 1, 0.001f, 1, 0.5f, 0.5f, "50 %") },
        { 4, real ("freqMod", "Swirl Freq Mod", -10, 10, 0.01f, 1, 8, 8, "8.0 oct") },
        { 5, choice ("shape", "Swirl Shape", 8, 0, 7, "Custom") },
        { 6, onOff ("sync", "Swirl Sync", false) },
        { 7, real ("rate", "Swirl Rate", 0, 1, 0.001f, 1, 0.5f, 0.75f, "20.8449 Hz") },
        { 8, choice ("division", "Swirl Division", 8, 3, 5, "1 Bar") },
        { 9, real ("lrOffset", "Swirl L/R Offset", -2, 2, 0.01f, 1, 0, 0, "0.00 oct") },
        { 10, onOff ("lrReverse", "Swirl L/R Reverse", false) },
        { 11, real ("resMod", "Swirl Res Mod", -60, 60, 0.1f, 1, 0, -60, "-60.0 dB") },
        { 12, onOff ("resModRev", "Swirl Res Mod Rev", false) },
        { 13, real ("resOfsMod", "Swirl Res Ofs Mod", -12, 12, 0.01f, 1, 0, 12, "12.0 oct") },
        { 14, onOff ("resOfsRev", "Swirl Res Ofs Rev", false) },
        { 15, choice ("analog", "Swirl Analog", 9, 1, 0, "Digital") },
        { 16, real ("input", "Swirl Input", -24, 24, 0.01f, 1, 0, -24, "-24.0 dB") },
        { 17, real ("output", "Swirl Output", -24, 24, 0.01f, 1, 0, 0, "0.0 dB") },
        { 18, real ("mix", "Swirl Mix", 0, 1, 0.001f, 1, 1, 1, "100 %") },
        { 19, real ("c0", "Swirl Custom 1", 0, 1, 0.001f, 1, 0, 0, "0 %") },
        { 23, real ("c4", "Swirl Custom 5", 0, 1, 0.001f, 1, 0.25f, 0.25f, "25 %") },
        { 27, real ("c8", "Swirl Custom 9", 0, 1, 0.001f, 1, 0.5f) },
        { 35, real ("c16", "Swirl Custom 17", 0, 1, 0.001f, 1, 1) },
        { 50, real ("c31", "Swirl Custom 32", 0, 1, 0.001f, 1, 0.0625f) },
        { 51, choice ("source", "Swirl Source", 2, 0, 1, "Step") },
        { 52, real ("stepThreshold", "Swirl Step Threshold", -60, 0, 0.1f, 1, -29, -29, "-29.0 dB") },
        { 53, real ("stepGlide", "Swirl Step Glide", 1, 500, 0.1f, 1, 45, 45, "45 ms") },
        { 54, onOff ("enabled", "Swirl On", true) },
    });
}
} // namespace
} // namespace tolvar
