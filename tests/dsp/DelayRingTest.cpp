#include "dsp/DelayRing.h"

#include <gtest/gtest.h>

namespace tolvar::dsp
{
namespace
{
// A ring of 8 after writing 1, 2, ... 11: the last eight writes, newest first, wrap around its end.
DelayRing rampRing()
{
    DelayRing ring;
    ring.setLength (8);
    for (int i = 1; i <= 11; ++i)
        ring.write (static_cast<float> (i));
    return ring;
}

TEST (DelayRing, WholeReadsCountBackFromTheNewestWrite)
{
    const auto ring = rampRing();
    for (int d = 1; d <= 8; ++d)
        EXPECT_EQ (ring.behind (d), static_cast<float> (12 - d)) << d;
}

TEST (DelayRing, FourPointReadsPassALineUnbentAcrossTheWrap)
{
    const auto ring = rampRing();
    for (const float d : { 2.0f, 2.25f, 3.5f, 4.75f, 5.0f })
        EXPECT_FLOAT_EQ (ring.interpolatedBehind (d), 12.0f - d) << d;
}

TEST (DelayRing, ReadsBeforeTheNewestRepeatItInsteadOfReadingAhead)
{
    const auto ring = rampRing();
    const std::pair<double, float> cases[] = {
        { 0.0, 11.0f }, { 1.0, 10.0f }, { 2.5, 8.5f }, { 4.75, 6.25f },   // a line stays a line
        { 0.5, 10.5625f },                                              // the neighbour past 11 is 11
    };
    for (const auto& [delay, expected] : cases)
        EXPECT_FLOAT_EQ (ring.interpolatedBeforeNewest (delay), expected) << delay;
}

TEST (DelayRing, StraightLineReadsBeforeTheNewestStayWithinTheRing)
{
    const auto ring = rampRing();
    const std::pair<double, float> cases[] = { { 0.0, 11.0f }, { 0.25, 10.75f }, { 3.5, 7.5f }, { 6.0, 5.0f },
                                               { -2.0, 11.0f }, { 40.0, 5.0f } };
    for (const auto& [delay, expected] : cases)
        EXPECT_FLOAT_EQ (ring.linearBeforeNewest (delay), expected) << delay;
}

TEST (DelayRing, ReadsFromTheWriteSlotAndAtAbsolutePositionsWrap)
{
    const auto ring = rampRing();   // slot 3 is about to be written: slots 0 .. 7 hold 9, 10, 11, 4, 5, 6, 7, 8
    struct Row { float at; float value; };
    // Straight lines from the sample d behind the write slot to the next one; the write slot itself
    // (d = 0) holds the oldest sample, so reads just behind it blend the newest with the oldest.
    for (const Row& row : { Row { 1.0f, 11.0f }, Row { 1.5f, 10.5f }, Row { 3.25f, 8.75f }, Row { 7.0f, 5.0f },
                            Row { 0.5f, 7.5f } })
        EXPECT_FLOAT_EQ (ring.linearBehind (row.at), row.value) << row.at;
    for (const Row& row : { Row { 4.0f, 5.0f }, Row { 4.5f, 5.5f }, Row { 6.25f, 7.25f }, Row { 7.0f, 8.0f } })
        EXPECT_FLOAT_EQ (ring.interpolatedAt (row.at), row.value) << row.at;
    // A position before the start is the same place one length later.
    for (const double at : { -3.75, -2.5, -0.25 })
        EXPECT_EQ (ring.interpolatedAt (at), ring.interpolatedAt (at + 8.0)) << at;
    for (const Row& row : { Row { 3.0f, 4.0f }, Row { 3.5f, 4.5f }, Row { 7.25f, 8.25f }, Row { 7.5f, 8.5f },
                            Row { 2.5f, 7.5f } })
        EXPECT_FLOAT_EQ (ring.linearAt (row.at), row.value) << row.at;
    EXPECT_EQ (ring.writePosition(), 3);
}

// Whole samples back and a fraction towards the older neighbour; the longest read blends the oldest
// sample with the write slot, which still holds the sample a full length back.
TEST (DelayRing, StraightLineReadsTowardsTheOlderNeighbour)
{
    const auto ring = rampRing();
    struct Row { int whole; float fraction; float value; };
    for (const Row& row : { Row { 1, 0.0f, 11.0f }, Row { 1, 0.25f, 10.75f }, Row { 3, 0.5f, 8.5f }, Row { 0, 0.0f, 4.0f },
                            Row { 7, 0.5f, 4.5f } })
        EXPECT_FLOAT_EQ (ring.linearTowardsOlder (row.whole, row.fraction), row.value) << row.whole << " " << row.fraction;
}

TEST (DelayRing, ClearSilencesAndRestarts)
{
    auto ring = rampRing();
    ring.clear();
    for (int d = 1; d <= 8; ++d)
        EXPECT_EQ (ring.behind (d), 0.0f);
    ring.write (5.0f);
    EXPECT_EQ (ring.behind (1), 5.0f);
    EXPECT_EQ (ring.length(), 8);
}
} // namespace
} // namespace tolvar::dsp
