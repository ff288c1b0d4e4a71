/*
 * Checks the page of eight LFO panels, then a single panel's wave picture, knobs, Sync button and
 * menus. PanelRig joins a processor to one panel. User input goes from a control to a parameter,
 * and refresh() brings the panel back in line with the parameters and the LFO's position. Tests
 * stand in for the audio engine by writing the LFO's shown values themselves, and call refresh()
 * where a frame would. The clock source and the context menu hook are global, so tests that
 * replace them reset them at the end.
 */
#include "support/EditorRig.h"
#include "ui/Clock.h"
#include "ui/LFOPanel.h"
#include "ui/MenuShow.h"
#include "ui/ModView.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
TEST (ModView, FourColumnsOfLFOPanelsInTwoRows)
{
    TolvarAudioProcessor processor;
    ModView page (processor.parameters, processor.effectParameters, processor.modulation);
    page.setSize (700, 400);
    ASSERT_EQ (page.lfoPanels.size(), 8u);
    // Gaps of 2 leave (700 - 6) / 4 = 173 whole units per column, a step of 175, and (400 - 2) / 2
    // = 199 per row, a step of 201. Panel 5 therefore sits at (175, 201).
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (page.lfoPanels[(size_t) i]->getBounds(), juce::Rectangle<int> ((i % 4) * 175, (i / 4) * 201, 173, 199)) << i;
    EXPECT_EQ (page.sequencerPanel->getBounds(), juce::Rectangle<int> (0, 0, 700, 400));
    // The three column gaps alone need 6 units, so a width of 4 leaves nothing for the panels.
    // They must end up empty.
    page.setSize (4, 1);
    for (auto& panel : page.lfoPanels)
        EXPECT_TRUE (panel->getBounds().isEmpty());
}

TEST (ModView, TheEditorShowsTheLFOPanelsOnlyOnTheLFOPage)
{
    test::EditorRig rig;
    auto& editor = *rig.editor;
    editor.setSize (TolvarAudioProcessorEditor::designWidth, TolvarAudioProcessorEditor::designHeight);
    ASSERT_NE (editor.modView, nullptr);
    // isVisible() reads a component's own flag and ignores its parents. On the slot and routing
    // pages the sequencer panel therefore still counts as visible although the whole ModView is
    // hidden.
    struct Case { ChainView::Page page; bool pageShown, panelsShown, sequencerShown; };
    for (const auto c : { Case { ChainView::lfoPage, true, true, false }, Case { ChainView::sequencerPage, true, false, true },
                          Case { ChainView::slotPage, false, false, true }, Case { ChainView::routingPage, false, false, true } })
    {
        editor.chainView.setPage (c.page);
        EXPECT_EQ (editor.modView->isVisible(), c.pageShown) << c.page;
        for (auto& panel : editor.modView->lfoPanels)
            EXPECT_EQ (panel->isVisible(), c.panelsShown) << c.page;
        EXPECT_EQ (editor.modView->sequencerPanel->isVisible(), c.sequencerShown) << c.page;
    }
    // The loop ended on the routing page, so the LFO page is chosen again. Panel 7 is the bottom
    // right one, the first to stick out if the grid were too large.
    editor.chainView.setPage (ChainView::lfoPage);
    EXPECT_FALSE (editor.modView->getBounds().isEmpty());
    EXPECT_TRUE (editor.modView->getLocalBounds().contains (editor.modView->lfoPanels[7]->getBounds()));
}

struct PanelRig
{
    PanelRig()
    {
        panel.setSize (240, 220);
    }

