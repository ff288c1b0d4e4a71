/*
 * Checks the scene buttons and the pattern copy behind the copy menu by acting on the bar
 * directly: clicking its buttons, calling its timer callback by hand and reading the sequencer
 * afterwards. Two tests build a whole processor, so the bar works on its real parameters; the copy
 * test needs no more than a sequencer with two rows.
 */
#include "PluginProcessor.h"
#include "support/MessageLoop.h"
#include "ui/DisplayRow.h"
#include "ui/SceneBar.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
TEST (SceneBar, PickingASceneMovesTheEditSceneAtOnceAndTheParameterAsOneGesture)
{
    TolvarAudioProcessor processor;
    auto& sequencer = processor.modulation.sequencer();
    SceneBar bar (processor.parameters, sequencer);
    bar.setSize (900, 30);
    bar.sceneButtons[2].triggerClick();
    // triggerClick posts the click, so nothing has changed when it returns; the message loop has
    // to run first.
    EXPECT_TRUE (test::pumpUntil ([&] { return sequencer.selectedScene.load() == 2; })) << sequencer.selectedScene.load();
    auto* scene = processor.parameters.getParameter ("seq.scene");
    ASSERT_NE (scene, nullptr);
    EXPECT_EQ (scene->convertFrom0to1 (scene->getValue()), 2.0f);

    // Scene 2 is still the edited one while scene 0 plays. The loop below starts at 3 and so
    // leaves out button 2.
    sequencer.playingScene = 0;
    bar.timerCallback();
    EXPECT_TRUE (bar.sceneButtons[0].getToggleState()) << "the playing scene is lit";
    for (int k = 3; k < Sequencer::numScenes; ++k)
        EXPECT_FALSE (bar.sceneButtons[(size_t) k].getToggleState()) << k;

    EXPECT_EQ (bar.sceneButtons[7].getTooltip(), "Play and edit scene H (MIDI: note G1 or program change 7)");
    EXPECT_EQ (bar.sceneButtons[1].getTooltip(), "Play and edit scene B (MIDI: note C#1 or program change 1)");
}

TEST (SceneBar, CopyOverwritesPatternsAndKeepsTheTargetsSettings)
{
    Sequencer sequencer;
    sequencer.addRow ("slot.0.enabled", -1);
    sequencer.addRow ("slot.0.mix", -1);
    auto source = sequencer.ownedScene (1).rows[0];
    source.steps[3] = 1.0f;
    // Bit 3 is the tie of step 3, the step that also gets the value, probability and ratchet.
    source.ties = 0b1000;
    source.probability[3] = 0.3f;
    source.ratchets[3] = 2;
    source.muted = true;
    sequencer.setPattern (0, source, 1);
    auto other = sequencer.ownedScene (4).rows[1];
    other.steps[0] = 0.7f;
    other.length = 9;   // shared by every scene
    sequencer.setPattern (1, other, 4);

    SceneBar::copyPatterns (sequencer, 1, 4);
    const auto& copied = sequencer.ownedScene (4).rows;
    EXPECT_EQ (copied[0].steps, source.steps);
    EXPECT_EQ (copied[0].ties, 0b1000u);
    EXPECT_FLOAT_EQ (copied[0].probability[3], 0.3f);
    EXPECT_EQ ((int) copied[0].ratchets[3], 2);
    EXPECT_TRUE (copied[0].muted);
    // Scene 4 held 0.7 in this step and scene 1 never set it, so the copy has to write the 0 and
    // not skip the row.
    EXPECT_EQ (copied[1].steps[0], 0.0f) << "scene B's empty pattern arrives too";
    EXPECT_EQ (copied[1].length, 9);
    EXPECT_EQ (copied[1].dest, "slot.0.mix");
    EXPECT_EQ (sequencer.publishedScene (4)->rows[0].steps[3], 1.0f) << "published for the audio side";

    const auto before = sequencer.ownedScene (4).rows[0].steps;
    // A scene onto itself, a target one past the last index 7, and a source of -1: none may change
    // scene 4.
    SceneBar::copyPatterns (sequencer, 4, 4);
    SceneBar::copyPatterns (sequencer, 2, 8);
    SceneBar::copyPatterns (sequencer, -1, 4);
    EXPECT_EQ (sequencer.ownedScene (4).rows[0].steps, before);
}

TEST (SceneBar, TheCopyMenuLeavesOutTheEditedSceneAndTheViewChoiceIsShared)
{
    TolvarAudioProcessor processor;
    auto& sequencer = processor.modulation.sequencer();
    sequencer.selectedScene = 1;
    SceneBar bar (processor.parameters, sequencer);
    const auto menu = bar.buildCopyMenu();
    int index = 0;
    // A disabled item still counts: B, at index 1, stays in its place, so the letters run from A
    // to H and index ends at 8.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
    {
        EXPECT_EQ (it.getItem().text, juce::String::charToString ((juce::juce_wchar) ('A' + index)));
        EXPECT_EQ (it.getItem().isEnabled, index != 1) << index;
    }
    EXPECT_EQ (index, 8);
    EXPECT_EQ (bar.switchBox.getNumItems(), 3);
    EXPECT_TRUE (bar.fullButton.getToggleState());

    bool full = true;
    bar.onFullChanged = [&] (bool f) { full = f; };
    bar.bareButton.triggerClick();
    EXPECT_TRUE (test::pumpUntil ([&] { return ! full; }));
}
} // namespace
} // namespace tolvar::ui
