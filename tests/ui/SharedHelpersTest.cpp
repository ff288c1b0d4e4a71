#include "support/EditorRig.h"
#include "ui/FrameClock.h"
#include "ui/PopupClick.h"
#include "ui/PresetBar.h"
#include "ui/SharedPoll.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
TEST (FrameClock, AtMostSixtyFramesASecondStampedInSeconds)
{
    juce::Component component;
    std::vector<double> stamps;
    // Returning true tells the clock that something moved, so it does not come to rest during this
    // test.
    FrameClock frames (component, [&] (double seconds) {
        stamps.push_back (seconds);
        return true;
    });
    // A display without a rate: JUCE ticks every 10 ms.
    for (int tick = 0; tick <= 100; ++tick)
        frames.tick (1000.0 + 10.0 * tick);
    ASSERT_FALSE (stamps.empty());
    EXPECT_DOUBLE_EQ (stamps.front(), 1.0);
    // A 60 Hz frame lasts 16.7 ms, so with ticks 10 ms apart a frame can run on every second tick:
    // 51 frames from 1000 to 2000 ms, within both bounds.
    EXPECT_LE (stamps.size(), 61u);
    EXPECT_GE (stamps.size(), 49u);
    for (size_t i = 1; i < stamps.size(); ++i)
        EXPECT_GE (stamps[i] - stamps[i - 1], 1.0 / 60.0 - 0.001);
}

TEST (FrameClock, RestsAfterHalfASecondOfStillFramesAndWakesOnTheFirstThatMoves)
{
    juce::Component component;
    bool moving = true;
    int frames = 0;
    FrameClock clock (component, [&] (double) {
        ++frames;
        return moving;
    });
    double ms = 1000.0;
    const auto run = [&] (int count) {
        for (int i = 0; i < count; ++i)
            clock.tick (ms += 20.0);
    };
    // Ticks 20 ms apart are longer than one frame, so each tick runs a frame and the count is 100.
    run (100);
    EXPECT_FALSE (clock.isResting());
    moving = false;
    // One still frame short of the limit; the next single tick has to tip the clock into rest.
    run (FrameClock::restAfterFrames - 1);
    EXPECT_FALSE (clock.isResting());
    run (1);
    EXPECT_TRUE (clock.isResting());
    // Ten ticks are 200 ms, which at ten frames a second while resting gives the 2 in the count
    // below.
    run (10);
    EXPECT_TRUE (clock.isResting());   // frames still run, ten a second, and find nothing
    EXPECT_EQ (frames, 100 + FrameClock::restAfterFrames + 2);
    moving = true;
    // 80 ms is too short for a resting frame, so the change goes unseen until the fifth tick. That
    // frame and the one after it bring the 2 up to 4.
    run (4);
    EXPECT_TRUE (clock.isResting());
    run (1);   // a tenth of a second on: this frame moves
    EXPECT_FALSE (clock.isResting());
    run (1);
    EXPECT_EQ (frames, 100 + FrameClock::restAfterFrames + 4);
}

struct CountingTimer : SharedTimer
{
    void timerCallback() override
    {
        ++calls;
        if (then)
            then();
    }
    using SharedTimer::startTimer;
    using SharedTimer::stopTimer;
    int calls = 0;
    // Runs after the count goes up, so a hook can act on a chosen call, such as the fifth.
    std::function<void()> then;
};

TEST (SharedTimer, DisplayFramesServeEachPeriodAndClientsMayStopOrGoMidRound)
{
    CountingTimer fast, slow, stopping;
    auto doomed = std::make_unique<CountingTimer>();
    // Destroys another running timer from inside a callback, so the round being served loses a
    // client while it is under way.
    fast.then = [&] {
        if (fast.calls == 5)
            doomed.reset();
    };
    stopping.then = [&] {
        if (stopping.calls == 3)
            stopping.stopTimer();
    };
    for (auto* t : { &fast, &stopping, doomed.get() })
        t->startTimer (PollClient::periodMs);
    slow.startTimer (100);

    // A second of 60 Hz frames, from now on.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The frame times are computed, so the loop does not last a second. A frame is 16.7 ms: a
    // period of 100 ms is served every sixth frame, ten times in 60.
    for (int frame = 1; frame <= 60; ++frame)
        SharedTimer::displayFrame (start + frame * 1000.0 / 60.0);
    EXPECT_TRUE (SharedTimer::isOnDisplayFrames());
    EXPECT_NEAR (fast.calls, 30, 1);   // every other frame, not stretched to every third
    EXPECT_NEAR (slow.calls, 10, 1);
    EXPECT_EQ (stopping.calls, 3);
    EXPECT_FALSE (stopping.isTimerRunning());
    EXPECT_EQ (doomed, nullptr);
}

