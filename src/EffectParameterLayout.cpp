#include "PluginProcessor.h"

#include "effects/EffectRegistry.h"

namespace tolvar
{
juce::AudioProcessorValueTreeState::ParameterLayout TolvarAudioProcessor::makeEffectParameterLayout()
{
    ParameterLayout layout;
    for (int slot = 0; slot < pid::numSlots; ++slot)
        for (const auto& row : effectRegistry())
            addEffectParameters (row.type, layout, pid::effectPrefix (slot, row.type));
    return layout;
}
} // namespace tolvar
