#include "dsp/TwoPoleGlide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tolvar::dsp
{
namespace
{
// The path of one lane over n samples, with the target changed at the given samples.
std::vector<float> pathOf (TwoPoleGlide<2>& glide, int n, const std::vector<std::pair<int, float>>& changes)
{
    std::vector<float> path;
    size_t next = 0;
    for (int i = 0; i < n; ++i)
    {
        if (next < changes.size() && changes[next].first == i)
            glide.setTarget ({ changes[next++].second, 0.0f });
        glide.next();
        path.push_back (glide.values()[0]);
    }
    return path;
}

TEST (TwoPoleGlide, TargetStepsBendThePathWithoutACornerAndItLandsExactly)
{
    TwoPoleGlide<2> glide;
    glide.setTime (0.001, 48000.0);   // 48 samples a stage
    glide.setCurrentAndTarget ({ 0.0f, 0.0f });
    // Steps once a block, as modulation leaves them, one of them back the other way.
    const auto path = pathOf (glide, 2000, { { 0, 1.0f }, { 64, 1.5f }, { 128, 0.5f } });
    float largestTurn = 0.0f, largestStep = 0.0f;
    for (size_t i = 2; i < path.size(); ++i)
    {
        largestTurn = std::fmax (largestTurn, std::abs (path[i] - 2.0f * path[i - 1] + path[i - 2]));
        largestStep = std::fmax (largestStep, std::abs (path[i] - path[i - 1]));
    }
    // A straight ramp turns by its whole step at a change; this path by a small share of its own.
    EXPECT_LT (largestTurn, 0.1f * largestStep);
    // Between the targets it has had, never past them.
    for (const float v : path)
    {
        EXPECT_GE (v, 0.0f);
        EXPECT_LE (v, 1.5f);
    }
    EXPECT_FALSE (glide.isGliding());
    EXPECT_EQ (path.back(), 0.5f);
    EXPECT_EQ (glide.values()[1], 0.0f);
}

TEST (TwoPoleGlide, AGlideWithNoTimeAndASameTargetChangeNothingMoving)
{
    TwoPoleGlide<2> untimed;
    untimed.setTarget ({ 2.0f, 3.0f });
    EXPECT_FALSE (untimed.isGliding());
    EXPECT_EQ (untimed.values()[1], 3.0f);

    TwoPoleGlide<2> glide;
    glide.setTime (0.001, 48000.0);
    glide.setCurrentAndTarget ({ 1.0f, 1.0f });
    glide.setTarget ({ 1.0f, 1.0f });
    EXPECT_FALSE (glide.isGliding());
    glide.setTarget ({ 2.0f, 1.0f });
    for (int i = 0; i < 100; ++i)
        glide.next();
    const float midway = glide.values()[0];
    // Setting the target it already has does not restart the count to landing.
    glide.setTarget ({ 2.0f, 1.0f });
    int left = 0;
    while (glide.isGliding())
    {
        glide.next();
        ++left;
    }
    EXPECT_GT (midway, 1.0f);
    EXPECT_EQ (left, 25 * 48 - 100);
}
} // namespace
} // namespace tolvar::dsp
