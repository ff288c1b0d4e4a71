/*
 * Drives the master panel and the value bubble beside its sliders without a running host. The
 * panel tests build an EditorRig, write parameters or meter values into its processor, and then
 * either run the message loop so the panel hears of a change or call poll() by hand as one tick of
 * its refresh. What they read back is the panel's smoothed state, such as shownDifference and
 * shownCompressor, plus component bounds, and match() closes the loop by writing to the output
 * parameter. The bubble tests compare positions in an outer component's coordinates, once with
 * bare JUCE components in place of an editor.
 */
#include "support/EditorRig.h"
#include "support/FiniteCheck.h"

#include "ui/Fonts.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvar::ui
{
namespace
{
using test::EditorRig;

TEST (MasterPanel, OneRowAtTheDesignWidthAndTwoBelow920)
{
    EditorRig rig;
    auto& panel = *rig.editor->masterPanel;
    ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 572, 960, 72));
    using R = juce::Rectangle<int>;
    const std::pair<juce::Component*, R> expected[] = {
        { &panel.input.slider, { 11, 4, 44, 44 } },   { &panel.input.label, { 8, 48, 50, 14 } },
        { &panel.inputLeft, { 58, 8, 5, 42 } },       { &panel.inputRight, { 65, 8, 5, 42 } },
        { &panel.driveOn, { 80, 9, 78, 20 } },        { &panel.driveMode, { 80, 36, 72, 22 } },
        { &panel.drive.slider, { 161, 4, 44, 44 } },  { &panel.tone.label, { 208, 48, 50, 14 } },
        { &panel.drivePosition, { 264, 7, 52, 44 } }, { &panel.compressOn, { 332, 9, 78, 20 } },
        { &panel.compressorMode, { 332, 36, 72, 22 } }, { &panel.compress.slider, { 415, 4, 44, 44 } },
        { &panel.compress.label, { 410, 48, 54, 14 } }, { &panel.cleanBassOn, { 510, 9, 88, 20 } },
        { &panel.solo, { 510, 36, 44, 22 } },         { &panel.below.slider, { 601, 4, 44, 44 } },
        { &panel.mix.slider, { 660, 4, 44, 44 } },    { &panel.recycle.label, { 706, 48, 50, 14 } },
        { &panel.magnitude.slider, { 764, 4, 44, 44 } }, { &panel.magnitude.label, { 756, 48, 60, 14 } },
        { &panel.outputLeft, { 826, 8, 5, 42 } },     { &panel.outputRight, { 833, 8, 5, 42 } },
        { &panel.output.slider, { 843, 4, 44, 44 } }, { &panel.output.label, { 838, 48, 54, 14 } },
        { &panel.matchButton, { 893, 17, 18, 18 } },  { &panel.lock, { 938, 4, 14, 17 } },
    };
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName() << " " << component->getBounds().toString();
    EXPECT_EQ (panel.compressorReadout, R (464, 8, 36, 42));
    EXPECT_EQ (panel.matchReadout, R (916, 8, 36, 42));
    // Only the x positions are compared for the whole set; the full rectangle is checked on the
    // first divider.
    std::vector<int> dividerX;
    for (const auto& d : panel.dividers)
        dividerX.push_back (d.getX());
    EXPECT_EQ (dividerX, (std::vector<int> { 75, 327, 505, 653, 821 }));
    EXPECT_EQ (panel.dividers[0], R (75, 10, 1, 52));

    // 920 is the last width with a single row and 919 the first with two, so the two sizes pin the
    // break from both sides. The height of 144 gives each row its 72.
    panel.setSize (920, 72);
    EXPECT_EQ (panel.cleanBassOn.getY(), 9);
    panel.setSize (919, 144);
    // The part from the divider at 505 onwards moves to the second row: x becomes x - 505 + 3 and
    // y grows by 72. So (510, 9) becomes (8, 81). Controls left of that divider, such as driveOn,
    // keep their place.
    EXPECT_EQ (panel.cleanBassOn.getPosition(), juce::Point<int> (8, 81));
    EXPECT_EQ (panel.driveOn.getPosition(), juce::Point<int> (80, 9));
    // The divider at 505 stood where the row now breaks, so four of the five remain.
    EXPECT_EQ (panel.dividers.size(), 4u);
    EXPECT_EQ (panel.lock.getPosition(), juce::Point<int> (938 - 505 + 3, 76));
}

