/*
 * Tests the preset bar inside a real editor: its layout, its stepping through the library and the
 * state it mirrors. Stepping is checked through the library's current index, the load callback and
 * the undo history, with the random source replaced so that draws are known. The mirrored state is
 * refreshed by the bar's timer callback, which most checks call directly instead of waiting.
 */
#include "support/EditorRig.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
using test::EditorRig;

TEST (PresetBar, LaysItsButtonsOutAtTheDesignWidth)
{
    EditorRig rig;
    auto& bar = rig.editor->presetBar;
    ASSERT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 960, 30));
    // Page buttons run from the right, 38 wide with gaps of 2: 922, 882, 842, 802. The arrows lie
    // inside the two ends of the 360 wide name area. What remains between save and routing, 442 to
    // 800, is the free area, and the wordmark sits 8 units inside it.
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &bar.menu, { 922, 0, 38, 30 } },       { &bar.lfo, { 882, 0, 38, 30 } },
        { &bar.sequence, { 842, 0, 38, 30 } },   { &bar.routing, { 802, 0, 38, 30 } },
        { &bar.nameButton, { 0, 0, 360, 30 } },  { &bar.previous, { 0, 0, 26, 30 } },
        { &bar.next, { 334, 0, 26, 30 } },       { &bar.random, { 362, 0, 38, 30 } },
        { &bar.save, { 402, 0, 38, 30 } },       { &bar.wordmark, { 450, 0, 342, 30 } },
    };
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();
    EXPECT_EQ (bar.freeArea, juce::Rectangle<int> (442, 0, 358, 30));

    // Too narrow for two arrows: the previous arrow covers the whole name area.
    bar.setSize (4 * 38 + 4 * 2 + 50, 30);   // 50 left of the page buttons
    EXPECT_EQ (bar.previous.getWidth(), bar.nameButton.getWidth());
    EXPECT_EQ (bar.next.getWidth(), 0);
}

TEST (PresetBar, StepsNeverRedrawTheCurrentPresetAtRandom)
{
    EditorRig rig;
    auto& bar = rig.editor->presetBar;
    auto& library = rig.processor.presets;
    // The size is checked first because resize() would otherwise fill the list up with blank
    // presets.
    ASSERT_GE (library.presets.size(), 3u);
    library.presets.resize (3);
    int loaded = 0;
    bar.onPresetLoaded = [&] { ++loaded; };

    struct Case
    {
        int current;
        void (PresetBar::*step)();
        int expected;
    };
    // Steps wrap at both ends. With nothing current (-1), next starts at the first preset and
    // previous at the last.
    const Case cases[] = {
        { -1, &PresetBar::stepNext, 0 },  { -1, &PresetBar::stepPrevious, 2 }, { 1, &PresetBar::stepNext, 2 },
        { 1, &PresetBar::stepPrevious, 0 }, { 2, &PresetBar::stepNext, 0 },     { 0, &PresetBar::stepPrevious, 2 },
    };
    for (const auto& c : cases)
    {
        library.currentIndex = c.current;
        (bar.*c.step)();
        EXPECT_EQ (library.currentIndex, c.expected) << "from " << c.current;
    }
    EXPECT_EQ (loaded, 6);
    EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), "load " + library.presets[2].name);

    // Random with B current: the draw's two outcomes map to A and C, equally.
    std::vector<int> bounds;
    for (int draw : { 0, 1 })
    {
        // The current preset is left out of the draw, so the bound is 2 for three presets, and
        // draws at or above the current index move up by one: draw 1 gives index 2. The draw is
        // captured by value because the stored function outlives the loop variable.
        bar.randomBelow = [&, draw] (int bound) { bounds.push_back (bound); return draw; };
        library.currentIndex = 1;
        bar.stepRandom();
        EXPECT_EQ (library.currentIndex, draw == 0 ? 0 : 2);
    }
    EXPECT_EQ (bounds, (std::vector<int> { 2, 2 }));
    bar.randomBelow = [&] (int bound) { bounds.push_back (bound); return bound - 1; };
    library.currentIndex = -1;
    bar.stepRandom();
    EXPECT_EQ (bounds.back(), 3);   // nothing current: every preset can come
    EXPECT_EQ (library.currentIndex, 2);

    // One preset: every step loads it, even when current; none: nothing loads but the callback runs.
    library.presets.resize (1);
    for (auto step : { &PresetBar::stepRandom, &PresetBar::stepNext, &PresetBar::stepPrevious })
    {
        library.currentIndex = 0;
        // The index is 0 before and after the step, so only a fresh undo entry can show that a
        // load took place.
        rig.processor.undoManager.clearUndoHistory();
        (bar.*step)();
        EXPECT_TRUE (rig.processor.undoManager.canUndo());
    }
    library.presets.clear();
    loaded = 0;
    rig.processor.undoManager.clearUndoHistory();
    for (auto step : { &PresetBar::stepRandom, &PresetBar::stepNext, &PresetBar::stepPrevious })
        (bar.*step)();
    EXPECT_EQ (loaded, 3);
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
}

