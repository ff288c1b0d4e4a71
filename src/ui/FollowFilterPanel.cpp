/*
 * Builds the filter panel for either the follower or the trigger detector and ties its controls to
 * parameters in the tree. The constructor takes the id prefix and wording from one flag, sends
 * each slider through setUpSlider and then gives it text functions that write a label with its
 * unit and read the number back. The same flag decides the rows in resized and the height asked
 * for, so those two must change together.
 */
#include "ui/FollowFilterPanel.h"

#include "dsp/ClampedIndex.h"
#include "ui/Fonts.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
// Under the default rounding mode halves go to the even neighbour: 62.5 becomes 62, 63.5 becomes
// 64.
juce::String roundedToEven (double v) { return juce::String (dsp::floorCount (std::nearbyint (v))); }

void withTexts (juce::Slider& slider, juce::String (*toText) (double), double (*fromText) (const juce::String&))
{
    slider.textFromValueFunction = toText;
    slider.valueFromTextFunction = fromText;
    // Assigning the functions does not refresh the text already on show.
    slider.updateText();
}
} // namespace

// Drops everything but digits and dots, so a slider's own label reads back: "Hold-off 20 ms" gives
// 20. Text without digits gives 0, and a minus sign is lost.
double FollowFilterPanel::numberIn (const juce::String& text)
{
    return text.retainCharacters ("0123456789.").getDoubleValue();
}

juce::String FollowFilterPanel::frequencyText (double hz)
{
    return hz < 1000.0 ? "Freq " + roundedToEven (hz) + " Hz" : "Freq " + juce::String (hz / 1000.0, 2) + " kHz";
}

// The k is looked for in the whole text, label included: "Freq 2.50 kHz" gives 2.5 * 1000 = 2500,
// a bare "250" stays 250. A label wording with a k in it would break this.
double FollowFilterPanel::frequencyFromText (const juce::String& text)
{
    return numberIn (text) * (text.containsIgnoreCase ("k") ? 1000.0 : 1.0);
}

juce::String FollowFilterPanel::widthText (double octaves)
{
    return "Width " + juce::String (octaves, octaves < 1.0 ? 2 : 1) + " oct";
}

juce::String FollowFilterPanel::rearmText (double db) { return "Re-arm " + juce::String (db, 1) + " dB"; }
juce::String FollowFilterPanel::holdOffText (double ms) { return "Hold-off " + roundedToEven (ms) + " ms"; }

FollowFilterPanel::FollowFilterPanel (juce::AudioProcessorValueTreeState& tree, bool triggerDetector)
    : trigger (triggerDetector)
{
    const juce::String set = trigger ? "trigger" : "follow";
    titleLabel.setText (trigger ? "Trigger detector" : "Follower filter", juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xff5aa9ff));
    titleLabel.setFont (baseFont (12.0f, true));
    addAndMakeVisible (titleLabel);

    enableButton.setTooltip (trigger ? "Triggers listen to a band of the input instead of all of it"
                                     : "Followers listen to a band of the input instead of all of it");
    addAndMakeVisible (enableButton);
    if (tree.getParameter (set + ".filter.on") != nullptr)
        enableAttachment = std::make_unique<SwitchAttachment> (tree, set + ".filter.on", enableButton);

    setUpSlider (tree, freqSlider, set + ".filter.hz", freqAttachment, "Frequency: centre of the detector band, in Hz");
    setUpSlider (tree, widthSlider, set + ".filter.width", widthAttachment, "Width: detector band in octaves; 10 passes the full spectrum");
    // Set after the attachments, which bring texts of their own.
    withTexts (freqSlider, frequencyText, frequencyFromText);
    withTexts (widthSlider, widthText, numberIn);

    if (trigger)
    {
        setUpSlider (tree, rearmSlider, "trigger.hysteresis", rearmAttachment, "Re-arm: level drop below Threshold needed before the next hit, in dB");
        setUpSlider (tree, holdOffSlider, "trigger.holdOff", holdOffAttachment, "Hold-off: the least time between two hits (ms)");
        withTexts (rearmSlider, rearmText, numberIn);
        withTexts (holdOffSlider, holdOffText, numberIn);
    }

    noteLabel.setText (trigger ? "Shared by every Trigger envelope" : "Shared by every Follow envelope", juce::dontSendNotification);
    noteLabel.setColour (juce::Label::textColourId, juce::Colour (0xff7e8290));
    noteLabel.setFont (baseFont (11.0f, false));
    addAndMakeVisible (noteLabel);

    // Comes last because it runs resized. The heights are the sums of its margins, gaps and rows:
    // 12 + 22 + 24 + 26 + 20 = 104, and two more rows of 26 make 156.
    setSize (250, trigger ? 156 : 104);
}

void FollowFilterPanel::setUpSlider (juce::AudioProcessorValueTreeState& tree, juce::Slider& slider, const juce::String& id,
                                     std::unique_ptr<SliderAttachment>& attachment, const juce::String& tooltip)
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, 60, 18);
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff365e8c));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffe0e2ea));
    slider.setTooltip (tooltip);
    addAndMakeVisible (slider);
    // An id the tree does not hold leaves the slider visible but tied to no parameter.
    if (tree.getParameter (id) != nullptr)
    {
        attachment = std::make_unique<SliderAttachment> (tree, id, slider);
        editSteps.push_back (std::make_unique<NamedEditStep> (slider, tree, id));
    }
}

void FollowFilterPanel::resized()
{
    juce::Rectangle<int> area (8, 6, juce::jmax (getWidth() - 16, 0), juce::jmax (getHeight() - 12, 0));
    auto header = area.removeFromTop (22);
    enableButton.setBounds (header.removeFromRight (juce::jmin (header.getWidth(), 50)));
    titleLabel.setBounds (header);
    // Each call cuts from the top of what is left, so the order of calls is the order on screen,
    // and a panel too short squeezes the last rows first.
    const auto row = [&] (int gap, int height) { area.removeFromTop (gap); return area.removeFromTop (height); };
    freqSlider.setBounds (row (4, 20));
    widthSlider.setBounds (row (6, 20));
    if (trigger)
    {
        rearmSlider.setBounds (row (6, 20));
        holdOffSlider.setBounds (row (6, 20));
    }
    noteLabel.setBounds (row (4, 16));
}
} // namespace tolvar::ui
