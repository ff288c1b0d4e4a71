#include "PluginProcessor.h"

namespace tolvar
{
juce::AudioProcessorValueTreeState::ParameterLayout TolvarAudioProcessor::makeEffectParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    return layout;
}
} // namespace tolvar
