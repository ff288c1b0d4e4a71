#pragma once

#include "ui/ParameterEdit.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class TolvarAudioProcessor;
}

namespace tolvar::ui
{
// The three global settings, shown in a call-out box from the main menu: low latency, the slots'
// mix law and the master's mix law.
class SettingsPanel : public juce::Component, private juce::ChangeListener
{
public:
    explicit SettingsPanel (TolvarAudioProcessor& processor);
    ~SettingsPanel() override;

    void resized() override;

    // Lets go of the processor. The call-out box that owns the panel is deleted by JUCE's modal
    // manager some time after it is dismissed, possibly after the editor and the processor; the
    // editor calls this as it closes.
    void release();

    // Tall enough for the Mix Law description's five lines.
    static constexpr int width = 300, height = 250;

    juce::Label title, lowLatencyText, mixLawLabel, mixLawText, masterLabel;
    juce::ToggleButton lowLatency { "Low Latency" };
    juce::ComboBox mixLaw, masterLaw;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    TolvarAudioProcessor* processor;
    std::unique_ptr<ChoiceBoxAttachment> mixLawAttachment, masterLawAttachment;
};
} // namespace tolvar::ui
