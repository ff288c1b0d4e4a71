#include "ui/icons/IconBindings.h"

#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::ui
{
namespace
{
TEST (IconBindings, LiveFeedGoesQuietAfterSixteenEqualFrames)
{
    test::ModulationTrees trees;
    auto& readouts = trees.engine->readouts (3);
    readouts.set (2, 0.5f);

    auto feed = LiveFeed::of (*trees.engine, 3, 2);
    EXPECT_EQ (feed.last, 0.5f);
    EXPECT_FALSE (feed.live()) << "a feed starts quiet until its value moves";

    readouts.set (2, 0.75f);
    EXPECT_EQ (feed.step(), 0.75f);
    EXPECT_TRUE (feed.live());
    for (int frame = 1; frame <= 15; ++frame)
    {
        feed.step();
        EXPECT_EQ (feed.live(), frame < 16) << frame;
    }
    feed.step();
    EXPECT_FALSE (feed.live());

    for (int frame = 0; frame < 2000; ++frame)
        feed.step();
    EXPECT_EQ (feed.staleFrames, 1000);
    readouts.set (2, 0.25f);
    feed.step();
    EXPECT_TRUE (feed.live()) << "one change wakes it at once";
}

TEST (IconBindings, FeedsOutsideTheChainHaveNoSource)
{
    test::ModulationTrees trees;
    for (const auto& [slot, index] : std::vector<std::pair<int, int>> { { 9, 0 }, { -1, 0 }, { 0, 4 }, { 0, -1 } })
    {
        auto feed = LiveFeed::of (*trees.engine, slot, index);
        EXPECT_EQ (feed.source, nullptr) << slot << "," << index;
        EXPECT_EQ (feed.step(), 0.0f);
        EXPECT_FALSE (feed.live());
    }
}

TEST (IconBindings, RawValuesReadSwitchesAndChoicesUnsmoothed)
{
    test::ModulationTrees trees;
    const auto id = pid::effectPrefix (0, pid::FilterLadder) + "cutoff";
    trees.set (id, 30.4f);
    const auto raw = RawValue::of (*trees.effectTree, id);
    EXPECT_EQ (raw.index(), 30);
    EXPECT_TRUE (raw.on());
    const auto absent = RawValue::of (*trees.effectTree, "slot.0.none.x", 1.0f);
    EXPECT_EQ (absent.get(), 1.0f);
    EXPECT_TRUE (absent.on());
}
} // namespace
} // namespace tolvar::ui
