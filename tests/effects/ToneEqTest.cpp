/*
 * Checks an equaliser with a tone section and two cuts, from its parameter table to its measured
 * response. Gains are taken by running a sine through a newly built effect and compared in
 * decibels, with tolerances that suit each filter. Settings that switch a section off are held to
 * exact equality with the input instead. The last test skips audio and reads the computed
 * coefficients and section flags directly.
 */
#include "effects/ToneEq.h"

#include "support/SlotEffectRun.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (ToneEqParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::ToneEQ);
    // The skew of both cut ranges puts 632 Hz at the middle of the travel: (612 / 19980) raised to
    // 0.19885 is 0.5.
    expectParameters ([&prefix] (auto& layout) { ToneEqEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("tone", "Tone EQ Tone", -12, 12, 0.01f, 1, 0).withText (-12, "-12.00").withLabel ("dB"),
        choiceRow ("mode", "Tone EQ Mode", "Tilt|Mid", 0),
        floatRow ("lowCut", "Tone EQ Low Cut", 20, 20000, 0.1f, 0.19885139f, 20).withText (632, "632 Hz"),
        switchRow ("lowHard", "Tone EQ Low Hard", false),
        floatRow ("highCut", "Tone EQ High Cut", 20, 20000, 0.1f, 0.19885139f, 20000).withText (20000, "20.0 kHz"),
        switchRow ("highHard", "Tone EQ High Hard", false),
        switchRow ("enabled", "Tone EQ On", true),
    });
}
} // namespace
} // namespace tolvar