    // Returns the parameter in its own units, such as cycles a second for the rate, not in the 0
    // to 1 form that getValue() gives.
    float value (const juce::String& name)
    {
        auto* p = processor.parameters.getParameter ("lfo0." + name);
        return p->convertFrom0to1 (p->getValue());
    }
    // Changes the parameter the way a host would, without touching a control.
    // setValueNotifyingHost() takes 0 to 1, hence the conversion.
    void set (const juce::String& name, float v)
    {
        auto* p = processor.parameters.getParameter ("lfo0." + name);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    // Declared before the panel, which is built from its members, so the processor is also
    // destroyed after the panel.
    TolvarAudioProcessor processor;
    LFOPanel panel { processor.parameters, processor.modulation, 0 };
};

TEST (LFOPanel, AStillWaveAsksForNoRepaintUntilTheLfoMoves)
{
    PanelRig rig;
    double nowMs = 5000.0;
    clock::setSource ([&] { return nowMs; });
    auto& lfo = rig.processor.modulation.lfo (0);
    lfo.shownPhase = 0.25f;
    lfo.shownRate = 1.0f;
    lfo.shownBlockSeconds = 0.01f;
    // The wave has to be showing, because refresh() reports nothing for a hidden one.
    test::OnDesktop shown (rig.panel);
    auto& wave = *rig.panel.waveView;
    const auto paint = [&] {
        juce::Image image (juce::Image::ARGB, wave.getWidth(), wave.getHeight(), true);
        juce::Graphics g (image);
        wave.paintAt (g, nowMs / 1000.0);
    };
    paint();
    // The picture runs on for one block past the engine's last position, then holds still.
    for (const double step : { 5.0, 20.0 })
    {
        // A block lasts 10 ms. After 5 ms the phase has run from 0.25 to 0.255. After 25 ms it is
        // held at 0.26, still a change from the last painted picture, so both steps ask for a
        // repaint and the frames after them do not.
        nowMs += step;
        EXPECT_TRUE (rig.panel.refresh()) << step;
        paint();
    }
    for (int frame = 0; frame < 30; ++frame)
    {
        nowMs += 1000.0 / 60.0;
        EXPECT_FALSE (rig.panel.refresh()) << frame;
    }
    lfo.shownPhase = 0.3f;   // the engine's next block
    EXPECT_TRUE (rig.panel.refresh());
    paint();
    rig.panel.setVisible (false);
    // The phase moves again so that only the hidden state can explain the false result.
    lfo.shownPhase = 0.35f;
    EXPECT_FALSE (rig.panel.refresh());   // a hidden wave repaints nothing
    clock::setSource ({});
}

// A moving wave repaints itself and nothing behind it, at the design size and scaled as the editor
// scales its content.
TEST (LFOPanel, AMovingWavePaintsNothingBehindIt)
{
    for (const float scale : { 1.0f, 1.37f })
    {
        SCOPED_TRACE (scale);
        PanelRig rig;
        auto& lfo = rig.processor.modulation.lfo (0);
        lfo.shownRate = 1.0f;
        lfo.shownBlockSeconds = 0.01f;
        juce::Component window;
        window.setSize (juce::roundToInt (260.0f * scale), juce::roundToInt (240.0f * scale));
        // One counter lies behind the panel and the other on top of the wave, inset by 20 units,
        // so the two tell a repaint of the wave from one that reaches its surroundings.
        test::PaintCounter behind, onWave;
        behind.setSize (260, 240);
        behind.setTransform (juce::AffineTransform::scale (scale));
        window.addAndMakeVisible (behind);
        behind.addAndMakeVisible (rig.panel);
        rig.panel.setTopLeftPosition (10, 10);
        auto& wave = *rig.panel.waveView;
        wave.addAndMakeVisible (onWave);
        onWave.setBounds (wave.getLocalBounds().reduced (20));
        test::OnDesktop shown (window);
        window.setTopLeftPosition (1600, 700);
        ASSERT_TRUE (test::pumpUntil ([&] { return behind.paints > 0 && onWave.paints > 0; }));
        // Opening the window causes paints of its own. Counting starts once a whole round passes
        // without any, or after 20 rounds.
        for (int settling = 0; settling < 20; ++settling)
        {
            behind.paints = onWave.paints = 0;
            test::pump (100);
            if (behind.paints == 0 && onWave.paints == 0)
                break;
        }
        for (int frame = 0; frame < 10; ++frame)
        {
            lfo.shownPhase = 0.02f * (float) frame;
            rig.panel.refresh();
            test::pump (40);
        }
        // Repaints may be merged, so ten frames need not give ten paints. The limit below allows
        // one paint behind for every three on the wave.
        ASSERT_GE (onWave.paints, 3);
        // Another window on a shared display may expose it now and then.
        EXPECT_LE (behind.paints * 3, onWave.paints);
    }
}

TEST (LFOPanel, DraggingTheDepthKnobWritesTheParameterAsAnUndoableGesture)
{
    PanelRig rig;
    test::OnDesktop shown (rig.panel);
    test::MouseDriver mouse (rig.panel);
    test::pump (120);
    // Cleared after the pump, so that changes still pending from the setup cannot make canUndo()
    // true later.
    rig.processor.undoManager.clearUndoHistory();

    auto& depth = rig.panel.knobs[1].slider;
    const auto centre = mouse.pointOf (depth, depth.getLocalBounds().toFloat().getCentre());
    mouse.move (centre);
    mouse.press (centre);
    // Eight moves of 6 units go 48 units down the screen, which turns the depth down from 1.
    for (int step = 1; step <= 8; ++step)
        mouse.drag (centre + juce::Point<float> (0.0f, 6.0f * (float) step));
    mouse.release (centre + juce::Point<float> (0.0f, 48.0f));
    test::pump (120);
    EXPECT_LT (rig.value ("depth"), 0.9f);
    EXPECT_TRUE (rig.processor.undoManager.canUndo());
    // One undo must bring back the full depth, so all eight moves have to form a single
    // transaction.
    rig.processor.undoManager.undo();
    EXPECT_FLOAT_EQ (rig.value ("depth"), 1.0f);
}

TEST (LFOPanel, ClickingSyncConvertsTheRateButAutomationOnlySwapsTheKnobs)
{
    PanelRig rig;
    test::OnDesktop shown (rig.panel);
    test::MouseDriver mouse (rig.panel);
    rig.set ("rate", 3.0f);
    EXPECT_TRUE (rig.panel.knobs[0].slider.isVisible());
    EXPECT_FALSE (rig.panel.divisionSlider.isVisible());

    auto& sync = *rig.panel.syncButton;
    mouse.click (sync, sync.getLocalBounds().toFloat().getCentre());
    EXPECT_EQ (rig.value ("sync"), 1.0f);
    // At 120 a beat lasts 0.5 s. Three cycles a second are 0.333 s each, two thirds of a beat,
    // which is a quarter triplet.
    EXPECT_EQ (rig.value ("division"), 7.0f);   // "1/4T": 3 cycles a second at 120
    rig.panel.refresh();
    EXPECT_FALSE (rig.panel.knobs[0].slider.isVisible());
    EXPECT_FALSE (rig.panel.knobs[0].ring->isVisible());
    EXPECT_TRUE (rig.panel.divisionSlider.isVisible());
    EXPECT_TRUE (rig.panel.knobs[0].label.isVisible());
    EXPECT_EQ (rig.panel.divisionSlider.getBounds(), rig.panel.knobs[0].slider.getBounds());
    EXPECT_EQ (rig.panel.knobs[1].ring->getBounds(), rig.panel.knobs[1].slider.getBounds().withTrimmedBottom (14));

    // A division other than the converted one shows that switching back computes the rate from it
    // and does not just restore 3. An eighth lasts 0.25 s, so the rate becomes 4.
    rig.set ("division", 5.0f);
    mouse.click (sync, sync.getLocalBounds().toFloat().getCentre());
    EXPECT_EQ (rig.value ("sync"), 0.0f);
    EXPECT_NEAR (rig.value ("rate"), 4.0f, 0.001f);   // "1/8" at 120

    // The host switches Sync: the knobs follow within a frame, the rate and division stay.
    rig.set ("rate", 1.5f);
    // Only a click converts. If this path did too, the division would leave 5 here, and switching
    // Sync off would turn the rate from 1.5 into 4.
    rig.set ("sync", 1.0f);
    rig.panel.refresh();
    EXPECT_TRUE (rig.panel.divisionSlider.isVisible());
    EXPECT_EQ (rig.value ("division"), 5.0f);
    rig.set ("sync", 0.0f);
    rig.panel.refresh();
    EXPECT_TRUE (rig.panel.knobs[0].slider.isVisible());
    EXPECT_NEAR (rig.value ("rate"), 1.5f, 0.001f);

    // A right click on Sync neither toggles it nor converts.
    mouse.click (sync, sync.getLocalBounds().toFloat().getCentre(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rig.value ("sync"), 0.0f);
}

TEST (LFOPanel, RightClicksOnTheKnobsAndSyncOpenTheirModulationMenu)
{
    PanelRig rig;
    test::OnDesktop shown (rig.panel);
    test::MouseDriver mouse (rig.panel);
    juce::Component* target = nullptr;
    std::function<void (int)> answer;
    juce::StringArray items;
    // The hook receives the menu instead of it being shown. The test reads the item texts and
    // later calls the stored callback with an item ID, as if the user had picked it.
    interceptContextMenusForTesting ([&] (const juce::PopupMenu& menu, juce::Component& t, std::function<void (int)> done) {
        target = &t;
        answer = std::move (done);
        items.clear();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (it.getItem().text);
    });
    const auto centreOf = [] (juce::Component& c) { return c.getLocalBounds().toFloat().getCentre(); };
    auto& depth = rig.panel.knobs[1].slider;
    mouse.click (depth, centreOf (depth));
    mouse.click (*rig.panel.waveView, centreOf (*rig.panel.waveView), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (target, nullptr) << "a left click and the wave picture open nothing";

    mouse.click (depth, centreOf (depth), juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (target, &depth);
    EXPECT_TRUE (items.contains ("LFO 8"));
    EXPECT_TRUE (items.contains ("Sequencer row"));
    EXPECT_FALSE (items.contains ("Slot Env A")) << "an LFO parameter belongs to no slot";
    answer (2);
    const auto* routes = rig.processor.modulation.matrix().published();
    ASSERT_NE (routes, nullptr);
    ASSERT_EQ (routes->routes.size(), 1u);
    // Refreshed by hand, so the badge for the new route is there without waiting for a frame.
    rig.panel.knobs[1].badges->refresh();
    EXPECT_EQ (rig.panel.knobs[1].badges->badges().size(), 1u) << "the new route shows beside the knob";
    EXPECT_FALSE (rig.panel.knobs[1].badges->getBounds().isEmpty());

    // Reset so that a menu that fails to open for Sync shows up as null.
    target = nullptr;
    auto& sync = *rig.panel.syncButton;
    const bool synced = sync.getToggleState();
    mouse.click (sync, centreOf (sync), juce::ModifierKeys::rightButtonModifier);
    // The hook refers to locals of this test and must go before they do. The callback already
    // stored in answer stays usable.
    interceptContextMenusForTesting ({});
    ASSERT_EQ (target, &sync);
    EXPECT_EQ (sync.getToggleState(), synced);
    answer (200);
    // The chosen item adds a sequencer row at the end of the scene, aimed at the parameter by its
    // ID.
    EXPECT_EQ (rig.processor.modulation.sequencer().ownedScene (0).rows.back().dest, "lfo0.sync");
}

TEST (LFOPanel, DivisionKnobRunsInLengthOrder)
{
    PanelRig rig;
    // The parameter's index and the knob's position differ: index 4 sits at position 3, "1/8T".
    // The first and last entries, 0 and 13, have the same number in both.
    rig.set ("division", 4.0f);
    EXPECT_EQ (rig.panel.divisionSlider.getValue(), 3.0);
    EXPECT_EQ (rig.panel.divisionSlider.getTextFromValue (3.0), "1/8T");
    rig.set ("division", 0.0f);
    EXPECT_EQ (rig.panel.divisionSlider.getValue(), 0.0);
    // The other direction, from knob to parameter. The synchronous notification runs the listeners
    // inside setValue(), so the parameter can be read on the next line.
    rig.panel.divisionSlider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (rig.value ("division"), 4.0f);
    rig.set ("division", 13.0f);
    EXPECT_EQ (rig.panel.divisionSlider.getValue(), 13.0);
}

TEST (LFOPanel, TheWavePictureRunsAtMostOneBlockAheadOfTheEngine)
{
    PanelRig rig;
    auto& lfo = rig.processor.modulation.lfo (0);
    lfo.shownPhase = 0.25f;
    lfo.shownRate = 1.0f;
    lfo.shownBlockSeconds = 0.01f;
    auto& wave = *rig.panel.waveView;
    const auto render = [&] (double seconds)
    {
        juce::Image image (juce::Image::ARGB, wave.getWidth(), wave.getHeight(), true);
        juce::Graphics g (image);
        wave.paintAt (g, seconds);
        return image;
    };
    // Compares pixel by pixel over the size of the first image. Both images come from render(), so
    // their sizes match.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    // An empty picture would make the comparisons below meaningless.
    ASSERT_GT (wave.getWidth(), 20);
    const auto first = render (100.0);
    // The LFO's values stay the same, so the phase may run only from 0.25 to 0.26. Without that
    // limit, five seconds at one cycle a second would be five whole turns and the picture would
    // look like the first one again.
    const auto later = render (105.0);
    EXPECT_FALSE (same (first, later)) << "the picture runs on between blocks";
    EXPECT_TRUE (same (later, render (110.0))) << "and stops one block ahead";
}
} // namespace
} // namespace tolvar::ui
