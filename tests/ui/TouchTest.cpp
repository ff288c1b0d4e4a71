/*
 * Drives the long press and the quit key by hand, without waiting for a real timer or needing a
 * real host. The fixture hangs one shared LongPress listener on a window, replaces the touch test
 * with a flag, sends synthetic presses and then calls the timer callback itself. The HostQuit test
 * replaces both the host type and the quit action, and pumps the message loop because a request is
 * posted rather than run inside keyPressed.
 */
#include "support/UiHarness.h"
#include "ui/HostQuit.h"
#include "ui/Touch.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
using test::MouseDriver;
using test::OnDesktop;

struct Target : juce::Component, touch::LongPressTarget
{
    void longPressed (const juce::MouseEvent& e) override
    {
        ++fired;
        // True only for a pure right button, so an event that kept the original left button as
        // well would fail the test.
        rightButton = e.mods.isRightButtonDown() && ! e.mods.isLeftButtonDown();
        eventComponent = e.eventComponent;
        position = e.position;
    }
    int fired = 0;
    bool rightButton = false;
    juce::Component* eventComponent = nullptr;
    juce::Point<float> position;
};

// A window holding a target panel with a knob inside, and a plain area with no target.
struct TouchFixture : ::testing::Test
{
    TouchFixture()
    {
        window.setSize (300, 200);
        window.addAndMakeVisible (panel);
        panel.setBounds (0, 0, 200, 200);
        panel.addAndMakeVisible (knob);
        knob.setBounds (50, 50, 40, 40);
        window.addAndMakeVisible (plain);
        plain.setBounds (200, 0, 100, 200);
        // The lambda reads touchInput at each call, so a case can switch between mouse and touch
        // after the fixture is built.
        touch::setTouchTest ([this] (const juce::MouseEvent&) { return touchInput; });
        // The second argument asks for events from nested children too; without it a press on the
        // knob or the panel would not reach the listener.
        window.addMouseListener (longPress, true);
    }
    ~TouchFixture() override
    {
        // The listener is shared and the touch test captures this fixture, so both are undone
        // before the members they refer to go away.
        window.removeMouseListener (longPress);
        touch::setTouchTest ({});
    }

    // Press at p, move by the offset, hold past the firing, release.
    void hold (juce::Point<float> p, juce::Point<float> moveBy = {})
    {
        mouse.press (p);
        if (moveBy != juce::Point<float>())
            mouse.drag (p + moveBy);
        longPress->timerCallback();   // the 450 ms timer firing
        // Read while the press is still down, so the tests see the flag as it stands before the
        // release is handled.
        firedBeforeRelease = touch::longPressFired;
        mouse.release (p + moveBy);
    }

    juce::SharedResourcePointer<touch::LongPress> longPress;
    juce::Component window;
    Target panel;
    juce::Component knob, plain;
    OnDesktop onDesktop { window };
    MouseDriver mouse { window };
    bool touchInput = true;
    bool firedBeforeRelease = false;
};

