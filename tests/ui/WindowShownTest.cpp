/*
 * Checks that hiding the native window stops the editor's work and that showing it brings the work
 * back. Three signs are watched together: shared polls, paints over the scope and the scope's
 * frame, while audio blocks keep being processed so that there is always something new to draw.
 */
#include "support/EditorRig.h"
#include "support/UiHarness.h"
#include "ui/FxScope.h"
#include "ui/SharedPoll.h"
#include "ui/WindowShown.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
struct PollCounter : PollClient
{
    void poll() override { ++polls; }
    int polls = 0;
};

// With audio moving the scope, the editor's window unmapped (as a host or a window manager hides
// it, the editor itself untouched) runs none of the editor's polls, frames or paints; mapped again,
// they all come back.
TEST (WindowShown, AnUnmappedEditorDrawsNothingUntilItsWindowShowsAgain)
{
    test::EditorRig rig;
    auto& editor = *rig.editor;
    rig.processor.prepareToPlay (48000.0, 480);
    test::OnDesktop shown (editor);
    auto* scope = dynamic_cast<FxScope*> (editor.visual.get());
    ASSERT_NE (scope, nullptr);
    PollCounter counter;
    test::PaintCounter painted;
    editor.addAndMakeVisible (painted);
    // Lying over the scope, the counter is painted whenever the scope's area is redrawn.
    painted.setBounds (editor.getLocalArea (scope, scope->getLocalBounds()));
    juce::AudioBuffer<float> block (2, 480);
    juce::MidiBuffer midi;
    int n = 0;
    // Returns false so that pumpUntil keeps going to its time limit in playFor; n runs on across
    // blocks, which keeps the sine continuous.
    const auto play = [&] {
        for (int i = 0; i < block.getNumSamples(); ++i, ++n)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, i, 0.3f * std::sin (0.05f * (float) n));
        rig.processor.processBlock (block, midi);
        return false;
    };
    const auto playFor = [&] (int ms) { test::pumpUntil ([&] { return play(); }, ms); };
    const auto moving = [&] {
        const auto polls = counter.polls, paints = painted.paints;
        const auto frame = scope->lastFrame();
        return test::pumpUntil ([&] {
            play();
            return counter.polls > polls && painted.paints > paints && scope->lastFrame() != frame;
        }, 5000);
    };
    ASSERT_TRUE (moving());
    ASSERT_TRUE (isWindowShown (editor));

    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->setVisible (false);
    ASSERT_TRUE (test::pumpUntil ([&] { play(); return ! isWindowShown (editor); }, 5000));
    // The component's own visible flag stays set, so it cannot tell that the window is hidden.
    EXPECT_TRUE (editor.isVisible());
    // Lets work already under way finish before the counts are taken as the baseline.
    playFor (100);
    const auto polls = counter.polls, paints = painted.paints;
    const auto frame = scope->lastFrame();
    playFor (600);
    EXPECT_EQ (counter.polls, polls);
    EXPECT_EQ (painted.paints, paints);
    EXPECT_EQ (scope->lastFrame(), frame);

    peer->setVisible (true);
    EXPECT_TRUE (moving());
    editor.removeChildComponent (&painted);
}
} // namespace
} // namespace tolvar::ui
