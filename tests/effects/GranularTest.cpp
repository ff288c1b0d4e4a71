#include "effects/Granular.h"

#include "effects/MotionRig.h"
#include "effects/TailCases.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/Spectrum.h"
#include "support/RegisteredTypes.h"
#include "support/TypeRig.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (GranularParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (6, pid::Granular);
    expectParameters ([&] (auto& layout) { Granular::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("size", "Granular Size", 10.0f, 500.0f, 0.1f, 0.5f, 80.0f).withText (80.0f, "80.0"),
        floatRow ("density", "Granular Density", 1.0f, 100.0f, 0.01f, 0.4f, 20.0f).withText (20.0f, "20.00"),
        floatRow ("delay", "Granular Delay", 0.0f, 2000.0f, 0.1f, 0.5f, 200.0f).withText (200.0f, "200.0"),
        floatRow ("spray", "Granular Spray", 0.0f, 1000.0f, 0.1f, 0.4f, 30.0f).withText (30.0f, "30.0"),
        floatRow ("pitch", "Granular Pitch", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f).withText (0.0f, "0.00"),
        floatRow ("pitchRand", "Granular Pitch Random", 0.0f, 12.0f, 0.01f, 1.0f, 0.0f).withText (0.0f, "0.00"),
        floatRow ("reverse", "Granular Reverse", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("width", "Granular Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        floatRow ("feedback", "Granular Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        switchRow ("freeze", "Granular Freeze", false),
        switchRow ("enabled", "Granular On", true),
    });
}

constexpr double rate = 48000.0;

// A core at 48 kHz with the given changes from the defaults, its draws seeded for repeatability
// (the tests below hold for any seed).
struct GranularRun
{
    GranularCore core;
    GranularCore::Settings settings;

    explicit GranularRun (juce::int64 seed = 1)
    {
        core.seed (seed);
        core.prepare (rate, 512);
    }

    juce::AudioBuffer<float> run (juce::AudioBuffer<float> buffer)
    {
        processInBlocks (buffer, 512, [this] (auto& view) { core.process (view, settings); });
        return buffer;
    }
};

// Grains that never overlap, all centred, none delayed at random, no feedback.
GranularRun isolatedGrains (juce::int64 seed = 1)
{
    GranularRun g (seed);
    g.settings.density = 1.0f;
    g.settings.spray = 0.0f;
    g.settings.width = 0.0f;
    g.settings.feedback = 0.0f;
    return g;
}

TEST (Granular, GrainsStartAtTheDensityAndLastTheirSize)
{
    for (const juce::int64 seed : { 1, 2, 3 })
    {
        GranularRun defaults (seed);
        juce::AudioBuffer<float> silence (2, static_cast<int> (10.0 * rate));
        silence.clear();
        defaults.run (silence);
        // 200 gaps of 2400 samples on average in 10 s, the first grain at once.
        EXPECT_NEAR (static_cast<double> (defaults.core.grainStarts()), 201.0, 4.0) << seed;

        // A steady input shows each lone grain as its window: 3840 samples (one more where the
        // summed window steps fall just short of its end), the first two on the window's zero.
        auto g = isolatedGrains (seed);
        juce::AudioBuffer<float> steady (1, static_cast<int> (3.0 * rate));
        for (int i = 0; i < steady.getNumSamples(); ++i)
            steady.setSample (0, i, 1.0f);
        const auto out = g.run (steady);
        int run = 0, longest = 0;
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            run = out.getSample (0, i) != 0.0f ? run + 1 : 0;
            longest = std::max (longest, run);
        }
        EXPECT_GE (longest, 3838) << seed;
        EXPECT_LE (longest, 3839) << seed;
    }
}

TEST (Granular, AnImpulseReturnsOnlyAtTheDelay)
{
    GranularRun g;
    g.settings.spray = 0.0f;
    g.settings.width = 0.0f;
    g.settings.feedback = 0.0f;
    juce::AudioBuffer<float> buffer (2, 20000);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    const auto out = g.run (buffer);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            if (i != 9600)
            {
                ASSERT_EQ (out.getSample (c, i), 0.0f) << c << ", " << i;
            }
        }
    // Windowed by the grains that happen to play it.
    EXPECT_GT (out.getSample (0, 9600), 0.0f);
    EXPECT_LE (out.getSample (0, 9600), 2.0f);
}

