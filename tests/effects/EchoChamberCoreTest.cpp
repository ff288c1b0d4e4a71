#include "effects/EchoChamberCore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar
{
namespace
{
using Settings = EchoChamberCore::Settings;
constexpr double rate = 48000.0;

Settings plainSingle()
{
    Settings s;
    s.time = 100.0f;
    s.feedback = 0.5f;
    s.lowDecay = s.midDecay = s.highDecay = 0.5f;
    return s;
}

// The response to a -40 dBFS impulse on both inputs, rendered in blocks of 128.
juce::AudioBuffer<float> impulse (const Settings& s, int samples, float leftIn = 0.01f, float rightIn = 0.01f)
{
    EchoChamberCore core;
    core.prepare (rate, 128, s);
    juce::AudioBuffer<float> out (2, samples);
    out.clear();
    out.setSample (0, 0, leftIn);
    out.setSample (1, 0, rightIn);
    for (int start = 0; start < samples; start += 128)
    {
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, std::min (128, samples - start));
        core.process (block, s);
    }
    return out;
}

float peakNear (const juce::AudioBuffer<float>& b, int channel, int at, int radius = 2)
{
    float peak = 0.0f;
    for (int i = std::max (0, at - radius); i <= std::min (b.getNumSamples() - 1, at + radius); ++i)
        peak = std::max (peak, std::abs (b.getSample (channel, i)));
    return peak;
}

int loudestIn (const juce::AudioBuffer<float>& b, int channel, int from, int to)
{
    int best = from;
    for (int i = from; i < to; ++i)
        if (std::abs (b.getSample (channel, i)) > std::abs (b.getSample (channel, best)))
            best = i;
    return best;
}

TEST (EchoChamberCore, SingleEchoesFallOnTheGridAndDecayByTheLoopGain)
{
    const auto out = impulse (plainSingle(), 4800 * 5 + 100);
    float previous = 0.0f;
    for (int k = 1; k <= 5; ++k)
    {
        EXPECT_EQ (loudestIn (out, 0, 4800 * k - 400, 4800 * k + 400), 4800 * k) << k;
        const float level = std::abs (out.getSample (0, 4800 * k));
        if (k > 1)
        {
            EXPECT_NEAR (20.0f * std::log10 (level / previous), -1.94f, 0.05f) << k;
        }
        previous = level;
    }
    for (int i = 0; i < 4790; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;
}

TEST (EchoChamberCore, AccentMovesOddEchoesFromTheFirstPassOnly)
{
    auto s = plainSingle();
    const auto even = impulse (s, 10000);
    s.accent = 1.0f;
    const auto odd = impulse (s, 10000);
    EXPECT_NEAR (20.0f * std::log10 (peakNear (odd, 0, 4800) / peakNear (even, 0, 4800)), -20.0f, 0.01f);
    EXPECT_NEAR (peakNear (odd, 0, 9600), peakNear (even, 0, 9600), 1.0e-7f);
}

TEST (EchoChamberCore, SyncedTimesFollowTheTempo)
{
    Settings s = plainSingle();
    s.sync = 1.0f;
    s.bpm = 120.0;
    s.division = 6.0f;
    EXPECT_FLOAT_EQ (EchoChamberCore::timeOne (s), 0.375f);
    s.division = 16.0f;
    EXPECT_FLOAT_EQ (EchoChamberCore::timeOne (s), 0.09375f * 0.5f);
    s.sync = 0.0f;
    s.time = 6000.0f;
    EXPECT_EQ (EchoChamberCore::timeOne (s), 5.0f);

    s.sync = 1.0f;
    s.division = 6.0f;
    const auto out = impulse (s, 18000 * 3 + 100);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR (loudestIn (out, 0, 18000 * k - 500, 18000 * k + 500), 18000 * k, 1) << k;
}

TEST (EchoChamberCore, PingPongAlternatesFromAMonoSum)
{
    auto s = plainSingle();
    s.mode = 2.0f;
    s.time = 300.0f;
    s.time2 = 200.0f;
    const auto out = impulse (s, 48000, 0.01f, 0.0f);
    EXPECT_EQ (loudestIn (out, 0, 0, 20000), 14400);
    EXPECT_EQ (loudestIn (out, 1, 0, 30000), 24000);
    EXPECT_EQ (loudestIn (out, 0, 20000, 45000), 38400);
    EXPECT_NEAR (peakNear (out, 0, 14400), peakNear (impulse (s, 20000, 0.005f, 0.005f), 0, 14400), 1.0e-7f);
}

TEST (EchoChamberCore, DualCrossFeedbackTakesRepeatsFromTheOtherSide)
{
    auto s = plainSingle();
    s.mode = 1.0f;
    s.fbMix = 1.0f;
    s.time2 = 150.0f;
    s.width = 0.75f;
    const auto out = impulse (s, 30000, 0.01f, 0.0f);
    // The right input is silent, so any right output comes across from the left's lines.
    EXPECT_EQ (peakNear (out, 1, 7200, 50), 0.0f);
    EXPECT_GT (peakNear (out, 1, 4800 + 7200, 50) + peakNear (out, 1, 9600, 50) + peakNear (out, 1, 14400, 50), 0.0f);

    s.width = 0.0f;
    const auto narrow = impulse (s, 20000, 0.01f, 0.004f);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ (narrow.getSample (0, i), narrow.getSample (1, i)) << i;
}

TEST (EchoChamberCore, TailsFollowTheLoopGain)
{
    Settings s;
    s.feedback = 1.0f;
    EXPECT_DOUBLE_EQ (EchoChamberCore::tailSeconds (s), 1000000.1);
    s.feedback = 0.0f;
    EXPECT_NEAR (EchoChamberCore::tailSeconds (s), 0.625 * (std::log (0.001) / std::log (0.05) + 1.0) + 0.1, 1.0e-3);
    EXPECT_NEAR (EchoChamberCore::tailSeconds (s), 2.166, 0.001);
}

TEST (EchoChamberCore, FullFeedbackStaysBounded)
{
    auto s = plainSingle();
    s.feedback = 1.0f;
    s.time = 20.0f;
    const auto out = impulse (s, 96000, 0.9f, 0.9f);
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (out.getSample (0, i)) && std::abs (out.getSample (0, i)) < 4.0f) << i;
}
} // namespace
} // namespace tolvar
