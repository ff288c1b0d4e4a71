#include "dsp/OnePole.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
TEST (OnePole, PolesFromTimesAndFrequencies)
{
    struct Row { double pole; double expected; };
    const Row rows[] = {
        { onePole::pole (0.01, 48000.0), std::exp (-1.0 / 480.0) },
        { onePole::pole (0.0, 48000.0), 0.0 },
        { onePole::pole (-1.0, 48000.0), 0.0 },
        { onePole::poleOver (0.5, 0.25), std::exp (-2.0) },
        { onePole::poleAt (1000.0, 48000.0), std::exp (-2.0 * 3.14159265358979323846 * 1000.0 / 48000.0) },
        { onePole::step (0.01, 48000.0), 1.0 - std::exp (-1.0 / 480.0) },
        { onePole::stepAt (0.0, 48000.0), 0.0 },
        { onePole::stepOver (1.0, 1.0), 1.0 - std::exp (-1.0) },
        { onePoleCoefficient (0.005f, 44100.0), std::exp (-1.0f / (0.005f * 44100.0f)) },
        { dynamicsCoefficient (0.0f, 48000.0), std::exp (-1.0f / (0.00001f * 48000.0f)) },
    };
    for (size_t i = 0; i < std::size (rows); ++i)
        EXPECT_NEAR (rows[i].pole, rows[i].expected, 1.0e-7) << i;
}

TEST (OnePole, ASmootherReachesTwoThirdsOfAStepInOneTimeConstant)
{
    const double rate = 48000.0;
    const auto k = onePole::step (0.01f, static_cast<float> (rate));
    OnePoleLowPass smoother;
    for (int i = 0; i < 480; ++i)
        smoother.process (1.0f, k);
    EXPECT_NEAR (smoother.state, 1.0f - std::exp (-1.0f), 1.0e-4f);
    smoother.reset();
    EXPECT_EQ (smoother.state, 0.0f);
}

TEST (OnePole, TheFrequencyPoleSetsTheHalfPowerCornerOfTheLowPass)
{
    // |H| of y = (1 - p) x + p y at the corner, for corners well below the rate.
    const double rate = 48000.0, corner = 200.0;
    const double p = onePole::poleAt (corner, rate), w = 2.0 * 3.14159265358979323846 * corner / rate;
    const double magnitude = (1.0 - p) / std::sqrt (1.0 - 2.0 * p * std::cos (w) + p * p);
    EXPECT_NEAR (magnitude, std::sqrt (0.5), 0.01);
}
TEST (OnePole, ALowPassInSilenceSettlesOnExactZero)
{
    const juce::ScopedNoDenormals noDenormals;
    for (const float k : { 0.0194f, 0.41f, 0.9f })
    {
        OnePoleLowPass filter;
        for (int i = 0; i < 2000; ++i)
            filter.process (0.75f, k);
        // Like any float one-pole it settles within about half an ulp / k of a steady input.
        EXPECT_NEAR (filter.state, 0.75f, 1.0e-5f) << k;

        // Where step (x - y) falls below the smallest normal float, the state must still shrink.
        int steps = 0;
        while (filter.state != 0.0f && steps < 1000000)
        {
            filter.process (0.0f, k);
            ++steps;
        }
        EXPECT_EQ (filter.state, 0.0f) << k;
        EXPECT_LT (steps, 200000) << k;
    }
}
} // namespace
} // namespace tolvar::dsp