TEST (Granular, PitchTwelveDoublesASine)
{
    GranularRun g;
    g.settings.pitch = 12.0f;
    g.settings.feedback = 0.0f;
    const auto out = g.run (sine (2, static_cast<int> (3.0 * rate), 440.0, rate));
    EXPECT_NEAR (averagedPeak (out, 0, 24000, out.getNumSamples() - 24000, 880.0, rate, 0.1) / 880.0, 1.0, 0.01);
}

TEST (Granular, ReverseSetsTheDirectionOfEveryGrain)
{
    // On a rising line each lone grain reads frames one apart, backwards when reversed.
    for (const float reverse : { 0.0f, 1.0f })
    {
        auto g = isolatedGrains();
        g.settings.reverse = reverse;
        const auto out = g.run (frameLine (1, static_cast<int> (5.0 * rate)));
        int grainsSeen = 0;
        for (int i = 1; i + 3000 < out.getNumSamples(); ++i)
            if (out.getSample (0, i - 1) == 0.0f && out.getSample (0, i) != 0.0f)
            {
                // The window's first point is 0 and the grain steps 0.53 points a sample, so i is the
                // grain's third sample; k samples into it the window holds point floor (k 2048 / 3840).
                const auto frameAt = [&] (int k) {
                    const double point = std::floor (k * 2048.0 / 3840.0);
                    const auto w = static_cast<float> (0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * static_cast<float> (point) / 2048.0f));
                    return frameOf (out, 0, i - 2 + k) / w;
                };
                EXPECT_NEAR (frameAt (2000) - frameAt (1000), reverse > 0.5f ? -1000.0 : 1000.0, 1.0) << reverse;
                ++grainsSeen;
                i += 3000;
            }
        EXPECT_GE (grainsSeen, 3) << reverse;
    }
}

TEST (Granular, FreezeKeepsSoundingAndStopsRecording)
{
    MotionRig rig (pid::Granular, test::parameterAdderOf (pid::Granular));
    auto effect = rig.create (rate, 512);
    auto input = noise (2, static_cast<int> (2.0 * rate), 9);
    processInBlocks (*effect, input, 512);
    rig.set ("freeze", 1.0f);
    EXPECT_EQ (effect->tailSeconds(), 1.0e6);
    juce::AudioBuffer<float> silence (2, static_cast<int> (10.0 * rate));
    silence.clear();
    processInBlocks (*effect, silence, 512);
    EXPECT_GT (silence.getRMSLevel (0, silence.getNumSamples() - 48000, 48000), 0.05f);
}

// Half-scale noise over a quarter-scale offset, so that both the audio band and DC go round the loop.
juce::AudioBuffer<float> noiseOverOffset (double seconds, unsigned seed)
{
    auto buffer = noise (2, static_cast<int> (seconds * rate), seed);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, 0.25f + 0.5f * buffer.getSample (c, i));
    return buffer;
}

// The RMS in dB over both channels of one second from `second` on.
float secondDb (const juce::AudioBuffer<float>& buffer, double second)
{
    const auto start = static_cast<int> (second * rate);
    return std::max (rmsDb (buffer, 0, start, static_cast<int> (rate)), rmsDb (buffer, 1, start, static_cast<int> (rate)));
}

