/*
 * Tests a three-way switch bound to a parameter and the filter panel's texts and layout. The
 * switch is driven by points, simulated mouse events and parameter changes, and is judged by its
 * value, its change callback, the undo history and its drawn pixels. The panel is built once with
 * and once without its trigger controls, while its formatting functions are called without a
 * panel.
 */
#include "PluginProcessor.h"
#include "support/UiHarness.h"
#include "ui/FollowFilterPanel.h"
#include "ui/PolaritySwitch.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
TEST (PolaritySwitch, SegmentsOfA96By20Switch)
{
    TolvarAudioProcessor processor;
    PolaritySwitch polarity (*processor.parameters.getParameter (pid::slotEnvPrefix (0, 0) + "polarity"));
    polarity.setSize (96, 20);
    // The active area is inset by half a unit, from 0.5 to 95.5, and split into three segments of
    // 95 / 3 = 31.67. The first boundary is therefore at 32.17, between 31.9 and 32.2. The top
    // left corner (0.5, 0.5) counts as inside; points in the outer half unit give -1.
    const std::pair<juce::Point<float>, int> cases[] = {
        { { 31.9f, 10.0f }, 0 }, { { 32.2f, 10.0f }, 1 }, { { 0.4f, 10.0f }, -1 }, { { 0.5f, 0.5f }, 0 },
        { { 95.4f, 10.0f }, 2 }, { { 95.6f, 10.0f }, -1 }, { { 50.0f, 19.6f }, -1 },
    };
    for (const auto& [p, segment] : cases)
        EXPECT_EQ (polarity.segmentAt (p), segment) << p.toString();
    polarity.setSize (0, 20);
    EXPECT_EQ (polarity.segmentAt ({ 0.5f, 10.0f }), -1);
}

TEST (PolaritySwitch, AClickWritesOneUndoableGestureAndFollowsTheParameter)
{
    TolvarAudioProcessor processor;
    auto& parameter = *processor.parameters.getParameter (pid::slotEnvPrefix (2, 1) + "polarity");
    PolaritySwitch polarity (parameter);
    polarity.setSize (96, 20);
    std::vector<int> changes;
    polarity.onChange = [&] (int v) { changes.push_back (v); };
    test::OnDesktop shown (polarity);
    test::MouseDriver mouse (polarity);
    test::pump (120);
    // Clearing the history after the setup has settled means that canUndo() below speaks only of
    // the click.
    processor.undoManager.clearUndoHistory();

    mouse.click ({ 48.0f, 10.0f });
    EXPECT_EQ (parameter.convertFrom0to1 (parameter.getValue()), 1.0f);
    EXPECT_EQ (polarity.value, 1);
    EXPECT_EQ (changes, std::vector<int> { 1 });
    processor.parameters.copyState();   // the tree's timer records the change late on a loaded machine
    EXPECT_TRUE (processor.undoManager.canUndo());

    // A right click, a click on the selected segment and a drag across segments write nothing.
    mouse.click ({ 80.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);
    mouse.click ({ 48.0f, 10.0f });
    mouse.move ({ 10.0f, 10.0f });
    // The press lands on segment 0 and the release on segment 2, neither of them selected, so a
    // switch that acted on the press or the release alone would change its value here.
    mouse.press ({ 10.0f, 10.0f });
    mouse.drag ({ 40.0f, 10.0f });
    mouse.drag ({ 80.0f, 10.0f });
    mouse.release ({ 80.0f, 10.0f });
    EXPECT_EQ (polarity.value, 1);
    EXPECT_EQ (changes.size(), 1u);

    // A change from the host side reaches the switch within the call, with no message loop run in
    // between.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (2.0f));
    EXPECT_EQ (polarity.value, 2);
}

TEST (PolaritySwitch, SeparatorsOnlyBetweenUnselectedSegments)
{
    TolvarAudioProcessor processor;
    auto& parameter = *processor.parameters.getParameter (pid::slotEnvPrefix (0, 0) + "polarity");
    PolaritySwitch polarity (parameter);
    polarity.setSize (96, 20);
    const float S = 95.0f / 3.0f;
    const juce::Colour line (0xff2a2c36);
    // A separator is hidden when it touches the selected segment. With value 0 only the line
    // between 1 and 2 remains, with 2 only the line between 0 and 1, and with 1 neither.
    for (const auto& [v, between01, between12] : { std::tuple { 0.0f, false, true }, { 1.0f, false, false }, { 2.0f, true, false } })
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (v));
        test::Snapshot shot (polarity, 2.0f);
        EXPECT_EQ (test::coloursNear (shot.at (S + 0.5f, 5.5f), line, 8), between01) << v;
        EXPECT_EQ (test::coloursNear (shot.at (2.0f * S + 0.5f, 5.5f), line, 8), between12) << v;
    }
}

