#include "ui/icons/ThrobIcon.h"

#include "effects/Throb.h"
#include "effects/ThrobFills.h"
#include "support/IconRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
TEST (ThrobIcon, CyclesShownFollowTheRateWithinTheirLimits)
{
    const std::pair<float, float> cases[] = {
        { 0.05f, 0.6f }, { 0.25f, 0.8002f }, { 1.0f, 1.3f }, { 2.0f, 1.6569f }, { 16.0f, 3.4307f }, { 64.0f, 4.0f },
        { 0.0f, 1.6569f }, { -3.0f, 1.6569f },   // nothing published: drawn as 2 cycles a second
    };
    for (auto [rate, cycles] : cases)
        EXPECT_NEAR (ThrobIcon::cyclesShown (rate), cycles, 2e-4f) << rate;
}

TEST (ThrobIcon, FixedShapesInterpolateTheEffectsTableWithWrapAround)
{
    const ThrobIcon::Steps none {};
    const auto& square = throb::shapes[17];
    struct Case
    {
        int shape;
        double phase;
        float expected;
    };
    const Case cases[] = {
        { 17, 10.0 / 256.0, square[10] },
        { 17, 10.25 / 256.0, square[10] + (square[11] - square[10]) * 0.25f },
        { 17, 255.5 / 256.0, 0.5f * (square[255] + square[0]) },   // the last sample leads back to the first
        { 17, -0.25, throb::shapes[17][192] },                      // phases wrap into one cycle
        { 17, 3.0 + 10.0 / 256.0, square[10] },
        { -4, 0.3, ThrobIcon::levelOf (0, false, 0.3, none) },    // a negative index is the first shape
        { 12, 0.0, throb::shapes[12][0] },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ThrobIcon::levelOf (c.shape, false, c.phase, none), c.expected, 1e-6f) << c.shape << " at " << c.phase;
}

TEST (ThrobIcon, CustomStepsFollowTheCountChoiceAndHoldWhenStepped)
{
    test::IconRig rig (pid::Throb);
    rig.set ("shape", 18.0f);
    const std::pair<float, int> counts[] = { { 0.0f, 64 }, { 1.0f, 128 }, { 2.0f, 256 } };
    for (auto [choice, count] : counts)
    {
        rig.set ("cpoints", choice);
        auto icon = rig.makeAs<ThrobIcon>();
        ASSERT_NE (icon, nullptr);
        EXPECT_EQ (icon->steps().count, count) << choice;
        EXPECT_EQ (count, ThrobEffect::customCounts[(size_t) choice]);
    }

    // The raw choice out of range, as a stale or foreign value might leave it.
    auto icon = rig.makeAs<ThrobIcon>();
    std::atomic<float> outOfRange { 5.0f };
    icon->cpointsValue.value = &outOfRange;
    EXPECT_EQ (icon->steps().count, 256);
    outOfRange = -1.0f;
    EXPECT_EQ (icon->steps().count, 64);

    // 64 steps, all open but the first: a notch that holds for seven eighths of its step when stepped.
    ThrobIcon::Steps s {};
    s.count = 64;
    s.levels.fill (1.0f);
    s.levels[0] = 0.0f;
    const double step = 1.0 / 64.0;
    const struct
    {
        bool stepped;
        double phase;
        float expected;
    } cases[] = {
        { true, 0.5 * step, 0.0f },       { true, 0.875 * step, 0.0f }, { true, 0.9375 * step, 0.5f },
        { true, 1.5 * step, 1.0f },       { false, 0.5 * step, 0.5f },  { false, 63.5 * step, 0.5f },   // wraps to step 0
        { true, 63.9375 * step, 0.5f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ThrobIcon::levelOf (18, c.stepped, c.phase, s), c.expected, 1e-5f) << c.stepped << " " << c.phase;
}

TEST (ThrobIcon, AbsentStepsAreOpenAndDepthScalesTheGain)
{
    // A tree without custom steps: every level counts as open.
    test::IconRig rig (pid::Throb);
    auto icon = rig.makeAs<ThrobIcon>();
    icon->stepValues.fill (nullptr);
    const auto s = icon->steps();
    for (int i = 0; i < s.count; ++i)
        ASSERT_EQ (s.levels[(size_t) i], 1.0f) << i;

    // Sine (the default shape): closed at the cycle's start, open half-way.
    EXPECT_NEAR (icon->gain (0.0, s, 1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR (icon->gain (0.5, s, 1.0f), 1.0f, 1e-6f);
    for (double phase : { 0.0, 0.2, 0.5, 0.9 })
        EXPECT_EQ (icon->gain (phase, s, 0.0f), 1.0f) << phase;   // no depth: a flat line at the top
}

TEST (ThrobIcon, RepaintsOnlyWhenThePhaseKnobsOrShapeMove)
{
    test::IconRig rig (pid::Throb);
    auto icon = rig.make();
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));   // built at rest

    rig.readouts().set (1, 4.0f);                 // the rate alone asks for nothing
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    rig.readouts().set (0, 0.25f);
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));

    rig.set ("shape", 17.0f);
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    EXPECT_GT (test::framesToSettle (*icon), 5);     // the 160 ms cross-fade
    rig.set ("depth", 0.3f);
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    EXPECT_GE (test::framesToSettle (*icon), 1);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
}

TEST (ThrobIcon, ATraceOfStepsCarriesEveryEdgeInsideTheWindow)
{
    test::IconRig rig (pid::Throb);
    rig.set ("shape", 18.0f);
    rig.set ("cstep", 1.0f);
    auto icon = rig.makeAs<ThrobIcon>();
    const float cycles = 1.0f;
    const double phase = 3.3;
    const auto q = icon->tracePositions (phase, cycles, 64);
    EXPECT_TRUE (std::is_sorted (q.begin(), q.end()));
    // Two positions per step inside one cycle: each step's start and the start of its ramp.
    EXPECT_GE ((int) q.size(), 97 + 2 * 63);
    const auto edge = (float) (0.95 - 0.9 * (phase - 200.0 / 64.0) / cycles);
    EXPECT_TRUE (std::any_of (q.begin(), q.end(), [edge] (float x) { return std::abs (x - edge) < 1e-6f; }));

    rig.set ("shape", 12.0f);
    EXPECT_EQ (rig.makeAs<ThrobIcon>()->tracePositions (phase, cycles, 64).size(), 97u);   // a fixed shape: the plain grid
}

TEST (ThrobIcon, ASlotOutsideTheChainHasNoFeed)
{
    test::IconRig rig (pid::Throb, 8);
    auto inChain = rig.makeAs<ThrobIcon>();
    EXPECT_NE (inChain->phaseFeed.source, nullptr);
    auto outside = std::make_unique<ThrobIcon> (9, rig.tree(), rig.engine());
    EXPECT_EQ (outside->phaseFeed.source, nullptr);
    EXPECT_EQ (outside->rateFeed.source, nullptr);
    EXPECT_FALSE (outside->advance (1.0f / 60.0f));
}
} // namespace
} // namespace tolvar::ui
