#pragma once

#include "ui/ParameterEdit.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tolvar::ui
{
// The band filter in front of the followers' detectors, or of the trigger detector with its
// re-arm level and hold-off; opened in a call-out box from an envelope panel.
class FollowFilterPanel : public juce::Component
{
public:
    FollowFilterPanel (juce::AudioProcessorValueTreeState& tree, bool trigger);

    void resized() override;

    // The slider texts, also for tests.
    static juce::String frequencyText (double hz);
    static double frequencyFromText (const juce::String& text);
    static juce::String widthText (double octaves);
    static juce::String rearmText (double db);
    static juce::String holdOffText (double ms);
    static double numberIn (const juce::String& text);

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    const bool trigger;
    juce::Label titleLabel, noteLabel;
    juce::ToggleButton enableButton { "On" };
    juce::Slider freqSlider, widthSlider, rearmSlider, holdOffSlider;
    std::unique_ptr<SwitchAttachment> enableAttachment;
    std::unique_ptr<SliderAttachment> freqAttachment, widthAttachment, rearmAttachment, holdOffAttachment;
    std::vector<std::unique_ptr<NamedEditStep>> editSteps;

private:
    void setUpSlider (juce::AudioProcessorValueTreeState& tree, juce::Slider& slider, const juce::String& id,
                      std::unique_ptr<SliderAttachment>& attachment, const juce::String& tooltip);
};
} // namespace tolvar::ui