// Match subtracts the shown difference from Output and keeps the result within -24 to 24 dB: 20 -
// (-6) would be 26 and ends at 24. A difference of 0.04 either way, which the readout shows as
// 0.0, leaves Output alone.
TEST (MasterPanel, MatchMovesOutputByTheDifferenceAsOneUndoStep)
{
    EditorRig rig;
    auto& panel = *rig.editor->masterPanel;
    struct Case
    {
        float difference, outputBefore, outputAfter;
    };
    for (auto c : { Case { 3.0f, 0.0f, -3.0f }, Case { 0.04f, 1.0f, 1.0f }, Case { -0.04f, 1.0f, 1.0f },
                    Case { -6.0f, 20.0f, 24.0f }, Case { 10.0f, -20.0f, -24.0f } })
    {
        auto& out = rig.parameter ("output_gain");
        out.setValueNotifyingHost (out.convertTo0to1 (c.outputBefore));
        // Setting the starting gain must not count as a step, so the history is emptied after it.
        // Only then does canUndo() being false after one undo prove that Match made a single step.
        rig.processor.undoManager.clearUndoHistory();
        const auto before = rig.processor.parameterFingerprint();
        // Written straight into the panel, with no poll() before match(), because a poll would
        // pull the value towards the processor's loudness averages.
        panel.shownDifference = c.difference;
        panel.match();
        EXPECT_NEAR (rig.value ("output_gain"), c.outputAfter, 0.006f) << c.difference << " from " << c.outputBefore;
        if (c.outputAfter != c.outputBefore)
        {
            EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), "Match");
            rig.processor.undoManager.undo();
            EXPECT_EQ (rig.processor.parameterFingerprint(), before);
            EXPECT_FALSE (rig.processor.undoManager.canUndo());
        }
    }
}

TEST (MasterPanel, ReadoutsGreyingLockAndMeters)
{
    EditorRig rig;
    auto& panel = *rig.editor->masterPanel;
    // Values that round to zero from below must lose their sign: -0.04 reads "0.0", not "-0.0".
    for (auto [value, text] : { std::pair { -0.04f, "0.0" }, { 0.04f, "0.0" }, { -12.34f, "-12.3" }, { 3.0f, "3.0" } })
        EXPECT_EQ (MasterPanel::readoutText (value), text);

    rig.parameter ("master.drive.on").setValueNotifyingHost (0.0f);
    test::pump (150);
    EXPECT_TRUE ((bool) panel.drive.slider.getProperties()["inactive"]);
    EXPECT_TRUE ((bool) panel.tone.slider.getProperties()["inactive"]);
    // The top byte is alpha: 0xbf is about 75% opaque for an inactive label, against 0xff when the
    // section is on. Tone has no switch of its own and greys along with Drive.
    EXPECT_EQ (panel.tone.label.findColour (juce::Label::textColourId).getARGB(), 0xbf9c9ca2u);
    rig.parameter ("master.drive.on").setValueNotifyingHost (1.0f);
    test::pump (150);
    EXPECT_FALSE ((bool) panel.drive.slider.getProperties()["inactive"]);
    EXPECT_EQ (panel.drive.label.findColour (juce::Label::textColourId).getARGB(), 0xffdadadcu);

    int clicks = 0;
    panel.lock.onStateChange = [&] { ++clicks; };
    const auto onClick = panel.lock.onClick;
    panel.lock.onClick = [&] { ++clicks; };
    // Set on the processor, not through the button, so the button can only learn of it in poll().
    rig.processor.masterLocked = true;
    panel.poll();
    EXPECT_TRUE (panel.lock.getToggleState());
    EXPECT_TRUE (panel.lock.isVisible());   // on, so shown without hover
    // The counting handlers hold a reference to clicks, which is declared after rig and so
    // destroyed before it. They are taken out here so that the button does not keep them longer
    // than the counter lives.
    panel.lock.onClick = onClick;
    panel.lock.onStateChange = nullptr;

    // Meters hold the peak and fall by 18% a tick.
    rig.processor.meters.inputPeak[0] = 0.5f;
    panel.inputLeft.poll();
    rig.processor.meters.inputPeak[0] = 0.0f;
    // The first poll took in 0.5; with the input now silent this one leaves 0.5 * 0.82 = 0.41.
    panel.inputLeft.poll();
    EXPECT_FLOAT_EQ (panel.inputLeft.heldLevel(), 0.41f);

    // The loudness difference follows the averages by a quarter per tick.
    rig.processor.meters.matchInput = 1.0f;
    rig.processor.meters.matchOutput = 2.0f;
    panel.shownDifference = 0.0f;
    panel.poll();
    // The averages are powers, hence 10 and not 20 times the logarithm. Twice the power is 3.01
    // dB, and one tick from 0 covers a quarter of that, about 0.75.
    EXPECT_NEAR (panel.shownDifference, 0.25f * 10.0f * std::log10 (2.0f), 1.0e-4f);
}