TEST_F (TouchFixture, HeldTouchesReachTheNearestTarget)
{
    struct Case
    {
        const char* name;
        bool touch;
        juce::Point<float> at, moveBy;
        int fired;
    };
    // Movement counts as straight-line distance: 6.08 on both axes is about 8.6 units and cancels
    // the press, though neither axis alone passes the 8 units that still fire.
    const Case cases[] = {
        { "mouse press held still", false, { 60, 60 }, {}, 0 },
        { "touch held still", true, { 60, 60 }, {}, 1 },
        { "touch moved 8 units", true, { 60, 60 }, { 8, 0 }, 1 },
        { "touch moved 8.6 units", true, { 60, 60 }, { 6.08f, 6.08f }, 0 },
        { "touch with no target", true, { 250, 60 }, {}, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        panel.fired = 0;
        touchInput = c.touch;
        hold (c.at, c.moveBy);
        EXPECT_EQ (panel.fired, c.fired);
        EXPECT_EQ (firedBeforeRelease, c.fired > 0);
    }

    // On the knob: the panel gets a right-button event whose component is the knob.
    panel.fired = 0;
    // The press lands on the knob, whose corner is at (50, 50), so the position arrives in the
    // knob's own coordinates as (10, 20), not in the panel's.
    hold ({ 60, 70 });
    ASSERT_EQ (panel.fired, 1);
    EXPECT_TRUE (panel.rightButton);
    EXPECT_EQ (panel.eventComponent, &knob);
    EXPECT_EQ (panel.position, juce::Point<float> (10, 20));
    // Holding on fires nothing more; the next press clears the flag.
    longPress->timerCallback();
    EXPECT_EQ (panel.fired, 1);
    mouse.press ({ 250, 10 });
    EXPECT_FALSE (touch::longPressFired);
    mouse.release ({ 250, 10 });
}

TEST_F (TouchFixture, ATargetDeletedDuringTheHoldIsLeftAlone)
{
    mouse.press ({ 60, 60 });
    EXPECT_TRUE (longPress->isPending());
    {
        // The second press lands on this component, which covers (100, 100) to (150, 150) above
        // the panel. Leaving the scope destroys it in mid-hold, so the callback below runs with
        // its pressed component gone.
        juce::Component doomed;   // pressed component goes away
        panel.addAndMakeVisible (doomed);
        doomed.setBounds (100, 100, 50, 50);
        mouse.release ({ 60, 60 });
        mouse.press ({ 120, 120 });
    }
    longPress->timerCallback();
    EXPECT_EQ (panel.fired, 0);
    EXPECT_FALSE (touch::longPressFired);
    mouse.release ({ 120, 120 });
}

TEST (HostQuit, OnlyCommandQInAbletonLiveIsTaken)
{
    int requests = 0;
    HostQuit::setQuitRequestForTesting ([&] { ++requests; });
    juce::Component editor;
    HostQuit quit (editor);

    struct Case
    {
        juce::PluginHostType::HostType host;
        int key, modifiers;
        bool taken;
    };
    const auto cmd = juce::ModifierKeys::commandModifier;
    const Case cases[] = {
        { juce::PluginHostType::Reaper, 'q', cmd, false },
        { juce::PluginHostType::UnknownHost, 'q', cmd, false },
        { juce::PluginHostType::AbletonLive11, 'q', cmd, true },
        { juce::PluginHostType::AbletonLiveGeneric, 'Q', cmd, true },
        { juce::PluginHostType::AbletonLive6, 'q', cmd | juce::ModifierKeys::shiftModifier, false },
        { juce::PluginHostType::AbletonLive10, 'q', juce::ModifierKeys::altModifier, false },
        { juce::PluginHostType::AbletonLive10, 'w', cmd, false },
    };
    for (const auto& c : cases)
    {
        // The lambda refers to the loop's current case; it is replaced on every pass and once more
        // after the loop, before it could be called with a case that is gone.
        HostQuit::setHostTypeForTesting ([&] { return c.host; });
        requests = 0;
        EXPECT_EQ (quit.keyPressed (juce::KeyPress (c.key, juce::ModifierKeys (c.modifiers), 0), &editor), c.taken)
            << c.host << " " << (char) c.key;
        test::pump (20);
        EXPECT_EQ (requests, c.taken ? 1 : 0);
    }

    // Two presses before the first request runs post two requests.
    HostQuit::setHostTypeForTesting ([] { return juce::PluginHostType::AbletonLive9; });
    requests = 0;
    quit.keyPressed (juce::KeyPress ('q', juce::ModifierKeys (cmd), 0), &editor);
    quit.keyPressed (juce::KeyPress ('q', juce::ModifierKeys (cmd), 0), &editor);
    test::pump (20);
    EXPECT_EQ (requests, 2);
    // These overrides are static and the quit action refers to a local counter, so both are
    // cleared before the test ends.
    HostQuit::setHostTypeForTesting ({});
    HostQuit::setQuitRequestForTesting ({});
}
} // namespace
} // namespace tolvar::ui
