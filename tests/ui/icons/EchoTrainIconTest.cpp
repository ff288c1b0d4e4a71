/*
 * Checks the shared builder of evenly spaced echo taps without making an icon. A table feeds it
 * periods, loop gains and head settings, and a helper compares the resulting list tap by tap. The
 * cases cover what ends a train: the 2 s window, a gain that has become too small, a period too
 * short to draw and the limit on the number of taps.
 */
#include "ui/icons/EchoTrainIcon.h"

#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::ui
{
namespace
{
using Tap = EchoTrainIcon::Tap;

// The size check returns from this helper on a mismatch, which keeps the loop within both lists;
// the calling test goes on to its next case.
void expectTrain (const std::vector<Tap>& actual, const std::vector<Tap>& expected, const char* name)
{
    ASSERT_EQ (actual.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].delaySeconds, expected[i].delaySeconds, 1e-5f) << name << " tap " << i;
        EXPECT_NEAR (actual[i].gain, expected[i].gain, 1e-5f) << name << " tap " << i;
        EXPECT_EQ (actual[i].side, expected[i].side) << name << " tap " << i;
        EXPECT_EQ (actual[i].secondHead, expected[i].secondHead) << name << " tap " << i;
    }
}

TEST (EchoTrain, RegularTrains)
{
    struct Case
    {
        const char* name;
        float period, loopGain;
        bool pingPong;
        float headGain;
        bool second;
        std::vector<Tap> expected;
    };
    // Each tap is the previous one times the loop gain. With 0.1 the gains run 1, 0.1, 0.01, and
    // the third is under 0.02 and ends the train. The head gain scales the whole train, so 0.8
    // with a loop gain of 0.5 gives 0.8 and 0.4.
    const Case cases[] = {
        { "500 ms, feedback 0.5", 0.5f, 0.5f, false, 1.0f, false,
          { { 0.5f, 1.0f, 0, false }, { 1.0f, 0.5f, 0, false }, { 1.5f, 0.25f, 0, false }, { 2.0f, 0.125f, 0, false } } },
        { "feedback 0 gives the first tap only", 0.5f, 0.0f, false, 1.0f, false, { { 0.5f, 1.0f, 0, false } } },
        { "feedback 1 runs to 2 s", 0.5f, 1.0f, false, 1.0f, false,
          { { 0.5f, 1.0f, 0, false }, { 1.0f, 1.0f, 0, false }, { 1.5f, 1.0f, 0, false }, { 2.0f, 1.0f, 0, false } } },
        { "ping-pong starts on the right", 0.6f, 0.5f, true, 1.0f, false,
          { { 0.6f, 1.0f, 1, false }, { 1.2f, 0.5f, -1, false }, { 1.8f, 0.25f, 1, false } } },
        { "stops under 0.02", 0.1f, 0.1f, false, 1.0f, false, { { 0.1f, 1.0f, 0, false }, { 0.2f, 0.1f, 0, false } } },
        { "second head at 0.8", 1.0f, 0.5f, false, 0.8f, true, { { 1.0f, 0.8f, 0, true }, { 2.0f, 0.4f, 0, true } } },
        { "a period of 1 ms or less is empty", 0.001f, 1.0f, false, 1.0f, false, {} },
    };
    for (const auto& c : cases)
    {
        // A new list for each case, because the builder adds to what it is given.
        std::vector<Tap> taps;
        EchoTrainIcon::appendRegular (taps, c.period, c.loopGain, c.pingPong, c.headGain, c.second);
        expectTrain (taps, c.expected, c.name);
    }
    // At most 64 taps per head.
    std::vector<Tap> many;
    // At 2 ms and full feedback 1000 taps would fit into 2 s, so the count alone stops this train,
    // after 0.128 s.
    EchoTrainIcon::appendRegular (many, 0.002f, 1.0f, false, 1.0f, false);
    EXPECT_EQ (many.size(), 64u);
}
} // namespace
} // namespace tolvar::ui
