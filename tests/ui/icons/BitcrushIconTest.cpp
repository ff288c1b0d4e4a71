/*
 * Checks the wave the icon draws, first as a pure function of bits, rate and smoothing, then
 * through an icon that follows its processor's parameters. The helpers reduce a wave to its number
 * of level runs and its peak position.
 */
#include "ui/icons/BitcrushIcon.h"

#include "support/IconProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace tolvar::ui
{
namespace
{
BitcrushIcon::Wave waveOf (float bits, float rate, float smooth)
{
    BitcrushIcon::Wave w {};
    BitcrushIcon::computeWave (w, bits, rate, smooth);
    return w;
}

int levelRuns (const BitcrushIcon::Wave& w)
{
    int runs = 1;
    for (size_t k = 1; k < 256; ++k)
        runs += w[k] != w[k - 1] ? 1 : 0;
    return runs;
}

// The strict comparison keeps the first of equal values, so for a stepped wave this is the start
// of its top step.
size_t peakIndex (const BitcrushIcon::Wave& w)
{
    size_t best = 0;
    for (size_t k = 0; k < 256; ++k)
        if (w[k] > w[best])
            best = k;
    return best;
}

TEST (BitcrushIcon, ComputeWave)
{
    const auto crushed = waveOf (8.0f, 11025.0f, 0.0f);
    // 256000 / 11025 is 23.2, so runs start at 0, 23.2 and so on to 232.2; the next would start at
    // 255.4, past the last point, 255.
    EXPECT_EQ (levelRuns (crushed), 11);   // a new level every 23.2 points
    for (float v : crushed)
        EXPECT_EQ (v * 128.0f, std::round (v * 128.0f)) << v;

    const auto clean = waveOf (16.0f, 256000.0f, 0.0f);
    for (size_t k = 0; k < 256; ++k)
        ASSERT_NEAR (clean[k], std::sin (juce::MathConstants<double>::twoPi * (double) k / 256.0), 1.0 / 32768.0) << k;

    const auto coarse = waveOf (0.5f, 256000.0f, 0.0f);
    std::set<float> values (coarse.begin(), coarse.end());
    EXPECT_EQ (values, (std::set<float> { -1.0f, 0.0f, 1.0f }));

    // Smoothing rounds the steps off but keeps the cycle where it was.
    const auto smoothed = waveOf (8.0f, 11025.0f, 100.0f);
    // 12 points is about half of one 23.2-point step, which bounds how far smoothing may shift the
    // peak.
    EXPECT_LT (std::abs ((int) peakIndex (smoothed) - (int) peakIndex (crushed)), 12);
    EXPECT_GT (levelRuns (smoothed), 200);
    EXPECT_GT (smoothed[peakIndex (smoothed)], 0.8f);

    // A 20 Hz corner removes all but the constant part of the stepped wave.
    const auto flat = waveOf (8.0f, 20.0f, 100.0f);
    double mean = 0.0;
    for (size_t k = 0; k < 256; ++k)
        mean += waveOf (8.0f, 20.0f, 0.0f)[k] / 256.0;
    for (size_t k = 0; k < 256; ++k)
        ASSERT_NEAR (flat[k], mean, 1e-5) << k;

    // The point after the 256 of the cycle repeats the first, so the drawn cycle closes without a
    // jump.
    for (const auto& w : { crushed, clean, coarse, smoothed, flat })
        EXPECT_EQ (w[256], w[0]);
}

TEST (BitcrushIcon, FollowsItsParametersAndSettles)
{
    test::IconProcessorRig rig;
    auto crush = rig.make<BitcrushIcon>();
    const auto before = crush->shownWave();
    EXPECT_FALSE (crush->advance (1.0f / 60.0f));
    rig.set (0, pid::Crush, "bits", 3.0f);
    EXPECT_TRUE (crush->advance (1.0f / 60.0f));
    EXPECT_NE (crush->shownWave(), before);
    // Settling must end exactly on the target, because the next line compares the waves for
    // equality.
    EXPECT_GE (test::framesToSettle (*crush), 0);
    EXPECT_EQ (crush->shownWave(), rig.make<BitcrushIcon>()->shownWave());   // as a fresh icon draws it
}
} // namespace
} // namespace tolvar::ui