TEST (Granular, TheFeedbackLoopStaysBoundedAndDecaysWhereverGrainsPileUp)
{
    // The largest overlap with every grain reading the same sample is the worst case; the others
    // move the reads apart or turn them round.
    struct Case
    {
        const char* name;
        float spray, pitch, reverse, width;
    };
    const Case cases[] = {
        { "in step", 0.0f, 0.0f, 0.0f, 0.5f },
        { "in step, full width", 0.0f, 0.0f, 0.0f, 1.0f },
        { "an octave down", 0.0f, -12.0f, 0.0f, 0.5f },
        { "an octave up", 0.0f, 12.0f, 0.0f, 0.5f },
        { "reversed", 0.0f, 0.0f, 1.0f, 0.5f },
        { "sprayed", 30.0f, 0.0f, 0.0f, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GranularRun g;
        g.settings.size = 500.0f;
        g.settings.density = 100.0f;
        g.settings.feedback = 0.95f;
        g.settings.spray = c.spray;
        g.settings.pitch = c.pitch;
        g.settings.pitchRand = 0.0f;
        g.settings.reverse = c.reverse;
        g.settings.width = c.width;

        auto input = noiseOverOffset (30.0, 3);
        juce::AudioBuffer<float> out (2, static_cast<int> (60.0 * rate));
        out.clear();
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());
        out = g.run (out);

        // The loop settles instead of climbing (it climbed some 15 dB a second before).
        float peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            peak = std::max (peak, out.getMagnitude (ch, 0, out.getNumSamples()));
        ASSERT_TRUE (std::isfinite (peak));
        EXPECT_LT (peak, 100.0f);
        const float settled = secondDb (out, 10.0);
        EXPECT_LT (secondDb (out, 29.0), settled + 3.0f);
        // Once the input stops, each pass loses at least the 0.45 dB of the feedback setting; a
        // reversed grain's pass takes longest, about 0.7 s.
        EXPECT_LT (secondDb (out, 59.0), secondDb (out, 30.0) - 15.0f);
    }
}

TEST (Granular, GrainsThatReadUnrelatedPiecesFeedBackAtTheOutputsScale)
{
    // Dense, widely sprayed grains on noise: each pass is unrelated to the last, so the loop adds
    // power as a geometric series of the grains' power gain G, out^2 = G^2 in^2 / (1 - g^2 G^2).
    auto levelWith = [] (float feedback) {
        GranularRun g;
        g.settings.size = 266.0f;
        g.settings.density = 42.0f;
        g.settings.spray = 356.0f;
        g.settings.feedback = feedback;
        auto input = noise (2, static_cast<int> (20.0 * rate), 5);
        const auto out = g.run (input);
        const int start = static_cast<int> (10.0 * rate), length = out.getNumSamples() - start;
        return out.getRMSLevel (0, start, length) / input.getRMSLevel (0, start, length);
    };
    const double gain = levelWith (0.0f), g = 0.58;
    const double expected = gain / std::sqrt (1.0 - g * g * gain * gain);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (levelWith (0.58f) / expected), 0.0, 1.0) << gain;
}

// Two tracks with one preset, or one track played twice, must not repeat each other's grains.
TEST (Granular, EveryInstanceAndEveryPlayDrawsGrainsOfItsOwn)
{
    TypeRig rig (pid::Granular, test::parameterAdderOf (pid::Granular), 0);
    auto render = [] (Effect& effect) {
        auto buffer = noise (2, static_cast<int> (rate), 11);
        processInBlocks (effect, buffer, 512);
        return buffer;
    };
    auto same = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (c, i) != b.getSample (c, i))
                    return false;
        return true;
    };
    auto first = rig.create (rate, 512), second = rig.create (rate, 512);
    const auto heard = render (*first);
    EXPECT_FALSE (same (heard, render (*second)));
    first->reset();
    EXPECT_FALSE (same (heard, render (*first)));
    first->prepare (rate, 512);
    EXPECT_FALSE (same (heard, render (*first)));
}

TEST (Granular, TailIsTheLongestReachTimesItsRepeats)
{
    expectTails (pid::Granular, test::parameterAdderOf (pid::Granular), {
        { {}, 0.31 * (std::log (0.001) / std::log (0.2) + 1.0) },
        { { { "feedback", 0.0f } }, 0.31 },
        { { { "freeze", 1.0f } }, 1.0e6 },
    });
}

TEST (Granular, StaysFiniteWithoutAllocatingOverRandomParameters)
{
    expectFiniteOverRandomParameters (pid::Granular, test::parameterAdderOf (pid::Granular), 50.0f, false);
}
} // namespace
} // namespace tolvar
