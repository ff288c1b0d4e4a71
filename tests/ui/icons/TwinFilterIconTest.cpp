/*
 * Checks the filter icon in three layers: the effect's own resonance and loudness functions, the
 * decibel model built on them, and the curves the icon finally shows. filterDb turns a frequency
 * and a Filter into decibels, and heightOf turns decibels into a height, so a curve can be
 * predicted point by point and compared. The last tests change parameters on a rig and advance the
 * icon to see the curves and the second filter's fade follow.
 */
#include "effects/TwinFilterKernel.h"
#include "icons/IconPictures.h"
#include "support/IconRig.h"
#include "ui/icons/TwinFilterIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::IconRig;
using Filter = TwinFilterIcon::Filter;

// The frequency of curve point i, spaced evenly in pitch: point 0 is 20 Hz, point 48 about 632 Hz
// and point 96 is 20 kHz.
float gridHz (int i) { return 20.0f * std::pow (1000.0f, (float) i / 96.0f); }

TEST (TwinFilterIcon, ResonanceReachesQThroughTheEffectsTable)
{
    // Table entries lie 0.05 of resonance apart. The tolerance grows with the entry, because Q
    // runs from 0.72 to 9792 and one absolute limit could not suit both ends.
    for (size_t k = 0; k < twinfilter::qTable.size(); ++k)
        EXPECT_NEAR (twinfilter::resonanceToQ (0.05f * (float) k), twinfilter::qTable[k], 1e-4f * twinfilter::qTable[k]) << k;
    EXPECT_NEAR (twinfilter::resonanceToQ (0.025f), std::sqrt (0.72f * 0.9f), 1e-5f);   // geometric between neighbours
    EXPECT_NEAR (twinfilter::resonanceToQ (1.0f), 9792.0f, 0.5f);
    // Resonance below 0 is held at the first entry.
    EXPECT_FLOAT_EQ (twinfilter::resonanceToQ (-1.0f), 0.72f);
}

