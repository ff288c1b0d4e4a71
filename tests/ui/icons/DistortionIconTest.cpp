/*
 * Checks the single wave period the distortion icon draws for its modes, drive and cuts.
 * computeWave is called directly to compare pictures with a sine and with one another, and it then
 * supplies the expected wave for icons made by the engine rig. The rig sets a parameter and ticks
 * the engine before the icon reads it, so a set has to come before the advance that should show
 * it.
 */
#include "icons/EngineIconRig.h"
#include "ui/icons/DistortionIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::EngineIconRig;
using Wave = DistortionIcon::Wave;

// Takes the worst single point rather than an average, so one stray sample is enough to fail a
// comparison.
float largestDifference (const Wave& a, const Wave& b)
{
    float d = 0.0f;
    for (size_t n = 0; n < a.size(); ++n)
        d = std::max (d, std::abs (a[n] - b[n]));
    return d;
}

// The modulo makes the closing point, entry 256, exactly equal to entry 0; sin of a rounded two pi
// would miss zero slightly.
Wave sine()
{
    Wave w {};
    for (size_t n = 0; n < w.size(); ++n)
        w[n] = std::sin (juce::MathConstants<float>::twoPi * (float) (n % 256) / 256.0f);
    return w;
}

// How far the second half of the period is from the negated first half.
float asymmetry (const Wave& w)
{
    float d = 0.0f;
    // A wave with mirrored halves has w[n + 128] = -w[n], so each sum is 0. The closing point has
    // no partner and is left out.
    for (size_t n = 0; n < 128; ++n)
        d = std::max (d, std::abs (w[n] + w[n + 128]));
    return d;
}

TEST (DistortionIcon, EveryModeGivesANormalisedClosedPeriodThatStartsLikeTheSine)
{
    // Modes whose shaping keeps the period's two halves mirror images (no bias, no rectifying).
    struct Mode
    {
        int mode;
        bool oddSymmetric;
    };
    // Only the true entries are asserted on; false means that no symmetry is expected, not that
    // its absence is checked.
    const Mode modes[] = {
        { 0, true }, { 1, false }, { 2, true }, { 3, true }, { 4, true }, { 5, false }, { 6, true }, { 7, true }, { 8, false },
        { 9, true }, { 10, true }, { 11, true }, { 12, false }, { 13, false }, { 14, false }, { 15, false }, { 16, false }, { 17, false },
    };
    const auto pure = sine();
    std::vector<Wave> driven;
    for (const auto& m : modes)
    {
        SCOPED_TRACE (m.mode);
        Wave w {};
        DistortionIcon::computeWave (w, m.mode, 0.75f, 0.0f, 20.0f, 20000.0f);
        // The correlation is the sum of products with the sine over one period. An upside-down
        // fundamental would make it negative even though the peak still reads 1.
        float peak = 0.0f, correlation = 0.0f;
        for (size_t n = 0; n < 256; ++n)
        {
            peak = std::max (peak, std::abs (w[n]));
            correlation += w[n] * pure[n];
        }
        EXPECT_NEAR (peak, 1.0f, 1.0e-5f);
        EXPECT_EQ (w[256], w[0]);
        EXPECT_GT (correlation, 0.0f) << "the fundamental is aligned with the input sine";
        EXPECT_GT (largestDifference (w, pure), 0.01f) << "drive shapes the wave";
        if (m.oddSymmetric)
        {
            EXPECT_LT (asymmetry (w), 0.01f);
        }
        // Kept for the pairwise comparison below, where 18 waves give 18 * 17 / 2 = 153 pairs.
        driven.push_back (w);
    }
    // Eighteen different pictures.
    for (size_t a = 0; a < driven.size(); ++a)
        for (size_t b = 0; b < a; ++b)
            EXPECT_GT (largestDifference (driven[a], driven[b]), 0.01f) << a << " and " << b;

    // No drive: the voicings leave only the clean tone, the soft drive modes nearly so.
    for (int mode : { 12, 13, 14, 15, 16, 17 })
    {
        Wave w {};
        DistortionIcon::computeWave (w, mode, 0.0f, 0.0f, 20.0f, 20000.0f);
        EXPECT_LT (largestDifference (w, pure), 1.0e-3f) << mode;
    }
    Wave overdrive {};
    DistortionIcon::computeWave (overdrive, 0, 0.0f, 0.0f, 20.0f, 20000.0f);
    // The bound is twenty times looser than for the voicings, as this mode still bends the sine a
    // little at zero drive.
    EXPECT_LT (largestDifference (overdrive, pure), 0.02f);
}

