#include "ui/icons/IconBindings.h"

#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

#include <limits>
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
// What a host, a stored state or a slot gone bad can leave where a knob reads: a raw value that is
// no number reads as the fallback and one past the range as the range's end; a display value that
// is no number reads as the raw value, and modulation may carry one a range's width past either end.
TEST (IconBindings, KnobsAndValuesReadBadNumbersAsSaneOnes)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    test::ModulationTrees trees;
    const auto id = pid::effectPrefix (0, pid::FilterLadder) + "resonance";
    const auto range = dyn::rangeOf (*trees.effectTree, id);
    const float lo = range.getStart(), hi = range.getEnd(), mid = 0.5f * (lo + hi), width = hi - lo;
    ASSERT_LT (lo, hi);
    auto* raw = trees.effectTree->getRawParameterValue (id);
    auto* display = &trees.engine->findRecord (id)->display;
    struct Case
    {
        float raw, display, shownRaw, shown;
    };
    for (const auto& c : { Case { nan, mid, 0.25f, mid }, Case { inf, nan, 0.25f, 0.25f }, Case { 1.0e30f, 1.0e30f, hi, hi + width },
                           Case { -1.0e30f, -inf, lo, lo }, Case { mid, hi + 0.5f * width, mid, hi + 0.5f * width } })
    {
        raw->store (c.raw);
        display->store (c.display);
        auto knob = makeKnob (*trees.effectTree, *trees.engine, id, 0.25f);
        EXPECT_FLOAT_EQ (knob.current(), c.shown) << c.raw << " " << c.display;
        const auto bound = dyn::Bound::of (*trees.effectTree, *trees.engine, id);
        EXPECT_EQ (bound.value (0.25f), c.shownRaw) << c.raw;
        EXPECT_EQ (bound.current (0.25f), c.shown) << c.raw << " " << c.display;
        EXPECT_EQ (RawValue::of (*trees.effectTree, id, 0.25f).get(), c.shownRaw) << c.raw;
    }

    // A knob made while the values were bad follows them once they are sane.
    raw->store (nan);
    display->store (nan);
    auto knob = makeKnob (*trees.effectTree, *trees.engine, id, 0.25f);
    raw->store (mid);
    display->store (mid);
    for (int frame = 0; frame < 200; ++frame)
        knob.step (0.2f, 0.5f, 0.0001f);
    EXPECT_EQ (knob.current(), mid);
}

// The live feeds a picture is drawn from are held to finite bounds: NaN reads as silence, no
// readout or the default tempo, and the infinities as the ends.
TEST (IconBindings, LiveLevelsReadoutsAndTempoAreHeldFinite)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    test::ModulationTrees trees;
    auto& meters = trees.engine->peakMeters (0);
    for (const auto& [published, level] : std::vector<std::pair<float, float>> { { nan, -120.0f }, { inf, 60.0f }, { -inf, -120.0f }, { -12.5f, -12.5f } })
    {
        meters[1] = published;
        EXPECT_EQ (dyn::levelOf (&meters, 1), level) << published;
    }
    EXPECT_EQ (dyn::levelOf (nullptr, 0), -120.0f);

    auto& readouts = trees.engine->readouts (0);
    for (const auto& [published, read] : std::vector<std::pair<float, float>> { { nan, 0.0f }, { inf, 0.0f }, { 1.0e30f, 1.0e8f }, { 16777215.0f, 16777215.0f } })
    {
        readouts.set (1, published);
        EXPECT_EQ (LiveFeed::of (*trees.engine, 0, 1).read(), read) << published;
    }

    TempoProvider tempo;
    for (const auto& [bpm, held] : std::vector<std::pair<double, double>> { { (double) nan, 120.0 }, { (double) inf, 120.0 }, { 1.0e30, 999.0 }, { 5.0, 20.0 }, { 133.0, 133.0 } })
    {
        tempo.bpm = bpm;
        EXPECT_EQ (dyn::tempoOf (&tempo), held) << bpm;
    }
}
} // namespace
} // namespace tolvar::ui