TEST (TwinFilterIcon, DrawingModelAtItsLandmarks)
{
    struct Case
    {
        const char* what;
        Filter filter;
        float hz, db, tolerance;
    };
    const float trim072 = -0.35f;   // Q 0.72: no resonance loudness, the fixed trim alone
    // A Filter lists corner, Q, shape (0 low pass, 1 band pass, 2 high pass, 3 band reject),
    // poles, gain in dB and whether it is drawn alone. The slope term is the frequency ratio to
    // the power of twice the poles: two octaves at 2 poles give 4^4 = 256, about -24.1 dB, and one
    // octave at 8 poles gives 2^16 = 65536, about -48.2 dB. The last row adds the 3 dB lost at the
    // corner to a peak of Q / sqrt(1 - 1 / (4 Q^2)), about 20 dB for Q 10.
    const std::vector<Case> cases {
        { "2-pole low pass well below its corner", { 1000.0f, 0.72f, 0, 2, 0.0f, false }, 20.0f, trim072, 0.01f },
        { "and two octaves above it", { 1000.0f, 0.72f, 0, 2, 0.0f, false }, 4000.0f, -10.0f * std::log10 (256.0f + 1.0f) + trim072, 0.01f },
        { "8 poles fall four times as fast", { 1000.0f, 0.72f, 0, 8, 0.0f, false }, 2000.0f, -10.0f * std::log10 (65536.0f + 1.0f) + trim072, 0.01f },
        { "high pass mirrors it", { 1000.0f, 0.72f, 2, 2, 0.0f, false }, 250.0f, -10.0f * std::log10 (256.0f + 1.0f) + trim072, 0.01f },
        { "a band pass peaks at its corner", { 1000.0f, 5.0f, 1, 2, 0.0f, false }, 1000.0f, twinfilter::loudnessTrimDb (5.0f, 1), 1e-4f },
        { "a band reject sinks there", { 1000.0f, 0.72f, 3, 2, 0.0f, false }, 1000.0f, -120.0f - 0.15f, 0.01f },
        { "with four poles twice as deep in dB", { 1000.0f, 0.72f, 3, 4, 0.0f, false }, 1000.0f, -240.0f - 0.15f, 0.01f },
        { "drawn alone a band reject keeps its floor", { 1000.0f, 0.72f, 3, 2, 0.0f, true }, 1000.0f, 20.0f * std::log10 (0.045f + 1e-6f), 0.01f },
        { "the gain adds", { 1000.0f, 0.72f, 0, 2, 6.0f, false }, 20.0f, 6.0f + trim072, 0.01f },
        { "a resonant peak rises by the peak of Q", { 1000.0f, 10.0f, 0, 2, 0.0f, false }, 1000.0f,
          -10.0f * std::log10 (2.0f) + 20.0f * std::log10 (10.0f / std::sqrt (1.0f - 1.0f / 400.0f)) + twinfilter::loudnessTrimDb (10.0f, 1), 1e-3f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (TwinFilterIcon::filterDb (c.hz, c.filter), c.db, c.tolerance) << c.what;

    // The trim is the effect's: Q 9792 counts as 153, and four poles or more add the cascade's -2.9 dB.
    EXPECT_FLOAT_EQ (twinfilter::loudnessTrimDb (9792.0f, 2) - twinfilter::loudnessTrimDb (9792.0f, 1), -2.9f);
    EXPECT_FLOAT_EQ (twinfilter::loudnessTrimDb (9792.0f, 1), twinfilter::loudnessTrimDb (153.0f, 1));
}

TEST (TwinFilterIcon, CurvesFollowTheParametersAndTheEnvelope)
{
    IconRig rig (pid::TwinFilter);
    rig.set ("freq1", 0.4f);
    rig.set ("res1", 0.6f);
    rig.set ("shape1", 1.0f);
    rig.set ("poles1", 2.0f);   // 6 poles
    rig.set ("levelMod1", 12.0f);
    rig.readouts().set (0, 0.5f);
    auto icon = rig.make();
    auto& twin = dynamic_cast<TwinFilterIcon&> (*icon);
    // The knob value 0.4 gives 19.75 * 1000^0.4, about 313 Hz. The level modulation of 12 dB times
    // an envelope of 0.5 adds 6 dB, and the last field is true because filter 2 is off.
    const Filter expected { 19.75f * std::pow (1000.0f, 0.4f), twinfilter::resonanceToQ (0.6f), 1, 6, 6.0f, true };
    for (int i = 0; i < 97; i += 12)
        EXPECT_NEAR (twin.shownCurve (0)[(size_t) i], TwinFilterIcon::heightOf (TwinFilterIcon::filterDb (gridHz (i), expected)), 1e-6f) << i;
    // The curves were already right when the icon was made, so with nothing changed there is no
    // repaint to ask for.
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));

    // With every parameter absent: a 2-pole low pass at 19.75 Hz, about 3.5 dB down at 20 Hz.
    auto bare = rig.makeFor (9);
    const auto& curve = dynamic_cast<TwinFilterIcon&> (*bare).shownCurve (0);
    // At 20 Hz the ratio is 20 / 19.75, which costs about 3.1 dB, and the fixed trim takes another
    // 0.35.
    EXPECT_NEAR (curve[0], TwinFilterIcon::heightOf (-3.5f), 0.002f);
    EXPECT_FLOAT_EQ (curve[96], 0.95f);
}

TEST (TwinFilterIcon, FilterTwoFadesInAndTakesTheFloorAwayFromFilterOne)
{
    IconRig rig (pid::TwinFilter);
    rig.set ("shape1", 2.0f);   // high pass at the default corner
    auto icon = rig.make();
    auto& twin = dynamic_cast<TwinFilterIcon&> (*icon);
    // Far below its corner a high pass drawn alone stops at the floor of 0.045, about -26.9 dB,
    // instead of falling on.
    EXPECT_NEAR (twin.shownCurve (0)[0], TwinFilterIcon::heightOf (20.0f * std::log10 (0.045f)), 0.005f);
    EXPECT_EQ (twin.secondCurveFade(), 0.0f);

    rig.set ("filter2", 1.0f);
    // The fade is linear over 0.16 s: 0.04 s gives a quarter, and the next 0.12 s completes it.
    // Once it is complete, a further frame reports no change.
    ASSERT_TRUE (icon->advance (0.04f));
    EXPECT_NEAR (twin.secondCurveFade(), 0.25f, 1e-6f);
    ASSERT_TRUE (icon->advance (0.12f));
    EXPECT_NEAR (twin.secondCurveFade(), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ (twin.shownCurve (0)[0], 0.95f);   // no floor: far below -48 dB
    EXPECT_FALSE (icon->advance (0.04f));

    // Fading out runs at the same rate, so 0.08 s brings the curve back to half.
    rig.set ("filter2", 0.0f);
    ASSERT_TRUE (icon->advance (0.08f));
    EXPECT_NEAR (twin.secondCurveFade(), 0.5f, 1e-6f);
}
} // namespace
} // namespace tolvar::ui
