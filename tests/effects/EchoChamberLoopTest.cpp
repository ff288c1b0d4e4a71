/*
 * Exercises the parts of the echo loop one at a time: the two limiters, the filter cascades, the
 * saturators and the diffuser lengths. Cascades and saturation stages carry state from sample to
 * sample, so each test that runs them builds its own and steps it in order. Everything that
 * depends on a sample rate uses the same 48 kHz.
 */
#include "effects/EchoChamberLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::echochamber
{
namespace
{
constexpr double rate = 48000.0;

TEST (EchoChamberLoop, LimitersBendAboveUnityOnly)
{
    EXPECT_EQ (loopLimit (0.9f), 0.9f);
    // 1.462 is 1 + tanh(0.5); at 3.0 the same curve gives about 1.964, still below 2.
    EXPECT_NEAR (loopLimit (1.5f), 1.462f, 0.001f);
    EXPECT_NEAR (loopLimit (-1.5f), -1.462f, 0.001f);
    EXPECT_NEAR (outputLimit (1.5f), 1.409f, 0.001f);
    EXPECT_LT (loopLimit (3.0f), 2.0f);
}

TEST (EchoChamberLoop, BandCascadesHoldAtMostSixSections)
{
    Cascade<6> fifth;
    addButterworth (fifth, false, 5, 200.0, 0.0, rate);
    // Order 5 splits into two second-order sections and one first-order; the first has Q = 1 / (2
    // sin 18°), about 1.618.
    ASSERT_EQ (fifth.count, 3);
    EXPECT_EQ (fifth.sections[2].c.b2, 0.0f); // the odd order ends in a first-order section
    EXPECT_EQ (fifth.sections[0].c.b0, highPass2 (200.0, 1.0 / (2.0 * std::sin (M_PI / 10.0)), rate).b0);

    Cascade<6> both;
    addButterworth (both, true, 6, 5000.0, 0.0, rate);
    addButterworth (both, false, 6, 100.0, 0.0, rate);
    // Both sixth-order calls add three sections each and fill the cascade, so this call must
    // change nothing.
    addButterworth (both, false, 2, 100.0, 0.0, rate);
    ASSERT_EQ (both.count, 6);
    EXPECT_EQ (both.sections[2].c.b0, lowPass2 (5000.0, 1.0 / (2.0 * std::sin (5.0 * M_PI / 12.0)), rate).b0);
    EXPECT_EQ (both.sections[5].c.b0, highPass2 (100.0, 1.0 / (2.0 * std::sin (5.0 * M_PI / 12.0)), rate).b0);

    Cascade<6> second;
    addButterworth (second, false, 2, 100.0, 0.0, rate);
    EXPECT_EQ (second.sections[0].c.b0, highPass2 (100.0, 1.0 / std::sqrt (2.0), rate).b0);
    // A Q of 0 picks the Butterworth value, while 4.0 is used as given.
    addButterworth (second, false, 2, 100.0, 4.0, rate);
    EXPECT_EQ (second.sections[1].c.b0, highPass2 (100.0, 4.0, rate).b0);
}

TEST (EchoChamberLoop, QCorrectionTurnsTheBandResonanceIntoTheLoopResonance)
{
    // The loop's section of loopQ after the correction rings like one of bandQ.
    Cascade<6> corrected;
    corrected.add (qCorrection (300.0, 1.0, 6.0, rate));
    corrected.add (highPass2 (300.0, 1.0, rate));
    Cascade<6> plain;
    plain.add (highPass2 (300.0, 6.0, rate));
    for (int i = 0; i < 2000; ++i)
    {
        const float x = i == 0 ? 1.0f : 0.0f;
        EXPECT_NEAR (corrected.process (0, x), plain.process (0, x), 1.0e-4f) << i;
    }
}

TEST (EchoChamberLoop, PumpLimitsSmallSignalsAndNeverMakesUp)
{
    const auto& pump = satModels[8];
    // The coefficients are one-pole time constants of 0.2 ms (9.6 samples) and 60 ms (2880
    // samples); the run below lasts 100 ms.
    SatContext context { pump, static_cast<float> (1.0 - std::exp (-1.0 / (0.0002 * rate))),
                         static_cast<float> (1.0 - std::exp (-1.0 / (0.06 * rate))), 0.0f };
    SatStage stage;
    float y = 0.0f;
    for (int i = 0; i < 4800; ++i)
        y = saturate (context, stage, 0, 0.5f);
    EXPECT_LT (y, 0.5f * 0.8f);
    EXPECT_EQ (makeupGain (pump, {}, 1000.0f), 1.0f);
}

TEST (EchoChamberLoop, StaticModelsBlockDcOnlyWhenAsymmetric)
{
    SatContext warm { satModels[3], 0.0f, 0.0f, 0.999f };
    SatContext amp { satModels[5], 0.0f, 0.0f, 0.999f };
    // One stage per model, so neither sees the other's history.
    SatStage a, b;
    float yWarm = 0.0f, yAmp = 0.0f;
    for (int i = 0; i < 20000; ++i)
    {
        yWarm = saturate (warm, a, 0, 0.5f);
        yAmp = saturate (amp, b, 0, 0.5f);
    }
    EXPECT_GT (yWarm, 0.4f);
    EXPECT_LT (std::abs (yAmp), 1.0e-3f);
}

TEST (EchoChamberLoop, ASizeOfZeroMakesEveryStageOneSample)
{
    for (int channel = 0; channel < 2; ++channel)
        for (const int length : diffuserLengths (channel, 0.0f, rate))
            EXPECT_EQ (length, 1);
    EXPECT_EQ (diffuserLengths (0, 1.0f, rate)[0], 922);
}
} // namespace
} // namespace tolvar::echochamber
