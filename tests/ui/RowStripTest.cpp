/*
 * Runs a RowStrip against a real processor's sequencer: each test works the strip's controls or
 * calls its methods, then reads the strip's state or the stored rows back scene by scene. StripRig
 * first reduces the sequencer to one row, so row 0 is the row the strip edits and the row the
 * checks read. Slider and combo box changes are sent synchronously, while button clicks are posted
 * as messages and need a pump before their effect can be read. Many checks separate settings that
 * reach every scene from those that touch only the selected one.
 */
#include "PluginProcessor.h"
#include "support/UiHarness.h"
#include "ui/DisplayRow.h"
#include "ui/EffectPicker.h"
#include "ui/LookAndFeel.h"
#include "ui/MenuShow.h"
#include "ui/RowStrip.h"
#include "ui/SequencerPageHelpers.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
// One strip on a row of the processor's sequencer, full view, 900 wide.
struct StripRig
{
    explicit StripRig (const juce::String& dest)
    {
        // This setting lives outside the rig, so every rig sets it again before building its
        // strip.
        sequencerFullView() = true;
        while (processor.modulation.sequencer().rowCount() > 0)   // a new processor's slot 0 has its On row
            processor.modulation.sequencer().removeRow (0);
        // With the sequencer emptied first, this row gets index 0, which the strip below and
        // inScene() both rely on.
        processor.modulation.addSequencerRowFor (dest);
        strip = std::make_unique<RowStrip> (processor.parameters, processor.effectParameters, sequencer(), 0,
                                            &processor.modulation.getEditLock());
        strip->cellSize = 27;
        strip->setSize (900, strip->preferredHeight());
    }

    Sequencer& sequencer() { return processor.modulation.sequencer(); }
    // Reads the given scene whatever selectedScene is, so a test can tell a write to one scene
    // from a write to all.
    const SequencerRow& inScene (int scene) { return sequencer().ownedScene (scene).rows[0]; }

    // Declared before the strip and so destroyed after it: the strip is given the processor's
    // parameters, sequencer and edit lock.
    TolvarAudioProcessor processor;
    std::unique_ptr<RowStrip> strip;
};

// isShowing() would be false here because the rig is never put on the desktop. The parent test
// rules out controls that were never added, whose visible flag alone proves nothing.
bool shows (juce::Component& c) { return c.getParentComponent() != nullptr && c.isVisible(); }

TEST (RowStrip, GateAndValueRowsShowTheirOwnControls)
{
    for (const bool gate : { true, false })
    {
        // An enabled ID gives a gate row, a mix ID a value row. Slot indices start at 0 but
        // captions at 1, hence the "3" expected for slot 2.
        StripRig rig (gate ? pid::slotEnabledID (2) : pid::slotMixID (2));
        auto& s = *rig.strip;
        SCOPED_TRACE (gate ? "gate row" : "value row");
        EXPECT_EQ (s.gateRow, gate);
        EXPECT_EQ (s.laneButtons[0].getButtonText(), gate ? "Trig" : "Values");
        EXPECT_EQ (shows (s.laneButtons[2]), gate) << "Ratchet";
        EXPECT_EQ (shows (s.gateSlider), gate);
        EXPECT_EQ (shows (s.gateLabel), gate);
        EXPECT_EQ (shows (s.smoothButton), ! gate);
        EXPECT_EQ (shows (s.amountSlider), ! gate);
        EXPECT_EQ (shows (s.amountLabel), ! gate);
        EXPECT_EQ (shows (s.removeButton), ! gate) << "a slot's own On row cannot be removed";
        EXPECT_EQ (s.caption.getTooltip(), gate ? "Every slot with an effect has this row; paint cells off to throw the slot out, or mute it"
                                                : "Destination: 3 Empty - Mix");
        EXPECT_EQ (s.caption.getText(), gate ? "3 Empty - ON" : "3 Empty - Mix");

        // Controls of one line never overlap, also when the strip is narrow.
        for (const int width : { 900, 520, 300 })
        {
            s.setSize (width, s.preferredHeight());
            std::vector<juce::Rectangle<int>> placed;
            // A control with empty bounds counts as not placed, so the layout may leave one out
            // for lack of room without failing here.
            for (auto* c : s.compactHidden)
                if (shows (*c) && ! c->getBounds().isEmpty())
                    placed.push_back (c->getBounds());
            // Compares each pair once. Rectangles that only share an edge do not intersect, so
            // controls may touch.
            for (size_t i = 0; i < placed.size(); ++i)
                for (size_t j = i + 1; j < placed.size(); ++j)
                    EXPECT_FALSE (placed[i].intersects (placed[j])) << width << ": " << placed[i].toString() << " and " << placed[j].toString();
        }
    }
}