TEST (PresetBar, MirrorsBypassSequencerAndTheCurrentName)
{
    EditorRig rig;
    auto& bar = rig.editor->presetBar;
    rig.parameter ("bypass").setValueNotifyingHost (1.0f);
    // The bar's own 125 ms timer, late on a loaded machine.
    for (int waited = 0; waited < 3000 && ! bar.menu.getToggleState(); waited += 50)
        test::pump (50);
    EXPECT_TRUE (bar.menu.getToggleState());
    EXPECT_EQ (bar.menu.getTooltip(), "Menu (the chain is bypassed)");
    EXPECT_EQ (bar.menu.glyphColour (false, false).getARGB(), 0xff5aa9ffu);
    // The loop above has shown that the timer itself runs, so from here the callback is called
    // directly and nothing depends on waiting.
    rig.parameter ("bypass").setValueNotifyingHost (0.0f);
    bar.timerCallback();
    EXPECT_EQ (bar.menu.getTooltip(), "Menu");

    bool active = true;
    bar.isSequencerActive = [&] { return active; };
    bar.timerCallback();
    EXPECT_TRUE (bar.sequence.isPulsing());
    active = false;
    bar.timerCallback();
    EXPECT_FALSE (bar.sequence.isPulsing());

    auto& library = rig.processor.presets;
    library.loadPreset (1);
    bar.timerCallback();
    EXPECT_EQ (bar.nameButton.getButtonText(), library.presets[1].name);
}

TEST (PresetBar, SequenceButtonPulsesOnlyForARowThatDoesSomething)
{
    EditorRig rig;
    auto& sequencer = rig.processor.modulation.sequencer();
    auto& bar = rig.editor->presetBar;
    const auto pulsing = [&] { bar.timerCallback(); return bar.sequence.isPulsing(); };
    EXPECT_FALSE (pulsing());

    const auto row = sequencer.addRow (pid::slotEnabledID (0), 0);
    ASSERT_GE (row, 0);
    // This is a copy of the row; the edits below reach the sequencer only through setPattern().
    SequencerRow gate = sequencer.ownedScene (0).rows[(size_t) row];
    gate.gate = true;
    gate.steps.fill (1.0f);
    // Every scene gets the same inert pattern, so the result does not depend on which scene the
    // bar looks at.
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
        sequencer.setPattern (row, gate, scene);
    EXPECT_FALSE (pulsing());   // every step on, full probability, single hits: inert

    // One step switched off is enough to make the gate row do something. Muting then silences the
    // same row, so the pulse stops even though the pattern still has its gap.
    sequencer.setStep (row, 3, 0.0f);
    EXPECT_TRUE (pulsing());
    sequencer.setMuted (row, true);
    EXPECT_FALSE (pulsing());
}
} // namespace
} // namespace tolvar::ui
