/*
 * Checks the notch, dual and formant filters, from their parameter tables to their measured sound.
 * TypeRig builds each effect from a map of values, and what the map leaves out keeps its default,
 * so several expected numbers rest on the defaults in the first three tests. Most tests take an
 * impulse response and read its level or peak at chosen frequencies. Where a setting must leave
 * the signal alone or have no influence, samples are compared exactly instead.
 */
#include "effects/SpecialFilters.h"
#include "support/EffectSweep.h"
#include "effects/SingleBandEQ.h"
#include "effects/SpecialFilters.h"
#include "support/RegisteredTypes.h"
#include "support/ParameterLayoutFixture.h"
#include "support/Spectrum.h"

#include <map>

namespace tolvar
{
namespace
{
using namespace test;

TEST (NotchFilter, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::Notch);
    // The skew puts 1000 Hz at the middle of the frequency range: (980 / 19980)^0.22990455 is 0.5.
    expectParameters ([&] (auto& layout) { NotchFilter::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("freq", "Notch Frequency", 20.0f, 20000.0f, 0.01f, 0.22990455f, 1000.0f),
        floatRow ("width", "Notch Width", 0.05f, 4.0f, 0.001f, 0.5f, 1.0f),
        floatRow ("depth", "Notch Depth", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f),
        switchRow ("enabled", "Notch On", true),
    });
}

TEST (DualFilter, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::DualFilter);
    // The tests below pick choices by index: style 1 is "Band", slope 1 is "24 dB/oct". The
    // defaults of 1000 Hz, 1.5 octaves and resonance 0.5 give the two peaks measured later.
    expectParameters ([&] (auto& layout) { DualFilter::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("freq", "Dual Filter Frequency", 20.0f, 20000.0f, 0.01f, 0.22990455f, 1000.0f),
        floatRow ("spacing", "Dual Filter Spacing", 0.0f, 5.0f, 0.001f, 1.0f, 1.5f),
        floatRow ("resonance", "Dual Filter Resonance", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        switchRow ("enabled", "Dual Filter On", true),
        choiceRow ("style", "Dual Filter Style", "Two Peaks|Band", 0),
        choiceRow ("slope", "Dual Filter Slope", "12 dB/oct|24 dB/oct", 0),
    });
}

TEST (FormantFilter, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (2, pid::Formant);
    // Style indices used below: 0 is "Sung", 1 is "Four A", 2 is "Four B". There are two shifts,
    // one in semitones and one in Hz, and the style decides whether the semitone shift counts.
    expectParameters ([&] (auto& layout) { FormantFilter::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("vowel", "Formant Vowel", 0.0f, 4.0f, 0.001f, 1.0f, 0.0f),
        floatRow ("shift", "Formant Shift", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("resonance", "Formant Resonance", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        choiceRow ("style", "Formant Style", "Sung|Four A|Four B", 0),
        floatRow ("shiftHz", "Formant Shift Hz", -500.0f, 500.0f, 0.1f, 1.0f, 0.0f),
        switchRow ("enabled", "Formant On", true),
    });
}

// The gain in dB at one frequency of one channel, read from its impulse response. A channel that
// is all zeros gives minus infinity, which passes an upper limit but fails a lower one.
double channelDb (const juce::AudioBuffer<float>& response, int channel, double frequency, double sampleRate)
{
    return 20.0 * std::log10 (std::abs (dftAt (response.getReadPointer (channel), response.getNumSamples(), frequency, sampleRate)));
}

constexpr double sr = 48000.0;
// 32768 samples, about 0.68 s at 48 kHz.
constexpr int irLength = 1 << 15;

TEST (NotchFilter, DepthAndWidthShapeTheCut)
{
    struct Case
    {
        std::map<juce::String, float> values;
        double probe, expectedDb, toleranceDb;
    };
    // Half depth leaves (1 - 0.5)² = 0.25, which is -12.041 dB. At 4 octaves wide, 250 Hz is two
    // octaves below the centre, right at the edge of the cut, so only a loose -27 to -3 dB is
    // asked. At 0.05 octaves wide, 1050 Hz is already 0.07 octaves away and must pass almost
    // untouched.
    const Case cases[] = {
        { { { "depth", 1.0f } }, 1000.0, -200.0, 140.0 },      // a full cut: below -60 dB
        { { { "depth", 0.5f } }, 1000.0, -12.041, 0.01 },      // (1 - d)² through the two sections
        { { { "depth", 1.0f } }, 62.5, 0.0, 0.1 },             // four octaves away at 1 octave wide
        { { { "depth", 1.0f }, { "width", 4.0f } }, 250.0, -15.0, 12.0 },
        { { { "depth", 1.0f }, { "width", 0.05f } }, 1050.0, 0.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        // A new rig for each case, so that no value carries over from the one before.
        TypeRig notch (pid::Notch, test::parameterAdderOf (pid::Notch));
        auto effect = notch.make (c.values);
        const auto response = impulseResponse (*effect, sr, irLength);
        EXPECT_NEAR (responseDb (response, c.probe, sr), c.expectedDb, c.toleranceDb) << c.probe << " Hz";
    }
}

TEST (NotchFilter, ZeroDepthPassesTheSignal)
{
    TypeRig notch (pid::Notch, test::parameterAdderOf (pid::Notch));
    auto effect = notch.make ({ { "depth", 0.0f } });
    effect->prepare (sr, 512);
    const auto input = noise (2, 512, 1);
    auto output = input;
    effect->process (output);
    // Bit for bit, so at zero depth not even rounding may alter the signal.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));
}

TEST (SpecialFilters, StereoModulationTunesEachChannel)
{
    // { type, adder, the pair's name, left and right values, where channel 0 and 1 then act }
    struct Case
    {
        pid::EffectType type;
        ParameterAdder adder;
        const char* name;
        float left, right;
        double probeLeft, probeRight;
    };
    // For the formant filter the values are vowels, not frequencies, and the probes are the first
    // formants expected there: 800 Hz at vowel 0 and 250 Hz at vowel 2.
    const Case cases[] = {
        { pid::Notch, test::parameterAdderOf (pid::Notch), "freq", 500.0f, 2000.0f, 500.0, 2000.0 },
        { pid::DualFilter, test::parameterAdderOf (pid::DualFilter), "freq", 500.0f, 2000.0f, 500.0, 2000.0 },
        { pid::Formant, test::parameterAdderOf (pid::Formant), "vowel", 0.0f, 2.0f, 800.0, 250.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (pid::effectKeys[c.type - 1]);
        TypeRig family (c.type, c.adder);
        // With no spacing the dual filter's two peaks fall together on "freq", so each channel has
        // a single peak to look for.
        auto effect = c.type == pid::DualFilter ? family.make ({ { "spacing", 0.0f } }) : family.make ({});
        family.setPair (c.name, c.left, c.right);
        const auto response = impulseResponse (*effect, sr, irLength, 2);
        if (c.type == pid::Notch)
        {
            EXPECT_LT (channelDb (response, 0, c.probeLeft, sr), -60.0);
            EXPECT_LT (channelDb (response, 1, c.probeRight, sr), -60.0);
            // The left channel must still pass the right channel's notch frequency; a cut at both
            // would mean the channels share their tuning.
            EXPECT_GT (channelDb (response, 0, c.probeRight, sr), -3.0);
        }
        else
        {
            EXPECT_NEAR (peakNear (response, 0, c.probeLeft, sr) / c.probeLeft, 1.0, 0.01);
            EXPECT_NEAR (peakNear (response, 1, c.probeRight, sr) / c.probeRight, 1.0, 0.01);
        }
    }
}

TEST (DualFilter, TwoPeaksAroundTheFrequency)
{
    TypeRig dual (pid::DualFilter, test::parameterAdderOf (pid::DualFilter));
    auto effect = dual.make ({});
    const auto response = impulseResponse (*effect, sr, irLength);
    // 1000 Hz, 1.5 octaves apart, Q 5: 594.6 and 1681.8 Hz, scaled by 0.9828 (each peak is pulled a
    // little outwards by the other's skirt).
    EXPECT_NEAR (peakNear (response, 0, 594.6, sr) / 594.6, 1.0, 0.01);
    // Each peak lies half the spacing from the centre: 1000 × 2^0.75 = 1681.8 Hz, and 1000 ×
    // 2^-0.75 = 594.6 Hz.
    EXPECT_NEAR (peakNear (response, 0, 1681.8, sr) / 1681.8, 1.0, 0.01);
    EXPECT_NEAR (responseDb (response, 594.6, sr), 0.0, 0.5);
    EXPECT_LT (responseDb (response, 1000.0, sr), -10.0);

    TypeRig merged (pid::DualFilter, test::parameterAdderOf (pid::DualFilter));
    auto single = merged.make ({ { "spacing", 0.0f }, { "freq", 700.0f } });
    const auto one = impulseResponse (*single, sr, irLength);
    // With both peaks on 700 Hz the level must still be 0 dB, so merging them may not add gain.
    EXPECT_NEAR (responseDb (one, 700.0, sr), 0.0, 0.01);
}

TEST (DualFilter, BandBetweenTwoEdges)
{
    // At 1000 Hz and 1 octave the band runs from about 549 to 2194 Hz.
    struct Case
    {
        float slope;
        double passDb, stopBelow, stopAbove;
    };
    // The stop probes at 60 Hz and 20 kHz each lie about 3.2 octaves outside the band. That is
    // nominally some 38 dB down at 12 dB per octave and 77 dB at 24, so the limits of -20 and -45
    // dB leave room for the shape near the edges.
    const Case cases[] = { { 0.0f, 0.0, -20.0, -20.0 }, { 1.0f, 0.0, -45.0, -45.0 } };
    for (const auto& c : cases)
    {
        TypeRig dual (pid::DualFilter, test::parameterAdderOf (pid::DualFilter));
        auto effect = dual.make ({ { "style", 1.0f }, { "slope", c.slope }, { "spacing", 1.0f }, { "resonance", 0.0f } });
        const auto response = impulseResponse (*effect, sr, irLength);
        SCOPED_TRACE (c.slope);
        // 1097 Hz is the geometric middle of the band, √(549 × 2194).
        EXPECT_NEAR (responseDb (response, 1097.0, sr), c.passDb, 1.5);
        EXPECT_LT (responseDb (response, 60.0, sr), c.stopBelow);
        EXPECT_LT (responseDb (response, 20000.0, sr), c.stopAbove);
    }
}

TEST (FormantFilter, VowelTables)
{
    const auto a = FormantFilter::formantsAt (0.0f);
    // The levels are linear gains: 0.501 is about -6 dB and 0.0251 about -32 dB.
    const std::array<float, 3> aHz { 800.0f, 1150.0f, 2900.0f }, aLevels { 1.0f, 0.501f, 0.0251f };
    for (size_t n = 0; n < 3; ++n)
    {
        EXPECT_FLOAT_EQ (a.frequencies[n], aHz[n]);
        EXPECT_NEAR (a.levels[n], aLevels[n], 1.0e-3f);
    }
    const auto between = FormantFilter::formantsAt (0.5f);
    EXPECT_NEAR (between.frequencies[0], 565.7f, 0.05f);
    EXPECT_NEAR (between.bandwidths[0], 70.0f, 1.0e-4f);
    // Vowel 7 is beyond the parameter's top value of 4 and must still give a usable formant.
    EXPECT_FLOAT_EQ (FormantFilter::formantsAt (7.0f).frequencies[0], 350.0f);

    EXPECT_EQ (FormantFilter::fourFormantsHz (0.5f), (std::array<float, 4> { 360, 2238, 2883, 3463 }));
    // The four-formant rows lie half a vowel apart, so 0.25 is midway between the first two.
    // Frequencies blend geometrically: √(281 × 360) is about 318.1 Hz, while the plain average of
    // 320.5 Hz would miss the tolerance.
    EXPECT_NEAR (FormantFilter::fourFormantsHz (0.25f)[0], std::sqrt (281.0f * 360.0f), 0.01f);
    EXPECT_EQ (FormantFilter::fourFormantsHz (4.0f), (std::array<float, 4> { 360, 1541, 2341, 3401 }));

    // { style, resonance, dry gain, formant gain in dB }
    const std::tuple<FormantFilter::Style, float, float, float> gains[] = {
        { FormantFilter::FourA, 0.0f, 0.0f, 1.0f },
        { FormantFilter::FourA, 0.5f, 0.0f, 6.0f },
        { FormantFilter::FourA, 1.0f, 0.0f, 17.0f },
        { FormantFilter::FourB, 1.0f, 0.631f, 20.5f },   // 10.59
    };
    for (const auto& [style, resonance, dry, formantDb] : gains)
    {
        const auto g = FormantFilter::fourGain (style, resonance);
        EXPECT_NEAR (g.dry, dry, 1.0e-3f);
        // The formant gain is linear, so it is converted before the comparison. At half resonance
        // "Four A" gives 6 dB and not the 9 dB midway between 1 and 17, so the curve is not
        // straight in dB.
        EXPECT_NEAR (20.0f * std::log10 (g.formant), formantDb, 0.01f);
    }
    // Compared as a linear gain because zero has no finite value in dB.
    EXPECT_EQ (FormantFilter::fourGain (FormantFilter::FourB, 0.0f).formant, 0.0f);
}

TEST (FormantFilter, FormantPeaksAndTheFourVoicings)
{
    TypeRig sung (pid::Formant, test::parameterAdderOf (pid::Formant));
    auto effect = sung.make ({});
    auto response = impulseResponse (*effect, sr, irLength);
    // The defaults are the sung style at vowel 0, whose first formant is 800 Hz with level 1;
    // twice that level is 6.02 dB.
    EXPECT_NEAR (peakNear (response, 0, 800.0, sr) / 800.0, 1.0, 0.005);
    EXPECT_NEAR (responseDb (response, 800.0, sr), 6.02, 0.5);   // twice the first formant's level

    // Twelve semitones up doubles every formant.
    TypeRig shifted (pid::Formant, test::parameterAdderOf (pid::Formant));
    effect = shifted.make ({ { "shift", 12.0f } });
    response = impulseResponse (*effect, sr, irLength);
    EXPECT_NEAR (peakNear (response, 0, 1600.0, sr) / 1600.0, 1.0, 0.005);

    // "Four B" without resonance is the input itself.
    TypeRig plain (pid::Formant, test::parameterAdderOf (pid::Formant));
    effect = plain.make ({ { "style", 2.0f }, { "resonance", 0.0f } });
    effect->prepare (sr, 512);
    const auto input = noise (2, 512, 4);
    auto output = input;
    effect->process (output);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (output.getSample (1, i), input.getSample (1, i));

    // A shift of -500 Hz silences the first formant of row 0 (281 Hz) instead of parking it at 20 Hz.
    TypeRig low (pid::Formant, test::parameterAdderOf (pid::Formant));
    // Style 1 takes its shift in Hz. 281 - 500 is below zero, so the first formant has nowhere to
    // sound and the lowest peak left is expected at 1299 Hz.
    effect = low.make ({ { "style", 1.0f }, { "shiftHz", -500.0f } });
    response = impulseResponse (*effect, sr, irLength);
    EXPECT_NEAR (peakNear (response, 0, 1299.0, sr) / 1299.0, 1.0, 0.005);
    // A formant held at 20 Hz would show up as a strong level there; it must lie at least 40 dB
    // under the remaining peak.
    EXPECT_LT (responseDb (response, 20.0, sr), responseDb (response, 1299.0, sr) - 40.0);
}

TEST (FormantFilter, ResetStartsTheShiftOfTheStyleInUseWithoutAGlide)
{
    // In a four-formant style the semitone shift plays no part, also right after a reset.
    std::array<juce::AudioBuffer<float>, 2> outputs;
    for (size_t run = 0; run < 2; ++run)
    {
        TypeRig formant (pid::Formant, test::parameterAdderOf (pid::Formant));
        // The runs differ only in the semitone shift, 0 against 12. Had the reset started from the
        // semitone value and glided to the Hz one, the second run would differ in its first
        // samples.
        auto effect = formant.make ({ { "style", 1.0f }, { "shiftHz", 200.0f }, { "shift", run == 0 ? 0.0f : 12.0f } });
        outputs[run] = impulseResponse (*effect, sr, 2048);
    }
    // The comparison is exact from sample 0 and covers about 43 ms, so a short glide at the start
    // cannot go unnoticed.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (outputs[0].getSample (0, i), outputs[1].getSample (0, i)) << i;
}

TEST (SpecialFilters, FiniteOverRandomSettingsWithoutAllocating)
{
    const TypeAndAdder types[] = {
        { pid::Notch, test::parameterAdderOf (pid::Notch) },
        { pid::DualFilter, test::parameterAdderOf (pid::DualFilter) },
        { pid::Formant, test::parameterAdderOf (pid::Formant) },
    };
    for (const auto& [type, adder] : types)
    {
        // Keys are stored from index 0 while types count from 1.
        SCOPED_TRACE (pid::effectKeys[type - 1]);
        expectFiniteOverRandomParameters (type, adder, 1000.0f, false);
    }
}
} // namespace
} // namespace tolvar