TEST (RowStrip, RowWideSettingsReachEveryScenePatternAndMuteOnlyTheEditScene)
{
    StripRig gateRig (pid::slotEnabledID (0));
    // A scene other than 0, so a mute written to the first scene by mistake would show.
    gateRig.sequencer().selectedScene = 3;
    auto& g = *gateRig.strip;
    g.lengthBox.setSelectedId (7, juce::sendNotificationSync);
    // Combo box IDs start at 1 because JUCE keeps 0 for no selection; the stored value is one
    // less, so ID 1 gives division 0 and direction ID 3 gives 2.
    g.divisionBox.setSelectedId (1, juce::sendNotificationSync);
    // The slider works in percent and the row in fractions: 5 is stored as 0.05, as swing 50
    // becomes 0.5.
    g.gateSlider.setValue (5.0, juce::sendNotificationSync);
    g.swingSlider.setValue (50.0, juce::sendNotificationSync);
    g.varySlider.setValue (100.0, juce::sendNotificationSync);
    g.directionBox.setSelectedId (3, juce::sendNotificationSync);
    // triggerClick() only posts the click; without the pump the mute would still be unset in the
    // loop below.
    g.muteButton.triggerClick();
    test::pump (10);
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
    {
        const auto& r = gateRig.inScene (scene);
        EXPECT_EQ (r.length, 7) << scene;
        EXPECT_EQ (r.division, 0) << scene;
        EXPECT_FLOAT_EQ (r.gateLength, 0.05f) << scene;
        EXPECT_FLOAT_EQ (r.swing, 0.5f) << scene;
        EXPECT_FLOAT_EQ (r.vary, 1.0f) << scene;
        EXPECT_EQ (r.direction, 2) << scene;
        EXPECT_EQ (r.muted, scene == 3) << scene;
    }
    g.divisionBox.setSelectedId (14, juce::sendNotificationSync);
    EXPECT_EQ (gateRig.inScene (6).division, 13);

    gateRig.sequencer().selectedScene = 5;
    // Only scene 3 was muted, so after the refresh for scene 5 the button has to be off.
    g.refresh();
    EXPECT_FALSE (g.muteButton.getToggleState()) << "the mute shown is the edit scene's";

    StripRig valueRig (pid::slotMixID (0));
    auto& v = *valueRig.strip;
    // Unlike the percent sliders above, the amount is stored unscaled, sign included.
    v.amountSlider.setValue (-0.4, juce::sendNotificationSync);
    v.smoothButton.triggerClick();
    test::pump (10);
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
    {
        EXPECT_FLOAT_EQ (valueRig.inScene (scene).amount, -0.4f) << scene;
        EXPECT_TRUE (valueRig.inScene (scene).smoothing) << scene;
    }
}

TEST (RowStrip, DirectionMenuNamesEachWayAndWritesTheChosenOneEverywhere)
{
    StripRig rig (pid::slotMixID (0));
    auto& box = rig.strip->directionBox;
    juce::StringArray texts;
    int ticked = 0;
    std::function<void (int)> answer;
    // Keeps the menu's callback instead of showing a window, so the test can answer it later and
    // more than once. The lambda captures locals by reference and must be removed before they go
    // out of scope.
    interceptContextMenusForTesting ([&] (const juce::PopupMenu& menu, juce::Component&, std::function<void (int)> done) {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            texts.add (it.getItem().text);
            if (it.getItem().isTicked)
                ticked = it.getItem().itemID;
        }
        answer = std::move (done);
    });
    box.showPopup();
    interceptContextMenusForTesting ({});
    const auto utf8 = [] (const char* t) { return juce::String (juce::CharPointer_UTF8 (t)); };
    juce::StringArray expected;
    for (const auto* t : { "\xe2\x86\x92  Forward", "\xe2\x86\x90  Reverse", "\xe2\x86\x94  Ping-pong", "?  Random" })
        expected.add (utf8 (t));
    EXPECT_EQ (texts, expected);
    // Forward is ID 1, the choice of a new row. A 0 here would mean that no item was ticked.
    EXPECT_EQ (ticked, 1);
    // Calling an empty std::function throws, so the test stops here if the menu never reached the
    // interceptor.
    ASSERT_TRUE (answer);
    answer (3);
    test::pump (30);
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
        EXPECT_EQ (rig.inScene (scene).direction, 2) << scene;
    // 0 is the result JUCE gives for a menu closed without a choice.
    answer (0);
    test::pump (30);
    EXPECT_EQ (box.getSelectedId(), 3) << "a dismissed menu changes nothing";
}

