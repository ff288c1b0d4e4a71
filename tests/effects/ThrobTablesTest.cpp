/*
 * Holds lookup tables to a sparse set of known points instead of a full copy of their contents.
 * Each row of points is written as text, parsed into floats and compared exactly with the entries
 * it names; a shared monotone check then limits the entries in between, so a bump between two
 * correct points fails as well. The periodic shapes are checked round their wrap, while the curves
 * are checked out to both ends, beyond which a lookup must hold the end value, and for their slope
 * through zero.
 */
#include "effects/ThrobTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace tolvar
{
namespace
{
// Reading stops at the end of the text or at the first token that is not a number, so a malformed
// entry gives a short list rather than an error. The callers therefore assert the count, 32 or 14,
// before they index.
std::vector<float> valuesOf (const char* text)
{
    std::vector<float> values;
    std::istringstream in (text);
    for (float v; in >> v;)
        values.push_back (v);
    return values;
}

// Between two given points a row only moves from one to the other: never past either end, and in
// one direction.
void expectMonotoneBetween (const float* row, int from, int to, const char* what)
{
    // Equal end points ask for a flat stretch: the direction product below is then 0 whatever the
    // row does, and the two bounds alone hold the entries to within 1e-6 of that value.
    const float a = row[from], b = row[to];
    for (int k = from; k < to; ++k)
    {
        EXPECT_GE (row[k + 1], std::min (a, b) - 1.0e-6f) << what << ", entry " << k + 1;
        EXPECT_LE (row[k + 1], std::max (a, b) + 1.0e-6f) << what << ", entry " << k + 1;
        // A step must have the sign of the whole stretch or be zero. Falling from 0.79 to 0.33, b
        // - a is -0.46, so a step of -0.05 gives +0.023 and passes, while one of +0.01 gives
        // -0.0046 and fails. The tiny negative allowance is for rounding.
        EXPECT_GE ((row[k + 1] - row[k]) * (b - a), -1.0e-9f) << what << ", entry " << k + 1;
    }
}

TEST (ThrobTables, ShapesPassEveryEighthEntryAndMoveOnlyWhereTheirPointsDo)
{
    struct Row { int shape; const char* points; };
    const Row rows[] = {
        { 0, "0.00 0.21 0.67 0.98 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 0.79 0.33 0.02 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00" },
        { 1, "0.24 0.48 0.96 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 0.99 0.71 0.50 0.35 0.24 0.17 0.11 0.07 0.05 0.03 0.02 0.01 0.00 0.02 0.05 0.11" },
        { 2, "0.00 0.14 0.50 0.85 1.00 1.00 1.00 1.00 1.00 0.85 0.50 0.15 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00" },
        { 3, "0.00 0.03 0.10 0.32 0.93 1.00 1.00 1.00 0.98 0.37 0.12 0.03 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00" },
        { 4, "0.01 0.04 0.07 0.11 0.14 0.18 0.22 0.25 0.29 0.32 0.36 0.40 0.43 0.47 0.50 0.54 0.57 0.61 0.65 0.68 0.72 0.75 0.79 0.83 0.86 0.90 0.93 0.97 0.99 0.75 0.50 0.25" },
        { 5, "0.01 0.24 0.50 0.75 0.99 0.97 0.93 0.90 0.86 0.83 0.79 0.75 0.72 0.68 0.65 0.61 0.58 0.54 0.50 0.47 0.43 0.40 0.36 0.32 0.29 0.25 0.22 0.18 0.14 0.11 0.07 0.04" },
        { 6, "0.15 0.23 0.38 0.55 0.70 0.80 0.83 0.84 0.86 0.88 0.88 0.85 0.79 0.72 0.65 0.60 0.58 0.58 0.61 0.70 0.82 0.93 0.99 1.00 0.99 0.98 0.97 0.87 0.67 0.45 0.25 0.14" },
        { 7, "0.28 0.28 0.28 0.29 0.32 0.37 0.42 0.49 0.58 0.71 0.85 0.97 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 0.99 0.96 0.88 0.76 0.64 0.53 0.45 0.38 0.32 0.29 0.28 0.28" },
        { 8, "0.11 0.12 0.16 0.21 0.29 0.38 0.48 0.58 0.68 0.78 0.86 0.93 0.97 1.00 1.00 0.98 0.95 0.91 0.85 0.78 0.70 0.62 0.54 0.45 0.38 0.30 0.24 0.18 0.14 0.12 0.11 0.11" },
        { 9, "0.02 0.02 0.05 0.14 0.28 0.44 0.61 0.76 0.88 0.95 0.96 0.98 0.99 1.00 0.99 0.99 0.96 0.94 0.92 0.86 0.75 0.58 0.41 0.24 0.11 0.03 0.02 0.04 0.04 0.03 0.03 0.02" },
        { 10, "0.10 0.12 0.20 0.34 0.52 0.70 0.86 0.96 1.00 0.99 0.98 0.95 0.92 0.88 0.86 0.84 0.83 0.82 0.80 0.77 0.72 0.67 0.61 0.54 0.47 0.39 0.33 0.26 0.21 0.16 0.13 0.11" },
        { 11, "0.38 0.38 0.38 0.41 0.45 0.52 0.59 0.67 0.75 0.83 0.90 0.95 0.99 1.00 1.00 1.00 0.99 0.97 0.94 0.90 0.86 0.81 0.76 0.70 0.65 0.59 0.54 0.50 0.46 0.42 0.40 0.39" },
        { 12, "0.00 0.01 0.04 0.08 0.15 0.22 0.31 0.40 0.50 0.60 0.69 0.78 0.85 0.92 0.96 0.99 1.00 0.99 0.96 0.92 0.85 0.78 0.69 0.60 0.50 0.40 0.31 0.22 0.15 0.08 0.04 0.01" },
        { 13, "0.00 0.06 0.12 0.19 0.25 0.31 0.38 0.44 0.50 0.56 0.63 0.69 0.75 0.82 0.88 0.94 1.00 0.94 0.88 0.82 0.75 0.69 0.63 0.57 0.50 0.44 0.38 0.32 0.25 0.19 0.13 0.06" },
        { 14, "0.54 0.03 0.06 0.09 0.12 0.16 0.19 0.22 0.25 0.28 0.31 0.35 0.38 0.41 0.44 0.47 0.50 0.54 0.57 0.60 0.63 0.66 0.69 0.73 0.76 0.79 0.82 0.85 0.88 0.92 0.95 0.98" },
        { 15, "0.42 0.98 0.94 0.91 0.88 0.85 0.82 0.79 0.75 0.72 0.69 0.66 0.63 0.60 0.57 0.53 0.50 0.47 0.44 0.41 0.38 0.35 0.31 0.28 0.25 0.22 0.19 0.16 0.13 0.09 0.06 0.03" },
        { 16, "0.00 0.12 0.24 0.37 0.49 0.62 0.75 0.87 0.99 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 0.88 0.75 0.63 0.50 0.38 0.25 0.13 0.01 0.00 0.00 0.00 0.00 0.00 0.00 0.00" },
        { 17, "0.41 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 0.62 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00" },
    };
    for (const auto& r : rows)
    {
        // Adds the shape number to failures from the monotone helper, which is only told the word
        // "shape".
        SCOPED_TRACE (r.shape);
        const auto points = valuesOf (r.points);
        ASSERT_EQ (points.size(), 32u);
        const float* row = throb::shapes[r.shape];
        // Point k is entry 8k, so the second point of shape 0, 0.21, is entry 8. The comparison
        // has no tolerance: the entry must be the very float that the two-decimal text parses to.
        for (size_t k = 0; k < 32; ++k)
            EXPECT_EQ (row[8 * k], points[k]) << "shape " << r.shape << ", point " << k;

        // One period on, so the last stretch runs from entry 248 into entry 0.
        float period[257];
        // Entry 256 repeats entry 0, which lets the last pass, 248 to 256, check the wrap with the
        // same helper. In shape 14 that stretch falls from 0.98 to 0.54, and entries 0 to 8 carry
        // the fall on to 0.03.
        std::copy_n (row, 256, period);
        period[256] = row[0];
        for (int k = 0; k < 32; ++k)
            expectMonotoneBetween (period, 8 * k, 8 * k + 8, "shape");
    }
}

// The slope at entry 512 of the cubic the row is on each side: a cubic through four entries has the
// derivative (-11 y0 + 18 y1 - 9 y2 + 2 y3) / 6 at its first one.
double slopeAtZero (const float* row, int direction)
{
    // Counts k outwards from the centre, so direction -1 reads entries 512, 511, 510 and 509 and
    // one formula serves both sides.
    const auto y = [&] (int k) { return static_cast<double> (row[512 + direction * k]); };
    // Counting outwards flips the sign of the slope on the left, which the leading factor undoes.
    // The factor 64 turns a change per entry into one per unit of input: a line with y(k) = k / 64
    // gives (6 / 64) / 6 * 64 = 1.
    return direction * (-11.0 * y (0) + 18.0 * y (1) - 9.0 * y (2) + 2.0 * y (3)) / 6.0 * 64.0;
}

TEST (ThrobTables, CurvesPassTheirPointsAndZeroWithUnitSlopeMonotoneAndSaturating)
{
    // Zero has no column in the text rows; it is checked on its own as exactly 0.
    const double at[] = { -8, -4, -2, -1, -0.5, -0.25, -0.125, 0.125, 0.25, 0.5, 1, 2, 4, 8 };
    struct Row { const char* name; const float* curve; const char* points; };
    const Row rows[] = {
        { "Clean", throb::tremCurves[0], "-0.71 -0.71 -0.71 -0.61 -0.40 -0.23 -0.12 0.13 0.26 0.49 0.79 0.95 0.99 1.00" },
        { "Fat", throb::tremCurves[1], "-1.43 -1.35 -1.13 -0.79 -0.46 -0.24 -0.12 0.12 0.25 0.47 0.81 1.16 1.37 1.45" },
        { "Squash", throb::tremCurves[2], "-1.01 -1.01 -0.99 -0.82 -0.49 -0.25 -0.12 0.13 0.25 0.49 0.83 0.99 1.01 1.01" },
        { "Dirt", throb::tremCurves[3], "-0.73 -0.72 -0.68 -0.57 -0.40 -0.23 -0.12 0.12 0.23 0.41 0.58 0.69 0.73 0.74" },
        { "Crunch", throb::tremCurves[4], "-0.43 -0.43 -0.42 -0.40 -0.32 -0.21 -0.12 0.12 0.23 0.35 0.42 0.44 0.44 0.44" },
        { "Shred", throb::tremCurves[5], "-0.28 -0.28 -0.28 -0.28 -0.27 -0.19 -0.11 0.14 0.30 0.68 1.57 3.06 4.25 4.65" },
        { "Pump", throb::tremCurves[6], "-0.10 -0.10 -0.10 -0.10 -0.10 -0.10 -0.09 0.09 0.10 0.10 0.10 0.10 0.10 0.10" },
        { "Op-Amp", throb::tremCurves[7], "-7.89 -4.00 -2.00 -1.00 -0.50 -0.25 -0.13 0.12 0.25 0.50 1.00 2.00 4.00 7.89" },
        { "phaser Fat", throb::curves[1], "-1.32 -1.24 -1.05 -0.75 -0.45 -0.24 -0.12 0.12 0.24 0.46 0.78 1.09 1.28 1.34" },
        { "phaser Squash", throb::curves[2], "-2.04 -1.80 -1.37 -0.86 -0.47 -0.25 -0.12 0.12 0.25 0.48 0.88 1.40 1.85 2.08" },
    };
    for (const auto& r : rows)
    {
        const auto points = valuesOf (r.points);
        ASSERT_EQ (points.size(), 14u);
        std::vector<int> knots;
        for (size_t i = 0; i < 14; ++i)
        {
            // Input x sits at entry 64x + 512, so -8 is entry 0, -0.125 is 504 and 8 is 1024. A
            // curve therefore needs at least 1025 entries.
            const int k = static_cast<int> (std::lround (64.0 * at[i] + 512.0));
            EXPECT_EQ (r.curve[k], points[i]) << r.name << " at " << at[i];
            knots.push_back (k);
        }
        // Position 7 lies between entries 504 and 520, which keeps the knots in rising order, as
        // the pairwise walk below needs.
        knots.insert (knots.begin() + 7, 512);
        EXPECT_EQ (r.curve[512], 0.0f) << r.name;
        // Each side is measured by itself, so a lopsided curve such as Shred, with -0.28 and 4.65
        // at its ends, must still leave zero at the same slope both ways.
        for (const int direction : { -1, 1 })
            EXPECT_NEAR (slopeAtZero (r.curve, direction), 1.0, 0.003) << r.name << ", side " << direction;
        for (size_t i = 0; i + 1 < knots.size(); ++i)
            expectMonotoneBetween (r.curve, knots[i], knots[i + 1], r.name);
        EXPECT_EQ (throb::curveAt (r.curve, 100.0f), points.back()) << r.name;   // holds its end beyond the table
        EXPECT_EQ (throb::curveAt (r.curve, -100.0f), points.front()) << r.name;
    }
    // This compares pointers, not contents: these indices must share one table. Indices 1 and 2
    // are left out because they have curves of their own, checked in the last two rows above.
    for (const int same : { 0, 3, 4, 5, 6, 7 })
        EXPECT_EQ (throb::curves[static_cast<size_t> (same)], throb::tremCurves[same]);
}
} // namespace
} // namespace tolvar
