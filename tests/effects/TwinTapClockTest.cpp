#include "effects/TwinTapClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tolvar
{
namespace
{
constexpr int length = 1 << 12;

// Ticks a clock by a constant amount, stamping each tick's sample.
struct ClockRun
{
    TwinTapClock clock;
    int w = 0;

    ClockRun() { clock.setLength (length); }

    void tick (float amount)
    {
        clock.advance (amount);
        clock.stamp (w);
        w = (w + 1) & (length - 1);
    }
};

TEST (TwinTapClock, AConstantAmountSettlesTheTapAtTheTargetOverOnePlusTheAmount)
{
    for (const float amount : { 0.0f, 0.25f, 0.487f })
    {
        ClockRun run;
        for (int i = 0; i < length; ++i)
            run.tick (amount);
        // As in a memory tick: the clock moves on, then the taps are searched, then the sample is stamped.
        run.clock.advance (amount);
        run.clock.setLastTap (1000);
        for (const float target : { 40.0f, 700.0f, 2000.0f })
            EXPECT_NEAR (run.clock.delayFor (target, run.w, length - 4), target / (1.0f + amount), 1.0e-4f * target) << amount;
    }
}

// Shifting every stamp in the tick the offset passes the limit is the plain way; this clock works
// the shift off a few stamps per tick. The ages come out the same, through several renormalisations.
TEST (TwinTapClock, RenormalisingAFewStampsPerTickKeepsTheAgesOfShiftingAllAtOnce)
{
    TwinTapClock clock;
    clock.setLength (length);
    std::vector<float> stamps (length, 0.0f);   // the reference: every stamp shifted at once
    float now = 0.0f;
    int w = 0, renormalisations = 0;
    const float amount = 0.974f;   // the fastest a clock can run
    double worst = 0.0;
    for (int i = 1; i <= static_cast<int> (3.5 * TwinTapClock::renormaliseAbove / amount); ++i)
    {
        clock.advance (amount);
        now += amount;
        if (i % 97 == 0)
            for (int k = 1; k < length; k += 13)
            {
                const float reference = static_cast<float> (k) + now - stamps[static_cast<size_t> ((w - k) & (length - 1))];
                worst = std::max (worst, static_cast<double> (std::abs (clock.age (k, w) - reference)));
            }
        clock.stamp (w);
        stamps[static_cast<size_t> (w)] = now;
        if (std::abs (now) > TwinTapClock::renormaliseAbove)
        {
            for (auto& stamp : stamps)
                stamp -= now;
            now = 0.0f;
            ++renormalisations;
        }
        w = (w + 1) & (length - 1);
    }
    EXPECT_EQ (renormalisations, 3);
    EXPECT_LT (worst, 1.0e-3);
    EXPECT_EQ (clock.offset(), now);
}
} // namespace
} // namespace tolvar
