#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class TolvarAudioProcessor;

class TolvarAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TolvarAudioProcessorEditor (TolvarAudioProcessor& owner);
    ~TolvarAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvarAudioProcessorEditor)
};
} // namespace tolvar
