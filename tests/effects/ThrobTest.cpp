#include "effects/Throb.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

const juce::String prefix = pid::effectPrefix (3, pid::Throb);

void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { ThrobEffect::parameters().addTo (layout, prefix); }

TEST (ThrobParameters, IdentifiersRunThroughTheTwoCustomPointBlocks)
{
    const ParameterLayoutFixture fixture (build);

    juce::StringArray expected { "shape", "rhythm", "sync", "rate", "depth", "groove", "accent", "width", "feel",
                                 "style", "input", "output", "dynMode", "threshold", "attack", "release", "rateMod",
                                 "depthMod" };
    for (int point = 0; point < 64; ++point)
        expected.add ("c" + juce::String (point));
    expected.addArray ({ "cstep", "cpoints" });
    for (int point = 64; point < 256; ++point)
        expected.add ("c" + juce::String (point));
    expected.add ("enabled");

    juce::StringArray actual;
    for (auto* parameter : fixture.parameters())
        actual.add (dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).paramID.fromFirstOccurrenceOf (prefix, false, false));
    EXPECT_EQ (actual, expected);
    EXPECT_EQ (fixture.parameters().size(), 277);
}

TEST (ThrobParameters, MatchTheirTableAtTheirPositions)
{
    const ParameterLayoutFixture fixture (build);
    const std::pair<int, ParameterRow> rows[] = {
        { 0, choiceRow ("shape", "Throb Shape", "Soft Square|Inv Square|Pulse|Inv Pulse|Saw Up|Saw Down|Amp 1|Amp 2|"
                "Amp 3|Amp 4|Amp 5|Amp 6|Sine|Triangle|Ramp Up|Ramp Down|Trapezoid|"
                "Square|Custom", 12) },
        { 1, choiceRow ("rhythm", "Throb Rhythm", "1/64|1/32|1/16|1/8|1/4|3/8|1/2|1 Bar|2 Bars|4 Bars|8 Bars|12 Bars|"
                "16 Bars", 3) },
        { 2, switchRow ("sync", "Throb Sync", true) },
        { 3, floatRow ("rate", "Throb Rate", 30, 240, 0.01f, 1, 120).withText (30, "30.0 BPM") },
        { 4, floatRow ("depth", "Throb Depth", 0, 1, 0.001f, 1, 0.8f).withText (0.8f, "80 %") },
        { 5, floatRow ("groove", "Throb Groove", -0.25f, 0.25f, 0.001f, 1, 0).withText (-0.25f, "Shuffle 100 %") },
        { 6, floatRow ("accent", "Throb Accent", -20, 20, 0.01f, 1, 0).withText (-20, "-20.0 dB") },
        { 7, floatRow ("width", "Throb Width", 0, 1, 0.001f, 1, 0).withText (0, "0 %") },
        { 8, floatRow ("feel", "Throb Feel", -0.5f, 0.5f, 0.001f, 1, 0).withText (0.5f, "Drag 100 %") },
        { 9, choiceRow ("style", "Throb Style", "Digital|Clean|Fat|Squash|Dirt|Crunch|Shred|Pump|Op-Amp", 4) },
        { 10, floatRow ("input", "Throb Input", -24, 24, 0.01f, 1, 0).withText (0, "0.0 dB") },
        { 11, floatRow ("output", "Throb Output", -24, 24, 0.01f, 1, 0).withText (24, "24.0 dB") },
        { 12, choiceRow ("dynMode", "Throb Dynamics", "Env|Gate", 0) },
        { 13, floatRow ("threshold", "Throb Threshold", -80, 0, 0.01f, 1, -20).withText (-20, "-20.0 dB") },
        { 14, floatRow ("attack", "Throb Attack", 0, 1, 0.001f, 1, 0.8f).withText (0.4f, "7.6 ms") },
        { 15, floatRow ("release", "Throb Release", 0, 1, 0.001f, 1, 0.8f).withText (0.5f, "22 ms") },
        { 16, floatRow ("rateMod", "Throb Rate Mod", -6, 6, 0.01f, 1, 0).withText (-6, "-6.00") },
        { 17, floatRow ("depthMod", "Throb Depth Mod", -1, 1, 0.001f, 1, 0).withText (-1, "-100 %") },
        { 18, floatRow ("c0", "Throb Custom 1", 0, 1, 0.001f, 1, 1).withText (1, "100 %") },
        { 23, floatRow ("c5", "Throb Custom 6", 0, 1, 0.001f, 1, 0.94096063f).withText (0.941f, "94 %") },
        { 34, floatRow ("c16", "Throb Custom 17", 0, 1, 0.001f, 1, 0.5f) },
        { 50, floatRow ("c32", "Throb Custom 33", 0, 1, 0.001f, 1, 0) },
        { 81, floatRow ("c63", "Throb Custom 64", 0, 1, 0.001f, 1, 0.99759236f) },
        { 82, switchRow ("cstep", "Throb Custom Steps", false) },
        { 83, choiceRow ("cpoints", "Throb Custom Points", "64|128|256", 0) },
        { 84, floatRow ("c64", "Throb Custom 65", 0, 1, 0.001f, 1, 1) },
        { 275, floatRow ("c255", "Throb Custom 256", 0, 1, 0.001f, 1, 1).withText (0.5f, "50 %") },
        { 276, switchRow ("enabled", "Throb On", true) },
    };
    for (const auto& [position, row] : rows)
    {
        ASSERT_LT (position, fixture.parameters().size());
        expectRow (*fixture.parameters()[position], prefix, row);
    }
}
TEST (ThrobParameters, ShowTheirValuesAsTheirTextsSay)
{
    expectTexts (build, prefix, {
        { "attack", 0, "0.1 ms" },
        { "attack", 1, "5000 ms" },
        { "groove", 0.25f, "Swing 100 %" },
        { "groove", 0, "0" },
        { "feel", -0.1f, "Rush 20 %" },
        { "feel", 0, "0" },
        { "rate", 240, "240.0 BPM" },
        { "rateMod", 6, "6.00" },
        { "c16", 0.5f, "50 %" },
    });
}
} // namespace
} // namespace tolvar