// A silent output under a loud input (or the other way round) reads what Match can apply at most
// from where Output stands, and the text fits the readout.
TEST (MasterPanel, TheMatchReadoutShowsWhatMatchCanApplyAndFitsItsArea)
{
    EditorRig rig;
    auto& panel = *rig.editor->masterPanel;
    auto& out = rig.parameter ("output_gain");
    struct Case
    {
        float input, output, gain, shown;
    };
    // The shown value stays between gain - 24 and gain + 24, because Match can bring Output no
    // further than its range. At 20 dB with a silent output, only 4 dB more can be added, so it
    // reads -4; at 12.5 dB with a silent input it reads 36.5. The last case lies inside the limits
    // and shows the plain ratio, 10 * log10 (0.5).
    for (const auto c : { Case { 1.0f, 1.0e-17f, 0.0f, -24.0f }, Case { 1.0f, 1.0e-17f, 20.0f, -4.0f },
                          Case { 1.0e-17f, 1.0f, -24.0f, 0.0f }, Case { 1.0e-17f, 1.0f, 12.5f, 36.5f },
                          Case { 1.0f, 0.5f, 0.0f, -3.0103f } })
    {
        SCOPED_TRACE (juce::String (c.gain) + " dB, " + juce::String (c.input) + " in, " + juce::String (c.output) + " out");
        out.setValueNotifyingHost (out.convertTo0to1 (c.gain));
        rig.processor.meters.matchInput = c.input;
        rig.processor.meters.matchOutput = c.output;
        // Each poll leaves three quarters of the distance, so after 100 nothing measurable is
        // left, even of the value carried over from the previous case.
        for (int i = 0; i < 100; ++i)
            panel.poll();
        EXPECT_NEAR (panel.shownDifference, c.shown, 0.01f);
        const auto text = MasterPanel::readoutText (panel.shownDifference);
        // The text's room: the readout less its bar and the gap after it.
        EXPECT_LE (baseFont (12.0f, false).getStringWidthFloat (text), (float) panel.matchReadout.getWidth() - 8.0f) << text;
        panel.match();
        EXPECT_NEAR (rig.value ("output_gain"), juce::jlimit (-24.0f, 24.0f, c.gain - c.shown), 0.02f);
    }
}

TEST (MasterPanel, CompressorReadoutShowsTheReductionOfALoudSignal)
{
    EditorRig rig;
    auto& panel = *rig.editor->masterPanel;
    auto& on = rig.parameter ("master.comp.on");
    on.setValueNotifyingHost (1.0f);
    rig.parameter ("master.comp.mode").setValueNotifyingHost (0.0f);   // Squash
    auto& amount = rig.parameter ("master.comp.amount");
    // The parameter takes 0 to 1, so 82 in its own units is converted first.
    amount.setValueNotifyingHost (amount.convertTo0to1 (82.0f));

    rig.processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Plays 40 blocks, about 0.43 s at 48 kHz, then polls the panel once. The buffer is filled
    // afresh for each block because processBlock works in place, and the sample index runs on
    // across blocks so the sine has no jumps at their borders.
    const auto play = [&] (float level) {
        for (int block = 0; block < 40; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, level * std::sin (0.05f * (float) (block * 512 + i)));
            rig.processor.processBlock (buffer, midi);
        }
        panel.poll();
    };
    play (0.9f);
    EXPECT_LT (rig.processor.getMeters().compressorReduction.load(), -1.0f);
    EXPECT_LT (panel.shownCompressor, -1.0f);
    EXPECT_NE (MasterPanel::readoutText (panel.shownCompressor), "0.0");

    // Switched off, the reduction is 0 and the readout falls back towards it.
    on.setValueNotifyingHost (0.0f);
    const auto held = panel.shownCompressor;
    play (0.9f);
    EXPECT_EQ (rig.processor.getMeters().compressorReduction.load(), 0.0f);
    // The processor's reading is exactly 0 at once, but the panel has had only one poll since, so
    // the test asks for movement towards 0 and not for arrival.
    EXPECT_GT (panel.shownCompressor, held);
}

