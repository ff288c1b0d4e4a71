/*
 * Checks the shimmer's parameter layout, the delay lines of ShimmerCore and the effect's
 * pitch-shifted feedback. Line lengths and first returns are tested on the core directly, where
 * sample positions can be exact. The pitch test sends smoothBurst through the whole effect in
 * tailOfBurst and compares band powers of the tail with those of the dry burst and of an unshifted
 * run.
 */
#include "effects/Shimmer.h"

#include "effects/MotionRig.h"
#include "effects/TailCases.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/Spectrum.h"
#include "support/RegisteredTypes.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (ShimmerParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (8, pid::Shimmer);
    expectParameters ([&] (auto& layout) { Shimmer::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("size", "Shimmer Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f).withText (0.7f, "0.700"),
        floatRow ("decay", "Shimmer Decay", 0.0f, 1.0f, 0.001f, 1.0f, 0.75f).withText (0.75f, "0.750"),
        floatRow ("damping", "Shimmer Damping", 500.0f, 18000.0f, 0.01f, 0.3f, 9000.0f).withText (9000.0f, "9000.00"),
        floatRow ("shimmer", "Shimmer Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        floatRow ("pitch", "Shimmer Pitch", -12.0f, 24.0f, 0.01f, 1.0f, 12.0f).withText (12.0f, "12.00"),
        switchRow ("enabled", "Shimmer On", true),
    });
}

constexpr double rate = 48000.0;

TEST (Shimmer, RingsHoldTwiceEachBaseLength)
{
    ShimmerCore core;
    core.prepare (rate, 512, {});
    // There must be one entry per line, as the loop runs to numLines. The last, 11263 samples, is
    // 234.6 ms at 48 kHz, about twice a base of 117.3 ms.
    const int lengths[] = { 3564, 4351, 5465, 6463, 7596, 8806, 9977, 11263 };
    for (int k = 0; k < ShimmerCore::numLines; ++k)
        EXPECT_EQ (core.ringLength (k), lengths[k]) << k;
}

TEST (Shimmer, EvenLinesSoundLeftAndOddLinesRightAtTheirScaledLengths)
{
    // At the default size 0.7 the lines are 1.55 times their base: line 0 returns first on the left
    // (2760 samples), line 1 on the right (3370); a mono input counts twice in the input sum.
    for (const int channels : { 2, 1 })
    {
        ShimmerCore core;
        const ShimmerCore::Settings settings;
        core.prepare (rate, 4096, settings);
        juce::AudioBuffer<float> buffer (channels, 4096);
        buffer.clear();
        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, 0, 1.0f);
        core.process (buffer, settings);
        for (const auto& [channel, first] : { std::pair { 0, 2760 }, { 1, 3370 } })
        {
            if (channel >= channels)
                continue;
            // The zeros are compared exactly, so a read that spreads even slightly into the sample
            // before the return fails here.
            for (int i = 0; i < first; ++i)
                ASSERT_EQ (buffer.getSample (channel, i), 0.0f) << channel << ", " << i;
            EXPECT_EQ (buffer.getSample (channel, first), 0.5f) << channel;
        }
    }
}

// A 500 Hz burst of 0.3 s with 20 ms raised-cosine edges, so it holds no other frequencies, then silence.
juce::AudioBuffer<float> smoothBurst()
{
    auto buffer = sine (2, static_cast<int> (2.8 * rate), 500.0, rate);
    const int length = static_cast<int> (0.3 * rate), edge = static_cast<int> (0.02 * rate);
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < edge; ++i)
        {
            const auto fade = static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / edge));
            buffer.setSample (c, i, buffer.getSample (c, i) * fade);
            // Mirrors the fade at the end: sample 14399 gets the factor of sample 0, which is 0.
            // The two 960-sample edges cannot overlap within the 14400 samples of the burst.
            buffer.setSample (c, length - 1 - i, buffer.getSample (c, length - 1 - i) * fade);
        }
        buffer.clear (c, length, buffer.getNumSamples() - length);
    }
    return buffer;
}

// The tail of the burst from 0.3 s after it ends, at the given pitch with only shifted feedback.
AveragedSpectrum tailOfBurst (float pitch)
{
    MotionRig rig (pid::Shimmer, test::parameterAdderOf (pid::Shimmer));
    setAll (rig, { { "shimmer", 1.0f }, { "pitch", pitch } });
    auto effect = rig.create (rate, 512);
    auto buffer = smoothBurst();
    processInBlocks (*effect, buffer, 512);
    // The burst ends at 0.3 s and the input is exactly zero after it, so whatever is measured from
    // 0.6 s on comes from the feedback.
    const int start = static_cast<int> (0.6 * rate);
    return { buffer, 0, start, buffer.getNumSamples() - start, rate };
}

TEST (Shimmer, EachPassRaisesTheTailByThePitch)
{
    const auto burst = smoothBurst();
    const AveragedSpectrum dry (burst, 0, 0, static_cast<int> (0.3 * rate), rate);
    const auto shifted = tailOfBurst (12.0f), unshifted = tailOfBurst (0.0f);
    const auto around = [] (const AveragedSpectrum& s, double hz) { return s.bandPower (0.97 * hz, 1.03 * hz); };
    // Twelve semitones double the frequency on each pass, so 500 Hz feeds 1000 Hz and that feeds
    // 2000 Hz. The dry and unshifted limits, 60 dB below 500 Hz, show that neither the burst nor
    // the feedback alone puts power there.
    for (const double octave : { 1000.0, 2000.0 })
    {
        EXPECT_NEAR (shifted.peakNear (octave, 0.04) / octave, 1.0, 0.01) << octave;
        EXPECT_LT (around (dry, octave), 1.0e-6 * around (dry, 500.0)) << octave;
        EXPECT_LT (around (unshifted, octave), 1.0e-6 * around (unshifted, 500.0)) << octave;
        EXPECT_GT (around (shifted, octave), 1.0e4 * around (unshifted, octave)) << octave;
    }
}

TEST (Shimmer, TailFollowsTheLongestLineAndTheFeedbackGain)
{
    // Falling 60 dB at a gain of 0.88875 takes 58.6 passes; one more makes 59.6 passes of 0.2018
    // s, or 12.02 s.
    const double defaults = 0.201815 * (std::log (0.001) / std::log (0.88875) + 1.0);
    EXPECT_NEAR (defaults, 12.02, 0.01);
    // The second case has shimmer, size and decay at 0: the longest line shrinks to 58.65 ms and
    // the gain to 0.6, giving 14.5 passes and a tail of about 0.85 s.
    expectTails (pid::Shimmer, test::parameterAdderOf (pid::Shimmer), {
        { {}, defaults },
        { { { "shimmer", 0.0f }, { "size", 0.0f }, { "decay", 0.0f } }, 0.05865 * (std::log (0.001) / std::log (0.6) + 1.0) },
    }, 1e-5);
}

TEST (Shimmer, StaysFiniteWithoutAllocatingOverRandomParameters)
{
    expectFiniteOverRandomParameters (pid::Shimmer, test::parameterAdderOf (pid::Shimmer), 200.0f, false);
}
} // namespace
} // namespace tolvar