namespace tolvar
{
namespace
{
using namespace tolvar::test;

using Values = std::initializer_list<std::pair<const char*, float>>;

// The default rate of 96 kHz leaves room for the 40 kHz tone of the shelf cases, which 48 kHz
// could not carry.
float toneEqGainDb (Values values, double frequency, double sampleRate = 96000.0)
{
    SlotEffectRun run (pid::ToneEQ, test::parameterAdderOf (pid::ToneEQ), values);
    return run.sineGainDb (frequency, sampleRate);
}

TEST (ToneEq, SettingsThatTurnEverySectionOffPassTheSignalUnchanged)
{
    // Cuts within a hair of their range ends count as off, even with the hard switches on. A tone
    // of 0.1 counts as off too: the square law makes it 12 * (0.1 / 12)^2, or 0.0008 dB.
    const Values cases[] = {
        {},
        { { "lowCut", 20.5f }, { "highCut", 19999.0f }, { "lowHard", 1.0f }, { "highHard", 1.0f } },
        { { "tone", 0.1f } },
        { { "tone", -0.1f }, { "mode", 1.0f } },
    };
    for (const auto& values : cases)
    {
        SlotEffectRun run (pid::ToneEQ, test::parameterAdderOf (pid::ToneEQ), values);
        const auto input = noise (2, 1024, 10);
        const auto output = run.render (input, 48000.0, 37);
        // Exact comparison, since a section that is off must leave the samples alone, not just
        // filter them very gently. The assertion stops at the first difference instead of
        // reporting up to 2048.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << "sample " << i;
    }
}

TEST (ToneEq, ToneBandsOfBothVoicings)
{
    struct Case
    {
        Values values;
        double frequency;
        float expectedDb, tolerance;
    };
    // Positive Tilt lowers the lows and raises the highs, while positive Mid raises the middle and
    // lowers both ends; a negative tone reverses either. The square law keeps the sign: 6 of 12
    // gives a quarter of 12 dB, which is 3.
    const Case cases[] = {
        { { { "tone", 12.0f } }, 20.0, -12.0f, 0.2f },                     // Tilt: shelves at 546 Hz and 1156 Hz
        { { { "tone", 12.0f } }, 40000.0, 12.0f, 0.2f },
        { { { "tone", -12.0f } }, 20.0, 12.0f, 0.2f },
        { { { "tone", 6.0f } }, 20.0, -3.0f, 0.1f },                       // a square law
        { { { "tone", 12.0f }, { "mode", 1.0f } }, 20.0, -11.7f, 0.4f },   // Mid: shelves at 102 Hz and 5942 Hz
        { { { "tone", 12.0f }, { "mode", 1.0f } }, 811.0, 11.9f, 0.15f },  // the 12.4 dB peak less the shelves' skirts
        { { { "tone", 12.0f }, { "mode", 1.0f } }, 40000.0, -12.0f, 0.3f },
        { { { "tone", -6.0f }, { "mode", 1.0f } }, 811.0, -3.1f, 0.2f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (toneEqGainDb (c.values, c.frequency), c.expectedDb, c.tolerance) << "at " << c.frequency;
}

TEST (ToneEq, CutsGentleAndHard)
{
    struct Case
    {
        Values values;
        double frequency;
        float expectedDb, tolerance;
    };
    // The corner values follow from the filters. A Q of 2.28 gives 20 log10(2.28) = 7.16 dB, and
    // two Butterworth sections give twice -3.01 dB. The gentle low cut's -3.58 dB is what remains
    // when a one-pole low pass with pole exp(-2 pi 1000 / 48000) = 0.877 is subtracted from the
    // input.
    const Case cases[] = {
        { { { "lowCut", 1000.0f } }, 1000.0, -3.58f, 0.05f },                    // one pole
        { { { "lowCut", 1000.0f } }, 100.0, -20.6f, 0.1f },
        { { { "lowCut", 1000.0f }, { "lowHard", 1.0f } }, 1000.0, 7.16f, 0.1f }, // resonant, Q 2.28
        { { { "lowCut", 1000.0f }, { "lowHard", 1.0f } }, 250.0, -24.0f, 0.5f },
        { { { "highCut", 2000.0f } }, 2000.0, -2.99f, 0.05f },
        { { { "highCut", 2000.0f }, { "highHard", 1.0f } }, 2000.0, -6.02f, 0.05f }, // two Butterworth sections
        { { { "highCut", 2000.0f }, { "highHard", 1.0f } }, 8000.0, -51.4f, 0.3f },
        { { { "lowCut", 20.6f }, { "lowHard", 1.0f } }, 20.6, 7.16f, 0.2f },     // just above the off point
    };
    // The rate is given because the expected values depend on it.
    for (const auto& c : cases)
        EXPECT_NEAR (toneEqGainDb (c.values, c.frequency, 48000.0), c.expectedDb, c.tolerance) << "at " << c.frequency;
}

TEST (ToneEq, DesignLimitsCornersAndReportsItsSections)
{
    // At 22.05 kHz a 12 kHz high cut sits at 0.45 of the rate.
    const auto limited = ToneEqEffect::design (22050.0, 0.0f, 0, 20.0f, false, 12000.0f, false);
    // The corner is held to 9922.5 Hz, as 12 kHz would lie above half the rate, 11025 Hz. The pole
    // comes to about 0.059 and b0 to 0.941.
    const float p = (float) std::exp (-juce::MathConstants<double>::twoPi * 9922.5 / 22050.0);
    EXPECT_TRUE (limited.highOn);
    EXPECT_FALSE (limited.lowOn);
    EXPECT_FALSE (limited.toneOn);
    EXPECT_FLOAT_EQ (limited.highCut.b0, 1.0f - p);
    EXPECT_FLOAT_EQ (limited.highCut.a1, -p);

    // A low cut of 5 Hz lies below the range and stays off even though its hard switch is on.
    const auto hard = ToneEqEffect::design (48000.0, 0.5f, 1, 5.0f, true, 500.0f, true);
    EXPECT_FALSE (hard.lowOn);
    EXPECT_TRUE (hard.highHard);
    EXPECT_TRUE (hard.toneOn); // 0.5 dB gives 0.0208
}

} // namespace
} // namespace tolvar