TEST (FollowFilterPanel, ValueTextsAndTheirReading)
{
    using P = FollowFilterPanel;
    // The unit is chosen before rounding, so 999.6 stays in hertz and reads 1000 Hz, while 1000.0
    // becomes 1.00 kHz. Exact halves go to the even number: 250.5 shows 250.
    const std::pair<double, const char*> frequencies[] = { { 999.4, "Freq 999 Hz" }, { 999.6, "Freq 1000 Hz" }, { 1000.0, "Freq 1.00 kHz" },
                                                           { 12500.0, "Freq 12.50 kHz" }, { 20000.0, "Freq 20.00 kHz" }, { 250.5, "Freq 250 Hz" } };
    for (const auto& [hz, text] : frequencies)
        EXPECT_EQ (P::frequencyText (hz), text);
    // Reading accepts a leading label and multiplies by 1000 for a "k"; text without a number
    // gives 0.
    EXPECT_DOUBLE_EQ (P::frequencyFromText ("2.5k"), 2500.0);
    EXPECT_DOUBLE_EQ (P::frequencyFromText ("1.5 kHz"), 1500.0);
    EXPECT_DOUBLE_EQ (P::frequencyFromText ("Freq 440 Hz"), 440.0);
    EXPECT_DOUBLE_EQ (P::frequencyFromText ("none"), 0.0);
    // Below one octave there are two decimals, from one octave up a single one. This too is
    // decided before rounding, so 0.999 reads 1.00 and 1.0 reads 1.0.
    EXPECT_EQ (P::widthText (0.999), "Width 1.00 oct");
    EXPECT_EQ (P::widthText (0.5), "Width 0.50 oct");
    EXPECT_EQ (P::widthText (1.0), "Width 1.0 oct");
    EXPECT_EQ (P::widthText (10.0), "Width 10.0 oct");
    EXPECT_EQ (P::holdOffText (12.5), "Hold-off 12 ms");
    EXPECT_EQ (P::holdOffText (13.5), "Hold-off 14 ms");
    EXPECT_EQ (P::rearmText (6.0), "Re-arm 6.0 dB");
    // The reader returns the digits without their sign.
    EXPECT_DOUBLE_EQ (P::numberIn ("-12.5 dB"), 12.5);
}

TEST (FollowFilterPanel, TriggerPanelHasFourSlidersAndFillsItsSizeExactly)
{
    TolvarAudioProcessor processor;
    for (const bool trigger : { false, true })
    {
        FollowFilterPanel panel (processor.parameters, trigger);
        // The two extra sliders add 52 units of height, 26 for each row.
        EXPECT_EQ (panel.getHeight(), trigger ? 156 : 104);
        EXPECT_EQ (panel.getWidth(), 250);
        EXPECT_EQ (panel.rearmSlider.isVisible(), trigger);
        EXPECT_EQ (panel.holdOffSlider.isVisible(), trigger);
        EXPECT_EQ (panel.noteLabel.getBottom(), panel.getHeight() - 6);
        EXPECT_EQ (panel.enableButton.getBounds(), juce::Rectangle<int> (192, 6, 50, 22));
        EXPECT_EQ (panel.freqSlider.getBounds(), juce::Rectangle<int> (8, 32, 234, 20));
        EXPECT_EQ (panel.freqSlider.getTextFromValue (1000.0), "Freq 1.00 kHz");
        EXPECT_NE (panel.freqAttachment, nullptr);
        EXPECT_EQ (panel.rearmAttachment != nullptr, trigger);
    }
}
} // namespace
} // namespace tolvar::ui