// Peaks, a gain reduction or loudness averages that are no numbers or beyond any level: the panel
// paints finite shapes, and once sane readings return the meters fall and both readouts come back
// to 0.0 as they would. An infinite peak held its meter's bar for good, and the readouts stayed at
// NaN after one NaN or infinite reading.
TEST (MasterPanel, ReadingsThatAreNoNumbersPassAndTheReadoutsAndMetersRecover)
{
    EditorRig rig;
    auto& panel = *rig.editor->masterPanel;
    auto& meters = rig.processor.meters;
    Meter* const all[] = { &panel.inputLeft, &panel.inputRight, &panel.outputLeft, &panel.outputRight };
    // One tick with the given readings: all peaks, the reduction and both averages are written
    // first, then the panel and the four meters are polled once each.
    const auto readAll = [&] (float peak, float reduction, float in, float out) {
        for (auto& p : meters.inputPeak)
            p = peak;
        for (auto& p : meters.outputPeak)
            p = peak;
        meters.compressorReduction = reduction;
        meters.matchInput = in;
        meters.matchOutput = out;
        panel.poll();
        for (auto* m : all)
            m->poll();
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // 1e30 and its negative are finite, so a test for NaN and infinity alone would let them
    // through.
    for (const float bad : { nan, inf, -inf, 1.0e30f, -1.0e30f })
        for (const bool asInput : { true, false })
        {
            const auto where = std::to_string (bad) + (asInput ? " as the input average" : " as the output average");
            // Only one average is bad at a time, with the other at 1.0, so each side of the ratio
            // is tried alone.
            readAll (bad, bad, asInput ? bad : 1.0f, asInput ? 1.0f : bad);
            juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
            test::FiniteCheck renderer (image);
            {
                juce::Graphics g (renderer);
                // Paints the children too, so the meters' bars go through the check along with the
                // panel's own readouts.
                panel.paintEntireComponent (g, true);
            }
            EXPECT_TRUE (renderer.finite) << where;

            // At a fall of 18% a tick, 150 ticks shrink a level by about 1e13. A held 1e30 would
            // still be enormous, so the meters pass only if they bound what they take in. Equal
            // averages of 1.0 make 0 dB the target of the difference.
            for (int tick = 0; tick < 150; ++tick)   // five seconds
                readAll (0.0f, 0.0f, 1.0f, 1.0f);
            EXPECT_EQ (MasterPanel::readoutText (panel.shownCompressor), "0.0") << where;
            EXPECT_EQ (MasterPanel::readoutText (panel.shownDifference), "0.0") << where;
            for (auto* m : all)
                EXPECT_LT (m->heldLevel(), 1.0e-3f) << where;
        }
}

// In the standalone's window the editor is no top level: the bubble still scales with the editor.
TEST (ValueTag, BubbleScalesWithTheEditorInsideAWindow)
{
    EditorRig rig;
    // Declared after rig, so it is destroyed first. A juce::Component does not delete its
    // children, and the editor stays owned by rig.
    juce::Component window;
    window.addAndMakeVisible (*rig.editor);
    auto& panel = *rig.editor->masterPanel;
    for (auto [w, h] : { std::pair { 720, 501 }, { 960, 668 }, { 1600, 1113 } })
    {
        window.setSize (w, h);
        rig.editor->setBounds (0, 0, w, h);
        panel.valueTag.show (panel.drive.slider, panel.drive.label, juce::Colours::white);
        auto* bubble = panel.valueTag.bubble();
        ASSERT_NE (bubble, nullptr);
        // Both areas are converted to the window's pixels, where the editor's scale shows. The
        // bubble is 16 high at the design width, so 12 at 720 and about 26.7 at 1600, and the gap
        // of 1 below the label scales likewise.
        const auto shown = window.getLocalArea (bubble, bubble->getLocalBounds().toFloat());
        EXPECT_NEAR (shown.getHeight(), 16.0f * (float) w / 960.0f, 0.5f) << w;
        const auto label = window.getLocalArea (&panel, panel.drive.label.getBounds().toFloat());
        EXPECT_NEAR (shown.getY(), label.getBottom() + (float) w / 960.0f, 1.0f) << w;
    }
}

TEST (ValueTag, BubbleFollowsTheTouchedSliderInsideItsHost)
{
    juce::Component top, host;
    top.setSize (400, 200);
    top.addAndMakeVisible (host);
    host.setBounds (0, 0, 400, 200);
    juce::Slider a, b;
    juce::Label anchorA, anchorB, direct;
    for (auto* c : std::initializer_list<juce::Component*> { &a, &b, &anchorA, &anchorB })
        host.addAndMakeVisible (c);
    top.addAndMakeVisible (direct);
    a.setRange (0.0, 1.0);
    b.setRange (0.0, 1.0);
    anchorA.setBounds (0, 50, 40, 14);
    anchorB.setBounds (300, 190, 40, 10);

    ValueTag tag;
    juce::Label orphan;
    tag.show (a, orphan, juce::Colours::white);   // an anchor without a parent
    tag.show (a, direct, juce::Colours::white);   // an anchor directly in the top level
    // The bubble needs a component below the top level to live in, and neither anchor offers one,
    // so none is made.
    EXPECT_EQ (tag.bubble(), nullptr);

    tag.show (a, anchorA, juce::Colours::red);
    ASSERT_NE (tag.bubble(), nullptr);
    EXPECT_EQ (tag.bubble()->getParentComponent(), &host);
    EXPECT_EQ (tag.bubble()->getX(), 0);   // clamped at the left edge
    // One pixel below the anchor: 50 + 14 + 1.
    EXPECT_EQ (tag.bubble()->getY(), 65);
    tag.show (b, anchorB, juce::Colours::green);
    // anchorB ends at 200, the host's bottom edge, so there is no room beneath it and the bubble
    // of 16 sits flush with that edge instead.
    EXPECT_EQ (tag.bubble()->getY(), 200 - 16);   // over the anchor at the bottom
    EXPECT_TRUE (tag.bubble()->isVisible());

    // A value set from elsewhere while no pointer is on the slider shows nothing new.
    tag.attach (a, anchorA, [] { return juce::Colours::white; });
    // Hidden by hand first, so that it could only be visible again if the new value had brought it
    // up. The synchronous notification reaches the listeners before setValue returns, so no
    // pumping is needed.
    tag.bubble()->setVisible (false);
    a.setValue (0.7, juce::sendNotificationSync);
    EXPECT_FALSE (tag.bubble()->isVisible());

    // With its slider gone, the bubble hides at the next tick.
    auto doomed = std::make_unique<juce::Slider>();
    host.addAndMakeVisible (*doomed);
    tag.show (*doomed, anchorA, juce::Colours::white);
    doomed.reset();
    // The bubble is also a timer; calling its callback directly gives exactly one tick without
    // running the message loop.
    dynamic_cast<juce::Timer*> (tag.bubble())->timerCallback();
    EXPECT_FALSE (tag.bubble()->isVisible());

    // A text wider than the host gives a bubble as wide as the host.
    host.setSize (30, 200);
    tag.show (b, anchorB, juce::Colours::white);
    // The height is dropped from the comparison. anchorB at x = 300 now lies outside the host, yet
    // the bubble starts at 0 and fills the width of 30.
    EXPECT_EQ (tag.bubble()->getBounds().withHeight (0), juce::Rectangle<int> (0, 184, 30, 0));
}
} // namespace
} // namespace tolvar::ui
