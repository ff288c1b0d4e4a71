#include "effects/Swirl.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

const juce::String prefix = pid::effectPrefix (3, pid::Swirl);

void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { SwirlEffect::parameters().addTo (layout, prefix); }

TEST (SwirlParameters, IdentifiersPlaceTheCustomPointsBeforeTheStepSource)
{
    const ParameterLayoutFixture fixture (build);

    juce::StringArray expected { "style", "frequency", "resonance", "depth", "freqMod", "shape", "sync", "rate",
                                 "division", "lrOffset", "lrReverse", "resMod", "resModRev", "resOfsMod", "resOfsRev",
                                 "analog", "input", "output", "mix" };
    for (int point = 0; point < 32; ++point)
        expected.add ("c" + juce::String (point));
    expected.addArray ({ "source", "stepThreshold", "stepGlide", "enabled" });

    juce::StringArray actual;
    for (auto* parameter : fixture.parameters())
        actual.add (dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).paramID.fromFirstOccurrenceOf (prefix, false, false));
    EXPECT_EQ (actual, expected);
    EXPECT_EQ (fixture.parameters().size(), 55);
}

TEST (SwirlParameters, MatchTheirTableAtTheirPositions)
{
    const ParameterLayoutFixture fixture (build);
    const std::pair<int, ParameterRow> rows[] = {
        { 0, choiceRow ("style", "Swirl Style", "Super 12|Super 8|Super 7x5L|Super 7x5|Super 7-1|Super 7|Super 6|"
                "Super 5-|Super 5|Super 4|Super 3-|Super 3|Super 2|Rezo 6 Hi|"
                "Rezo 6 Mid|Rezo 7 Low|Rezo 6 Low|PM 24|PM 23x12|PM 16|PM 12x10|PM 12|"
                "PM 11x6|PM 11|PM 8x6|PM 8|PM 7x15|PM 7x5|PM 7x3|PM 6x9|PM 6 Peak|PM 6|"
                "PM 5x6|PM 5 High|PM 4x2|PM 4|PM 3x17|PM 3x14|PM 2x4|PM 2|Classic 12|"
                "Classic 9|Classic 7|Classic 6|Classic 5|Classic 4|Classic 3|Classic 2|"
                "WishWash|Vacuum|ThinMan|ThinFace|The Trine|Squeezer|SeeSaw|Scoopy|"
                "Primes|Ninety|Jet 4|OuterIn|HiWay|Ombrin 12|FatFace|FatBottom|"
                "Two-Oh-One|Breath 4|Dual 6|Basement|Custom|Custom 7x22|Custom 8x18", 35) },
        { 1, floatRow ("frequency", "Swirl Frequency", 0, 1, 0.001f, 1, 0.5f).withText (0.5f, "316.228 Hz") },
        { 2, floatRow ("resonance", "Swirl Resonance", 0, 1, 0.001f, 1, 0.2f).withText (0.2f, "20") },
        { 3, floatRow ("depth", "Swirl Depth", 0, 1, 0.001f, 1, 0.5f).withText (0.5f, "50 %") },
        { 4, floatRow ("freqMod", "Swirl Freq Mod", -10, 10, 0.01f, 1, 8).withText (8, "8.0 oct") },
        { 5, choiceRow ("shape", "Swirl Shape", "Triangle|Peak|Ramp Up|Ramp Down|Trapezoid|Square|Sine|Custom", 0) },
        { 6, switchRow ("sync", "Swirl Sync", false) },
        { 7, floatRow ("rate", "Swirl Rate", 0, 1, 0.001f, 1, 0.5f).withText (0.75f, "20.8449 Hz") },
        { 8, choiceRow ("division", "Swirl Division", "1/32|1/16|1/8|1/4|1/2|1 Bar|2 Bars|4 Bars", 3) },
        { 9, floatRow ("lrOffset", "Swirl L/R Offset", -2, 2, 0.01f, 1, 0).withText (0, "0.00 oct") },
        { 10, switchRow ("lrReverse", "Swirl L/R Reverse", false) },
        { 11, floatRow ("resMod", "Swirl Res Mod", -60, 60, 0.1f, 1, 0).withText (-60, "-60.0 dB") },
        { 12, switchRow ("resModRev", "Swirl Res Mod Rev", false) },
        { 13, floatRow ("resOfsMod", "Swirl Res Ofs Mod", -12, 12, 0.01f, 1, 0).withText (12, "12.0 oct") },
        { 14, switchRow ("resOfsRev", "Swirl Res Ofs Rev", false) },
        { 15, choiceRow ("analog", "Swirl Analog", "Digital|Clean|Fat|Squash|Dirt|Crunch|Shred|Pump|Op-Amp", 1) },
        { 16, floatRow ("input", "Swirl Input", -24, 24, 0.01f, 1, 0).withText (-24, "-24.0 dB") },
        { 17, floatRow ("output", "Swirl Output", -24, 24, 0.01f, 1, 0).withText (0, "0.0 dB") },
        { 18, floatRow ("mix", "Swirl Mix", 0, 1, 0.001f, 1, 1).withText (1, "100 %") },
        { 19, floatRow ("c0", "Swirl Custom 1", 0, 1, 0.001f, 1, 0).withText (0, "0 %") },
        { 23, floatRow ("c4", "Swirl Custom 5", 0, 1, 0.001f, 1, 0.25f).withText (0.25f, "25 %") },
        { 27, floatRow ("c8", "Swirl Custom 9", 0, 1, 0.001f, 1, 0.5f) },
        { 35, floatRow ("c16", "Swirl Custom 17", 0, 1, 0.001f, 1, 1) },
        { 50, floatRow ("c31", "Swirl Custom 32", 0, 1, 0.001f, 1, 0.0625f) },
        { 51, choiceRow ("source", "Swirl Source", "LFO|Step", 0) },
        { 52, floatRow ("stepThreshold", "Swirl Step Threshold", -60, 0, 0.1f, 1, -29).withText (-29, "-29.0 dB") },
        { 53, floatRow ("stepGlide", "Swirl Step Glide", 1, 500, 0.1f, 1, 45).withText (45, "45 ms") },
        { 54, switchRow ("enabled", "Swirl On", true) },
    };
    for (const auto& [position, row] : rows)
    {
        ASSERT_LT (position, fixture.parameters().size());
        expectRow (*fixture.parameters()[position], prefix, row);
    }
}
TEST (SwirlParameters, ShowTheirValuesAsTheirTextsSay)
{
    expectTexts (build, prefix, {
        { "frequency", 0, "5.0 Hz" },
        { "frequency", 0.25f, "39.8 Hz" },
        { "frequency", 0.75f, "2.51 kHz" },
        { "frequency", 1, "20.0 kHz" },
        { "rate", 0, "0.02 Hz" },
        { "rate", 0.5f, "1.3 Hz" },
        { "rate", 1, "100 Hz" },
        { "rate", 0.3f, "0.14 Hz" },
        { "resonance", 1, "100" },
        { "lrOffset", -2, "-2.00 oct" },
    });
}
} // namespace
} // namespace tolvar