TEST (DistortionIcon, CutsAndOutOfRangeModes)
{
    // The low cut counts only above 20.5 Hz, the high cut only below 19999 Hz.
    Wave a {}, b {};
    DistortionIcon::computeWave (a, 4, 0.8f, 0.0f, 20.0f, 20000.0f);
    // Both values lie in the ignored zones, 20.4 below 20.5 and 19999.5 above 19999, so the waves
    // must be identical and not merely close.
    DistortionIcon::computeWave (b, 4, 0.8f, 0.0f, 20.4f, 19999.5f);
    EXPECT_EQ (a, b);
    DistortionIcon::computeWave (b, 4, 0.8f, 0.0f, 20.0f, 2000.0f);
    EXPECT_GT (largestDifference (a, b), 0.05f) << "a high cut rounds the clipped edges";
    DistortionIcon::computeWave (b, 4, 0.8f, 0.0f, 900.0f, 20000.0f);
    EXPECT_GT (largestDifference (a, b), 0.05f) << "a low cut lowers the drive";
    // Adaptive ignores the low cut.
    DistortionIcon::computeWave (a, 3, 0.8f, 0.0f, 20.0f, 20000.0f);
    DistortionIcon::computeWave (b, 3, 0.8f, 0.0f, 900.0f, 20000.0f);
    EXPECT_EQ (a, b);

    EngineIconRig rig { pid::Distortion };
    const auto prefix = pid::effectPrefix (0, pid::Distortion);
    rig.set (prefix + "mode", 17.0f);
    auto icon = rig.make (pid::Distortion);
    DistortionIcon::computeWave (a, 17, 0.5f, 0.0f, 20.0f, 20000.0f);
    EXPECT_LT (largestDifference (rig.as<DistortionIcon> (icon).shown(), a), 1.0e-6f) << "defaults: drive 50, no tone, open cuts";
}

TEST (DistortionIcon, AModeChangeCrossFadesAndASettledIconRestsWithoutRecomputing)
{
    EngineIconRig rig { pid::Distortion };
    const auto prefix = pid::effectPrefix (0, pid::Distortion);
    auto icon = rig.make (pid::Distortion);
    // A reference that follows the icon through its frames, whereas the copy taken below keeps the
    // starting wave.
    const auto& shown = rig.as<DistortionIcon> (icon).shown();
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    const auto before = shown;

    rig.set (prefix + "mode", 4.0f);
    EXPECT_TRUE (icon->advance (0.08f));
    Wave target {};
    DistortionIcon::computeWave (target, 4, 0.5f, 0.0f, 20.0f, 20000.0f);
    // Half of the 160 ms fade has passed, where old and new wave weigh the same.
    for (size_t n = 0; n < shown.size(); n += 16)
        EXPECT_NEAR (shown[n], 0.5f * (before[n] + target[n]), 1.0e-5f) << n;
    // The remaining 0.08 s takes four frames of 0.02 s; the fifth reports no change and is not
    // counted.
    EXPECT_EQ (EngineIconRig::settle (*icon, 0.02f), 4);
    EXPECT_LT (largestDifference (shown, target), 1.0e-6f);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
}
} // namespace
} // namespace tolvar::ui
