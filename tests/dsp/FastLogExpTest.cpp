/*
 * Compares fast logarithm, power, exponential and tanh functions with the standard library over
 * swept inputs, then tries the tanh inside an oversampled shaper. The sweeps keep the worst error
 * met and check it once at the end, while powers of two and the held ends of the range must be
 * equal, not just close. The last test feeds the same noise to two oversamplers of one
 * configuration that differ only in the tanh applied between up and down, so a difference at the
 * output comes from the curve.
 */
#include "dsp/FastLogExp.h"
#include "dsp/Oversampler.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvar::dsp
{
namespace
{
double relativeError (double value, double exact) { return std::abs (value - exact) / std::abs (exact); }

// Swept over many octaves on a fine geometric grid, so every mantissa region and both sides of the
// split at sqrt 1/2 are met.
TEST (FastLogExp, LogarithmAndPowerMatchTheLibraryOverAudioLevels)
{
    double worstLog = 0.0, worstPow = 0.0;
    for (double x = 1.0e-6; x < 1.0e4; x *= 1.0007)
    {
        // The reference is computed from the rounded float, so the rounding of x itself does not
        // count as an error of the function.
        const auto xf = static_cast<float> (x);
        const double exact = std::log2 (static_cast<double> (xf));
        // The divisor is at least 1, so the error is absolute while the logarithm is small and
        // relative beyond. A purely relative error would blow up around x = 1, where the logarithm
        // passes through zero.
        worstLog = std::max (worstLog, std::abs (fastLog2 (xf) - exact) / std::max (1.0, std::abs (exact)));
        for (const float exponent : { -1.0f, -0.5f, -0.999f, -0.1f, 0.5f, 2.0f })
            worstPow = std::max (worstPow, relativeError (fastPow (xf, exponent), std::pow (static_cast<double> (xf), exponent)));
    }
    EXPECT_LT (worstLog, 2.0e-7);
    EXPECT_LT (worstPow, 2.0e-6);
}

TEST (FastLogExp, PowersOfTwoAreExactAndTheRangeIsHeld)
{
    for (int k = -126; k <= 126; ++k)
    {
        EXPECT_EQ (fastExp2 (static_cast<float> (k)), std::ldexp (1.0f, k)) << k;
        EXPECT_EQ (fastLog2 (std::ldexp (1.0f, k)), static_cast<float> (k)) << k;
    }
    // Beyond the range the result holds at its ends, 2^-126 and 2^126, instead of falling to zero
    // or rising to infinity.
    EXPECT_EQ (fastExp2 (-1000.0f), std::ldexp (1.0f, -126));
    EXPECT_EQ (fastExp2 (1000.0f), std::ldexp (1.0f, 126));

    double worst = 0.0;
    for (float y = -30.0f; y < 30.0f; y += 0.001f)
        worst = std::max (worst, relativeError (fastExp2 (y), std::exp2 (static_cast<double> (y))));
    EXPECT_LT (worst, 1.0e-6);
}
TEST (FastLogExp, TanhFollowsTheExactCurveAndKeepsSmallValues)
{
    double worst = 0.0;
    for (double x = -30.0; x < 30.0; x += 1.0e-4)
    {
        const auto xf = static_cast<float> (x);
        worst = std::max (worst, std::abs (fastTanh (xf) - std::tanh (static_cast<double> (xf))));
        // The curve must be odd exactly, without a tolerance.
        ASSERT_EQ (fastTanh (-xf), -fastTanh (xf)) << x;
    }
    EXPECT_LT (worst, 2.0e-7);
    // The sweep's absolute bound would accept 0 for a tiny input, so the tolerance here scales
    // with the input: 2e-3 may be off by 4e-10 at most.
    for (const float tiny : { 1.0e-30f, 3.0e-6f, -2.0e-3f })
        EXPECT_NEAR (fastTanh (tiny), std::tanh (tiny), 2.0e-7f * std::abs (tiny)) << tiny;
    EXPECT_EQ (fastTanh (1.0e6f), 1.0f);
    EXPECT_EQ (fastTanh (-std::numeric_limits<float>::infinity()), -1.0f);
}

// The shapers' tanh between two gains, driven from gentle to hard, through the oversampling each
// runs in: the drives' four times linear-phase half-bands (the output gain undoing tanh at 1) and the
// saturator's twice polyphase IIR (undoing the input gain). The round trip with this tanh stays within
// a millionth of the one with the library's.
TEST (FastLogExp, AnOversampledTanhRendersAsWithTheLibrarysTanh)
{
    struct Case { Oversampler::Config config; bool undoInputGain; };
    const Case cases[] = { { Oversampler::linearPhase (2), false }, { Oversampler::twoTimes, true } };
    for (const auto& [config, undoInputGain] : cases)
        for (const float inputGain : { 0.25f, 0.5f, 1.0f, 3.0f, 10.0f, 25.0f })
        {
            Oversampler ours (config), library (config);
            ours.prepare (128);
            library.prepare (128);
            const float outputGain = undoInputGain ? 1.0f / inputGain : 1.0f / std::tanh (inputGain);
            juce::AudioBuffer<float> a (2, 128), b (2, 128);
            float worst = 0.0f;
            // Both oversamplers keep their filter states through all sixty blocks, and each block
            // has its own noise seed.
            for (int block = 0; block < 60; ++block)
            {
                test::fillNoise (a, 1.0f, static_cast<unsigned> (block + 1));
                b.makeCopyOf (a);
                const auto shape = [] (juce::dsp::AudioBlock<float> up, auto curve) {
                    for (size_t c = 0; c < up.getNumChannels(); ++c)
                        for (size_t i = 0; i < up.getNumSamples(); ++i)
                            up.setSample ((int) c, (int) i, curve (up.getSample ((int) c, (int) i)));
                };
                // The curve is written in place into the block that up returns. down is given only
                // the destination, so it depends on this block having been shaped already.
                shape (ours.up (a), [=] (float x) { return fastTanh (inputGain * x) * outputGain; });
                shape (library.up (b), [=] (float x) { return std::tanh (inputGain * x) * outputGain; });
                ours.down (a);
                library.down (b);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 128; ++i)
                        worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
            }
            EXPECT_LT (worst, 1.0e-6f) << (config.fir ? "linear phase" : "polyphase IIR") << ", input gain " << inputGain;
        }
}
} // namespace
} // namespace tolvar::dsp