TEST (SharedTimer, WithoutDisplayFramesATimerStandsIn)
{
    CountingTimer timer;
    timer.startTimer (PollClient::periodMs);
    // No display frame is sent here, so the calls can come only from the message loop, which
    // pumpUntil runs.
    EXPECT_FALSE (SharedTimer::isOnDisplayFrames());
    EXPECT_TRUE (test::pumpUntil ([&] { return timer.calls >= 3; }));
    timer.stopTimer();
    // Read after the stop. The 60 ms that follow are longer than one period at 30 calls a second,
    // so a timer still running would show.
    const auto calls = timer.calls;
    test::pump (60);
    EXPECT_EQ (timer.calls, calls);
}

TEST (PopupClick, RightButtonOrControl)
{
    using M = juce::ModifierKeys;
    // Control with the left button is the right click of macOS; Alt and Shift leave a left click
    // as it is.
    const std::pair<int, bool> cases[] = { { M::rightButtonModifier, true }, { M::leftButtonModifier | M::ctrlModifier, true },
                                           { M::leftButtonModifier, false }, { M::leftButtonModifier | M::altModifier, false },
                                           { M::leftButtonModifier | M::shiftModifier, false } };
    for (auto [flags, popup] : cases)
        EXPECT_EQ (isPopupClick (M (flags)), popup) << flags;
}

TEST (Wordmark, ShrinksAsAWholeAndNeverGrowsPast26)
{
    Wordmark mark;
    // Height and width both limit the font: 30 high is capped at 26, 13 high gives 13, and at 40
    // wide the width decides and gives less than 13.
    mark.setSize (342, 30);
    EXPECT_FLOAT_EQ (mark.name.getFont().getHeight(), 26.0f);
    EXPECT_FLOAT_EQ (mark.number.getFont().getHeight(), 26.0f);
    EXPECT_LT (mark.name.getX(), mark.number.getX());
    EXPECT_GT (mark.name.getRight(), mark.number.getX());   // the digit tucks under the name's end
    mark.setSize (342, 13);
    EXPECT_FLOAT_EQ (mark.name.getFont().getHeight(), 13.0f);
    mark.setSize (40, 30);
    EXPECT_LT (mark.name.getFont().getHeight(), 13.0f);
    EXPECT_LE (mark.number.getRight(), 40 + 1);
    mark.setSize (0, 30);
    EXPECT_TRUE (mark.name.getBounds().isEmpty());
}

TEST (EditorWindow, ClosingOneOfTwoEditorsLeavesTheOthersLongPressWorking)
{
    auto first = std::make_unique<test::EditorRig>();
    // Only the address is compared, to show that both editors use one object and that it outlives
    // the second editor.
    auto* handler = &first->editor->longPress.get();
    {
        test::EditorRig second;
        EXPECT_EQ (&second.editor->longPress.get(), handler);   // one handler for the process
    }
    EXPECT_EQ (&first->editor->longPress.get(), handler);
    // Makes the mouse press count as a touch. The test function is global, so it is cleared at the
    // end or later tests would see touches too.
    touch::setTouchTest ([] (const juce::MouseEvent&) { return true; });
    test::OnDesktop onDesktop (*first->editor);
    test::MouseDriver mouse (*first->editor);
    mouse.press (mouse.pointOf (first->editor->chainView, { 20, 20 }));
    EXPECT_TRUE (handler->isPending());
    mouse.release (mouse.pointOf (first->editor->chainView, { 20, 20 }));
    touch::setTouchTest ({});
}
} // namespace
} // namespace tolvar::ui
