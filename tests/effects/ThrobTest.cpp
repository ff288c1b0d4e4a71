#include "effects/Throb.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (ThrobParameters, IdentifiersRunThroughTheTwoCustomPointBlocks)
{
    const ParameterLayoutReader reader (ThrobEffect::addParameters, pid::effectPrefix (3, pid::Throb));

    juce::StringArray expected { "shape", "rhythm", "sync", "rate", "depth", "groove", "accent", "width", "feel",
                                 "style", "input", "output", "dynMode", "threshold", "attack", "release", "rateMod",
                                 "depthMod" };
    for (int point = 0; point < 64; ++point)
        expected.add ("c" + juce::String (point));
    expected.addArray ({ "cstep", "cpoints" });
    for (int point = 64; point < 256; ++point)
        expected.add ("c" + juce::String (point));
    expected.add ("enabled");

    EXPECT_EQ (reader.suffixes(), expected);
    EXPECT_EQ (reader.suffixes().size(), 277);
}

TEST (ThrobParameters, MatchTheirTableAtTheirPositions)
{
    const ParameterLayoutReader reader (ThrobEffect::addParameters, pid::effectPrefix (3, pid::Throb));
    expectParametersAt (reader, {
        { 0, choice ("shape", "Throb Shape", 19, 12, 18, "Custom") },
        { 1, choice ("rhythm", "Throb Rhythm", 13, 3, 12, "16 Bars") },
        { 2, onOff ("sync", "Throb Sync", true) },
        { 3, real ("rate", "Throb Rate", 30, 240, 0.01f, 1, 120, 30, "30.0 BPM") },
        { 4, real ("depth", "Throb Depth", 0, 1, 0.001f, 1, 0.8f, 0.8f, "80 %") },
        { 5, real ("groove", "Throb Groove", -0.25f, 0.25f, 0.001f, 1, 0, -0.25f, "Shuffle 100 %") },
        { 6, real ("accent", "Throb Accent", -20, 20, 0.01f, 1, 0, -20, "-20.0 dB") },
        { 7, real ("width", "Throb Width", 0, 1, 0.001f, 1, 0, 0, "0 %") },
        { 8, real ("feel", "Throb Feel", -0.5f, 0.5f, 0.001f, 1, 0, 0.5f, "Drag 100 %") },
        { 9, choice ("style", "Throb Style", 9, 4, 8, "Op-Amp") },
        { 10, real ("input", "Throb Input", -24, 24, 0.01f, 1, 0, 0, "0.0 dB") },
        { 11, real ("output", "Throb Output", -24, 24, 0.01f, 1, 0, 24, "24.0 dB") },
        { 12, choice ("dynMode", "Throb Dynamics", 2, 0, 1, "Gate") },
        { 13, real ("threshold", "Throb Threshold", -80, 0, 0.01f, 1, -20, -20, "-20.0 dB") },
        { 14, real ("attack", "Throb Attack", 0, 1, 0.001f, 1, 0.8f, 0.4f, "7.6 ms") },
        { 15, real ("release", "Throb Release", 0, 1, 0.001f, 1, 0.8f, 0.5f, "22 ms") },
        { 16, real ("rateMod", "Throb Rate Mod", -6, 6, 0.01f, 1, 0, -6, "-6.00") },
        { 17, real ("depthMod", "Throb Depth Mod", -1, 1, 0.001f, 1, 0, -1, "-100 %") },
        { 18, real ("c0", "Throb Custom 1", 0, 1, 0.001f, 1, 1, 1, "100 %") },
        { 23, real ("c5", "Throb Custom 6", 0, 1, 0.001f, 1, 0.94096063f, 0.941f, "94 %") },
        { 34, real ("c16", "Throb Custom 17", 0, 1, 0.001f, 1, 0.5f) },
        { 50, real ("c32", "Throb Custom 33", 0, 1, 0.001f, 1, 0) },
        { 81, real ("c63", "Throb Custom 64", 0, 1, 0.001f, 1, 0.99759236f) },
        { 82, onOff ("cstep", "Throb Custom Steps", false) },
        { 83, choice ("cpoints", "Throb Custom Points", 3, 0, 2, "256") },
        { 84, real ("c64", "Throb Custom 65", 0, 1, 0.001f, 1, 1) },
        { 275, real ("c255", "Throb Custom 256", 0, 1, 0.001f, 1, 1, 0.5f, "50 %") },
        { 276, onOff ("enabled", "Throb On", true) },
    });
}
} // namespace
} // namespace tolvar
