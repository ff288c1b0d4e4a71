/*
 * Checks how rhythm settings become a set of delay taps, each with a time in seconds and a gain
 * per side. Most tests start from the same sixteen-repeat setting, change one or two fields and
 * compare the taps with fixed values or with an unchanged run. No audio is processed.
 */
#include "effects/EchoChamber.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar
{
namespace
{
using Taps = EchoChamberEffect::RhythmTapSet;

EchoChamberEffect::RhythmSettings sixteenRepeats()
{
    EchoChamberEffect::RhythmSettings s;
    s.repeats = 16;
    s.lengthMs = 1000.0f;
    s.panShape = 6; // Alt 1
    return s;
}

// Spacing is in seconds: sixteen steps of 0.0625 fill the 1 s length exactly.
Taps taps (const EchoChamberEffect::RhythmSettings& s, float spacing = 0.0625f)
{
    return EchoChamberEffect::rhythmTaps (s, 120.0, spacing, 0.0f);
}

TEST (EchoChamberRhythm, AnEvenTrainAlternatesSidesOnTheGrid)
{
    const auto t = taps (sixteenRepeats());
    // Sixteen repeats make fifteen taps, at 1 to 15 times the spacing; the time tolerance is half
    // a sample at 48 kHz. The sixteenth slot stays silent.
    ASSERT_EQ (t.count, 15);
    EXPECT_TRUE (t.panned);
    for (int j = 0; j < 15; ++j)
    {
        const auto k = static_cast<size_t> (j);
        EXPECT_NEAR (t.leftTime[k], 0.0625f * static_cast<float> (j + 1), 0.5f / 48000.0f) << j;
        EXPECT_EQ (t.leftTime[k], t.rightTime[k]);
        EXPECT_EQ (j % 2 == 0 ? t.leftGain[k] : t.rightGain[k], 0.0f) << j;
        EXPECT_GT (j % 2 == 0 ? t.rightGain[k] : t.leftGain[k], 0.0f) << j;
    }
    EXPECT_EQ (t.leftGain[15], 0.0f);
    EXPECT_EQ (t.lengthSec, 1.0f);
}

TEST (EchoChamberRhythm, FullWarpBunchesTheTapsEarlyAndKeepsTheLast)
{
    auto s = sixteenRepeats();
    s.repeats = 5;
    s.warp = 1.0f;
    const auto t = taps (s);
    ASSERT_EQ (t.count, 4);
    // In units of the spacing, each gap is about 1.915 times the one before: 0.294, 0.563, 1.078,
    // 2.065. Without warp the taps would fall at 1, 2, 3 and 4.
    const float expected[] = { 0.294f, 0.857f, 1.935f, 4.0f };
    for (size_t j = 0; j < 4; ++j)
        EXPECT_NEAR (t.leftTime[j] / 0.0625f, expected[j], 0.001f) << j;
}

TEST (EchoChamberRhythm, PrimeShiftMovesEveryTapEarlierButNotBelowHalfAMillisecond)
{
    auto s = sixteenRepeats();
    const auto plain = taps (s);
    s.prime = true;
    const auto shifted = taps (s);
    for (size_t j = 0; j < 15; ++j)
        EXPECT_NEAR (shifted.leftTime[j], plain.leftTime[j] - 0.00975f, 1.0e-6f) << j;

    // With taps only 5 ms apart the first one runs into the 0.5 ms floor.
    const auto close = taps (s, 0.005f);
    EXPECT_EQ (close.leftTime[0], 0.0005f);
}

TEST (EchoChamberRhythm, APatternStepLowersItsTapRelativeToTheOthers)
{
    auto s = sixteenRepeats();
    // Centre panning keeps both compared taps audible on the left; in Alt 1 tap 4 is silent there
    // and the logarithm would have no finite value.
    s.panShape = 0;
    const auto plain = taps (s);
    s.usePattern = true;
    s.steps[4] = -60.0f;
    const auto stepped = taps (s);
    // Steps also enter the energy normalisation, so compare against a neighbour.
    const auto relative = [] (const Taps& t) { return 20.0f * std::log10 (t.leftGain[4] / t.leftGain[3]); };
    EXPECT_NEAR (relative (stepped) - relative (plain), -60.0f, 0.01f);
}

TEST (EchoChamberRhythm, CountsAndLengthsAtTheirLimits)
{
    auto s = sixteenRepeats();
    s.repeats = 1;
    EXPECT_EQ (taps (s).count, 0);

    // The first tap would fall at 1.5 s, beyond the 1 s length, so none remains.
    EXPECT_EQ (taps (sixteenRepeats(), 1.5f).count, 0);

    s = sixteenRepeats();
    s.sync = true;
    s.lengthBeats = 3;
    // Choice 3 is four beats, which last 12 s at 20 BPM. The reported length is capped at 5 s, yet
    // twelve taps at 1 s still fit the uncapped length.
    const auto slow = EchoChamberEffect::rhythmTaps (s, 20.0, 1.0f, 0.0f);
    EXPECT_EQ (slow.lengthSec, 5.0f);
    EXPECT_EQ (slow.count, 12);
}

TEST (EchoChamberRhythm, CentreAndDoubleAreUnpanned)
{
    auto s = sixteenRepeats();
    for (const int shape : { 0, 7 })
    {
        s.panShape = shape;
        s.shapeAmount = 0.0f;
        const auto t = taps (s);
        EXPECT_FALSE (t.panned);
        const float side = shape == 0 ? 1.0f : std::sqrt (2.0f);
        for (size_t j = 0; j < 15; ++j)
            EXPECT_NEAR (t.leftGain[j] / t.rightGain[j], 1.0f, 1.0e-6f);
        EXPECT_NEAR (t.leftGain[1] / side, t.leftGain[2] / side, 1.0e-6f);
    }
}
} // namespace
} // namespace tolvar
