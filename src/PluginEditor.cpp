#include "PluginEditor.h"
#include "PluginProcessor.h"

namespace tolvar
{
TolvarAudioProcessorEditor::TolvarAudioProcessorEditor (TolvarAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner)
{
    setSize (960, 668);
}

TolvarAudioProcessorEditor::~TolvarAudioProcessorEditor() = default;

void TolvarAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171c));
    g.setColour (juce::Colours::white);
    g.setFont (28.0f);
    g.drawText ("Tolvar9", getLocalBounds(), juce::Justification::centred);
}
} // namespace tolvar
