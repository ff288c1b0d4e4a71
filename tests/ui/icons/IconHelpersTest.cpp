/*
 * Checks the drawing and smoothing helpers that icons are built from. The numeric tests compare
 * exact states, path points and smoothed values with figures worked out by hand. The picture tests
 * paint into a cleared transparent image and then read single pixels, so alpha 0 means that
 * nothing was painted there. Each Graphics lives in an inner scope and is gone before the pixels
 * are read.
 */
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/EqCurve.h"
#include "ui/icons/ModIcons.h"
#include "ui/icons/SpectralIcons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tolvar::ui
{
namespace
{
TEST (SpectralIconRandom, ValuesFromTheDefaultSeedAndFromACopy)
{
    struct Step
    {
        std::uint32_t state;
        float value;
    };
    // Each value is the state after the draw divided by 2 to the power 32: 0x42d0d7c4 is
    // 1120982980, and 1120982980 / 4294967296 = 0.2609991.
    const Step expected[] = {
        { 0x42d0d7c4u, 0.2609991431f },
        { 0xe9260053u, 0.9107360840f },
        { 0x3f990996u, 0.2484288812f },
        { 0x60ac33fdu, 0.3776275516f },
    };
    specicon::Random random;
    for (const auto& step : expected)
    {
        const float v = random.next();
        EXPECT_EQ (random.state, step.state);
        EXPECT_FLOAT_EQ (v, step.value);
    }

    // A copy replays the original's numbers; the original is not moved by the copy's draws.
    specicon::Random seeded;
    seeded.state = 0xffffffffu;
    auto copy = seeded;
    std::vector<float> fromCopy;
    for (int i = 0; i < 64; ++i)
        fromCopy.push_back (copy.next());
    EXPECT_EQ (seeded.state, 0xffffffffu);
    for (int i = 0; i < 64; ++i)
    {
        const float v = seeded.next();
        EXPECT_EQ (v, fromCopy[(size_t) i]);
        EXPECT_GE (v, 0.0f);
        // The bound is strict: a float holds 24 bits, so a state of 4294967168 or more rounds up
        // to 2 to the power 32, and a plain division would then give exactly 1.
        EXPECT_LT (v, 1.0f);
    }
}

float halfScale (float dB) noexcept
{
    return 0.5f - dB / 40.0f;
}

TEST (EqCurvePainter, PointsSitOnTheNinetySevenPointGrid)
{
    eqcurve::Curve curve {};
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = (float) i * 0.25f - 12.0f;   // a ramp, so every height differs
    const juce::Rectangle<float> area { 10.0f, 20.0f, 200.0f, 100.0f };
    const auto path = eqcurve::path (area, curve, halfScale);

    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
    {
        // The path must be one unbroken run of straight lines: only the first element, met while
        // points is still empty, may start a subpath.
        ASSERT_TRUE (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo);
        EXPECT_EQ (it.elementType == juce::Path::Iterator::startNewSubPath, points.empty());
        points.emplace_back (it.x1, it.y1);
    }
    // An ASSERT, because the rows below index up to 96 and would read past the end of a shorter
    // list.
    ASSERT_EQ (points.size(), 97u);

    struct Row
    {
        int i;
        float x, y;
    };
    // x = 10 + 200 * (0.05 + 0.9 i / 96); y = 20 + 100 * (0.5 - (i / 4 - 12) / 40).
    const Row rows[] = {
        { 0, 20.0f, 100.0f },
        { 1, 21.875f, 99.375f },
        { 32, 80.0f, 80.0f },
        { 48, 110.0f, 70.0f },
        { 64, 140.0f, 60.0f },
        { 95, 198.125f, 40.625f },
        { 96, 200.0f, 40.0f },
    };
    // Row 32 holds 32 * 0.25 - 12 = -4 dB, which halfScale turns into 0.6, so y = 20 + 60 = 80; x
    // = 10 + 200 * 0.35 = 80.
    for (const auto& row : rows)
    {
        EXPECT_NEAR (points[(size_t) row.i].x, row.x, 1.0e-3f) << row.i;
        EXPECT_NEAR (points[(size_t) row.i].y, row.y, 1.0e-3f) << row.i;
    }
}

TEST (EqCurvePainter, FillsUnderTheCurveOnlyAboveEightyUnits)
{
    // All zeros is 0 dB everywhere, so halfScale puts the line at half the height.
    eqcurve::Curve flat {};
    for (float height : { 80.0f, 81.0f })
    {
        juce::Image image (juce::Image::ARGB, 200, 100, true);
        {
            juce::Graphics g (image);
            eqcurve::paint (g, { 0.0f, 0.0f, 200.0f, height }, juce::Colours::white, flat, halfScale);
        }
        const float lineY = 0.5f * height;
        EXPECT_GT (image.getPixelAt (100, juce::roundToInt (lineY)).getAlpha(), 200) << height;
        // Eight pixels below the line is clear of the stroke, so any alpha here comes from the
        // fill.
        const int under = image.getPixelAt (100, juce::roundToInt (lineY + 8.0f)).getAlpha();
        if (height > 80.0f)
            EXPECT_GT (under, 20) << "0.22 of the alpha fading to 0 at the bottom";
        else
            EXPECT_EQ (under, 0);
        // The curve starts 5% in, at x = 10 of 200, so the fill must not reach x = 3.
        EXPECT_EQ (image.getPixelAt (3, juce::roundToInt (lineY + 8.0f)).getAlpha(), 0) << "left of the curve";
    }
}

TEST (IconSegments, AZeroLengthSegmentDrawsARoundDotInBothNamespaces)
{
    for (int which = 0; which < 2; ++which)
    {
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        {
            juce::Graphics g (image);
            const juce::Point<float> centre { 10.0f, 10.0f };
            // Each namespace has its own segment function; a failure message shows 0 for modicon
            // and 1 for specicon.
            if (which == 0)
                modicon::segment (g, centre, centre, juce::Colours::white, 6.0f);
            else
                specicon::segment (g, centre, centre, juce::Colours::white, 6.0f);
        }
        EXPECT_GT (image.getPixelAt (10, 10).getAlpha(), 200) << which;
        EXPECT_GT (image.getPixelAt (10, 8).getAlpha(), 100) << which;
        EXPECT_EQ (image.getPixelAt (14, 14).getAlpha(), 0) << which << ": round, not square";
        EXPECT_EQ (image.getPixelAt (10, 15).getAlpha(), 0) << which;
    }
}

// A smoothed value that a bad reading left at NaN or an infinity lands on the next sane target: it
// stayed there, and the icon kept a broken picture and repainted every frame until it was made again.
TEST (IconSmoothing, AValueLeftAtNaNOrAnInfinityLandsOnTheNextTarget)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        // A plain step of value + k * (target - value) cannot recover: NaN stays NaN, and an
        // infinity becomes infinity minus infinity, which is NaN.
        float value = bad;
        EXPECT_TRUE (dyn::approach (value, 0.5f, 0.2f, 0.001f)) << bad;
        // The result is left unchecked, so landing may take one call or two; the call after that
        // must report no change.
        dyn::approach (value, 0.5f, 0.2f, 0.001f);
        EXPECT_EQ (value, 0.5f) << bad;
        EXPECT_FALSE (dyn::approach (value, 0.5f, 0.2f, 0.001f)) << bad;

        // A bad target leaves a sane value where it was; a bad visibility lands on its target.
        EXPECT_FALSE (dyn::approach (value, bad, 0.2f, 0.001f)) << bad;
        EXPECT_EQ (value, 0.5f) << bad;
        float visibility = bad;
        // One frame has to be enough here, as the exact value is checked right after a single
        // call.
        EXPECT_TRUE (dyn::fade (visibility, 1.0f, 1.0f / 60.0f)) << bad;
        EXPECT_EQ (visibility, 1.0f) << bad;
    }
}
} // namespace
} // namespace tolvar::ui