TEST (RowStrip, RandomiseMakesANewPatternInTheEditSceneAndANewSeedEverywhere)
{
    for (const bool gate : { true, false })
    {
        StripRig rig (gate ? pid::slotEnabledID (0) : pid::slotMixID (0));
        SCOPED_TRACE (gate ? "gate row" : "value row");
        rig.sequencer().selectedScene = 2;
        // A copy: the edits below reach the sequencer only through setPattern().
        auto row = displayRow (rig.sequencer(), 0);
        row.length = 1;
        // Sets ties on steps 0 and 2. Randomising must clear them on a gate row and keep them on a
        // value row.
        row.ties = 0b101;
        rig.sequencer().setPattern (0, row, -1);
        // Copied by value, since a reference would follow any change and the comparison below
        // could not fail.
        const auto before = rig.inScene (0).steps;
        // One seed could pass by luck; 40 fixed ones cover more outcomes and repeat identically on
        // each run.
        for (int seed = 0; seed < 40; ++seed)
        {
            rig.sequencer().seedSource.setSeed (seed);
            const auto oldSeed = rig.inScene (2).seed;
            rig.strip->randomise();
            const auto& r = rig.inScene (2);
            EXPECT_NE (r.seed, oldSeed);
            for (int scene = 0; scene < Sequencer::numScenes; ++scene)
                EXPECT_EQ (rig.inScene (scene).seed, r.seed) << scene;
            EXPECT_EQ (rig.inScene (0).steps, before) << "other scenes keep their pattern";
            if (gate)
            {
                EXPECT_EQ (r.steps[0], 1.0f) << "a one-step row always keeps its step on";
                EXPECT_EQ (r.ties, 0u);
            }
            else
            {
                EXPECT_EQ (r.ties, 0b101u);
                // Covers every stored step, also those beyond the row's length of 1.
                for (const float s : r.steps)
                {
                    EXPECT_GE (s, -1.0f);
                    // The range is open at the top: -1 is allowed, exactly 1 is not.
                    EXPECT_LE (s, 0.99999976f);
                }
            }
        }
    }
}

TEST (RowStrip, CompactViewHidesTheControlLineAndReturnsToTheMainLane)
{
    // A gate row, because value rows do not show the Ratchet button clicked next.
    StripRig rig (pid::slotEnabledID (0));
    auto& s = *rig.strip;
    s.laneButtons[2].triggerClick();
    test::pump (10);
    EXPECT_EQ (s.grid->lane, StepGrid::ratchetLane);
    s.setFull (false);
    for (auto* c : s.compactHidden)
        EXPECT_FALSE (c->isVisible());
    EXPECT_TRUE (s.caption.isVisible());
    EXPECT_TRUE (s.grid->isVisible());
    EXPECT_TRUE (s.laneButtons[0].getToggleState());
    EXPECT_EQ (s.grid->lane, StepGrid::mainLane);
    // Going back to full view does not restore the ratchet lane chosen earlier.
    s.setFull (true);
    EXPECT_TRUE (s.muteButton.isVisible());
    EXPECT_EQ (s.grid->lane, StepGrid::mainLane);
    // The grid starts after an 8 pixel margin and the caption, and ends at 892, leaving 8 pixels
    // on the right of 900. Its height is the rig's cellSize of 27.
    EXPECT_EQ (s.grid->getBounds(), juce::Rectangle<int> (8 + s.captionWidth, 5, 900 - 16 - s.captionWidth, 27));
}

TEST (RowStrip, TheAccentFollowsTheSlotsEffect)
{
    StripRig rig (pid::slotMixID (1));
    auto& s = *rig.strip;
    EXPECT_EQ (s.accentColour, EffectPicker::colourOf (0).getARGB());
    auto* type = rig.processor.parameters.getParameter (pid::slotTypeID (1));
    // setValueNotifyingHost() takes a normalised value, so the plain type number 5 is converted
    // first.
    type->setValueNotifyingHost (type->convertTo0to1 (5.0f));
    s.refresh();
    const auto colour = EffectPicker::colourOf (5);
    EXPECT_EQ (s.accentColour, colour.getARGB());
    EXPECT_EQ (s.caption.findColour (juce::Label::textColourId), colour);
    EXPECT_EQ (s.swingSlider.findColour (juce::Slider::thumbColourId), colour);
    EXPECT_EQ (s.laneButtons[1].findColour (juce::TextButton::buttonOnColourId), colour);
    EXPECT_EQ (accentOf (*s.grid), colour);
    // Type 5 is named by effectNames[4]: type 0, the empty slot, has no entry in that list.
    EXPECT_EQ (s.caption.getText(), "2 " + juce::String (pid::effectNames[4]) + " - Mix");   // the caption names it too
}
} // namespace
} // namespace tolvar::ui
