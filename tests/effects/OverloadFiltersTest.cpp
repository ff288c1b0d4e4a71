/*
 * Checks the overload's filters through their designed coefficients. The helpers evaluate each
 * biquad's transfer function and add up the decibels of the chain, and the tests compare those
 * levels with table rows at probe frequencies. Wherever a FilterSections appears, update comes
 * first, because that call designs the sections for a sample rate and reports whether it did so.
 * The last test sends an impulse through before and after instead, to see it die away.
 */
#include "effects/OverloadFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace tolvar::overload
{
namespace
{
// Puts z^-1 on the unit circle at the angle -2 pi hz / sampleRate and divides numerator by
// denominator there; a0 counts as 1, so the coefficients must be normalised. At a quarter of the
// sample rate z1 is -i and z2 is -1. The sums run in double because their terms can nearly cancel
// at low frequencies.
double sectionDb (const dsp::BiquadCoefficients<float>& c, double hz, double sampleRate)
{
    const auto z1 = std::polar (1.0, -2.0 * 3.141592653589793 * hz / sampleRate), z2 = z1 * z1;
    const auto d = [] (float v) { return static_cast<double> (v); };
    return 20.0 * std::log10 (std::abs ((d (c.b0) + d (c.b1) * z1 + d (c.b2) * z2) / (1.0 + d (c.a1) * z1 + d (c.a2) * z2)));
}

// Gains of sections in series multiply, so their decibels add.
double chainDb (const FilterSections& f, double hz, double sampleRate)
{
    double db = 0.0;
    for (int s = 0; s < FilterSections::numSections; ++s)
        db += sectionDb (f.coefficients (s), hz, sampleRate);
    return db;
}

// Compares exactly: the section has to be the identity, not merely flat within rounding.
bool isPassThrough (const dsp::BiquadCoefficients<float>& c)
{
    return c.b0 == 1.0f && c.b1 == 0.0f && c.b2 == 0.0f && c.a1 == 0.0f && c.a2 == 0.0f;
}

TEST (OverloadRowAt, InterpolatesFrequenciesGeometricallyAndGainsLinearly)
{
    // Tone 0.52 lies past the stored 0.5 row, whose successor is the 0.45 row; the first row whose
    // next position is not below 0.52 is the 0.45 row, so 0.52 blends 0.45 and 0.55 at 0.7.
    const auto row = rowAt (toneTable, 0.52f, { true, false, true, false });
    // Frequencies blend in the logarithm: 147.591 and 493.175 Hz at 0.7 give about 343 Hz, where a
    // linear blend would give about 390 Hz. Column 1 is flagged false and blends linearly, to
    // about 0.052.
    EXPECT_NEAR (row[0], std::exp (std::log (147.591) + 0.7 * (std::log (493.175) - std::log (147.591))), 1e-2);
    EXPECT_NEAR (row[1], 1.16346 + 0.7 * (-0.424792 - 1.16346), 1e-5);
    EXPECT_NEAR (row[2], std::exp (std::log (1029.37) + 0.7 * (std::log (2154.01) - std::log (1029.37))), 1e-1);

    struct Case { float x; float hz; };
    for (const auto& [x, hz] : { Case { -1.0f, 20.0f }, Case { 0.05f, 24.5769f }, Case { 2.0f, 996.371f } })
        EXPECT_NEAR (rowAt (lowcutTable, x, { true, true, false })[0], hz, 1e-3) << x;
}

TEST (OverloadFilters, DefaultsAreFlatAtEveryRate)
{
    for (const double sr : { 44100.0, 48000.0 })
    {
        FilterSections f;
        // A fresh object has no earlier controls to match, so the first update designs even though
        // it is not forced.
        ASSERT_TRUE (f.update ({}, sr, false));
        EXPECT_TRUE (isPassThrough (f.coefficients (0)));
        for (const double hz : { 20.0, 150.0, 1000.0, 5000.0, 18000.0 })
            EXPECT_NEAR (chainDb (f, hz, sr), 0.0, 1e-3) << hz << " Hz at " << sr;

        FilterControls steep;
        steep.steep = 1.0f;
        f.update (steep, sr, false);
        for (int s = 3; s < FilterSections::numSections; ++s)
            EXPECT_TRUE (isPassThrough (f.coefficients (s))) << s;
        EXPECT_NEAR (chainDb (f, 10000.0, sr), 0.0, 1e-3);
    }

    // Above 53,111 Hz the steep sections become low-passes at 23,900 Hz.
    FilterSections f;
    FilterControls steep;
    steep.steep = 1.0f;
    f.update (steep, 96000.0, false);
    EXPECT_FALSE (isPassThrough (f.coefficients (3)));
    EXPECT_NEAR (chainDb (f, 1000.0, 96000.0), 0.0, 0.01);
    EXPECT_LT (chainDb (f, 40000.0, 96000.0), -20.0);
}

TEST (OverloadFilters, SectionsFollowTheirTableRows)
{
    const double sr = 48000.0;
    struct Case
    {
        const char* what;
        FilterControls controls;
        double hz, expectedDb, tolerance;
    };
    const Case cases[] = {
        // Float coefficients of a corner this far below the rate round the shelf floor by ~0.2 dB.
        { "low cut 0.5 shelves the lows", { 0.5f, 0, 0.5f, 1, 0 }, 0.5, -33.6054, 0.3 },
        { "low cut passes the highs", { 0.5f, 0, 0.5f, 1, 0 }, 10000.0, 0.0, 0.05 },
        { "thump at 0 is its first row", { 0.0f, 1, 0.5f, 1, 0 }, 1.0, -8.23724, 0.3 },
        { "high cut 0.5 shelves the highs", { 0, 0, 0.5f, 0.5f, 0 }, 23000.0, -14.0816, 0.3 },
        { "high cut passes the lows", { 0, 0, 0.5f, 0.5f, 0 }, 50.0, 0.0, 0.01 },
        { "dark tone lifts the lows", { 0, 0, 0.0f, 1, 0 }, 5.0, 6.15585, 0.05 },
        { "dark tone cuts the highs", { 0, 0, 0.0f, 1, 0 }, 23000.0, -19.173, 0.3 },
    };
    for (const auto& c : cases)
    {
        FilterSections f;
        f.update (c.controls, sr, true);
        EXPECT_NEAR (chainDb (f, c.hz, sr), c.expectedDb, c.tolerance) << c.what;
    }

    // Thump's first row resonates: Q 2.44 lifts the corner above unity.
    FilterSections thump;
    // The probe lies at about 25.5 Hz, just above the corner. The same setting is 8.2 dB down at 1
    // Hz in the cases above, so the response has to rise past unity in between.
    thump.update ({ 0.0f, 1, 0.5f, 1, 0 }, sr, true);
    EXPECT_GT (chainDb (thump, 19.5971 * 1.3, sr), 3.0);

    // Steep at 0.3: three resonant low-passes pull the top far down.
    FilterSections steep;
    steep.update ({ 0, 0, 0.5f, 0.3f, 1 }, sr, true);
    EXPECT_LT (chainDb (steep, 20000.0, sr), -60.0);
}

TEST (OverloadFilters, RedesignOnlyWhenAControlChanges)
{
    // The calls build on one another, since each answer depends on the controls the call before it
    // left behind. Passing true forces a redesign with nothing changed; after that one field moves
    // at a time, the tone by just 0.01.
    FilterSections f;
    FilterControls c { 0.3f, 0, 0.7f, 0.6f, 0 };
    EXPECT_TRUE (f.update (c, 48000.0, false));
    EXPECT_FALSE (f.update (c, 48000.0, false));
    EXPECT_TRUE (f.update (c, 48000.0, true));

    // Thump and steep are part of the key even where the position stays.
    c.thump = 1.0f;
    EXPECT_TRUE (f.update (c, 48000.0, false));
    c.steep = 1.0f;
    EXPECT_TRUE (f.update (c, 48000.0, false));
    c.tone = 0.71f;
    EXPECT_TRUE (f.update (c, 48000.0, false));
}

TEST (OverloadFilters, ExtremeRatesAndPositionsStayFinite)
{
    for (const double sr : { 8000.0, 44100.0, 384000.0 })
        for (const float x : { -5.0f, 0.0f, 0.37f, 1.0f, 7.0f })
            for (const float on : { 0.0f, 1.0f })
            {
                FilterSections f;
                f.update ({ x, on, x, x, on }, sr, true);
                // A recursive filter that turns unstable or takes in a NaN keeps it in its state,
                // so looking at the last of the 4000 outputs is enough. Those samples last half a
                // second at 8 kHz but only about 10 ms at 384 kHz.
                float y = 0.0f;
                for (int i = 0; i < 4000; ++i)
                    y = f.after (0, f.before (0, i == 0 ? 1.0f : 0.0f));
                EXPECT_TRUE (std::isfinite (y)) << sr << " " << x << " " << on;
                EXPECT_LT (std::abs (y), 1e-2f) << sr << " " << x << " " << on;
            }
}
} // namespace
} // namespace tolvar::overload
