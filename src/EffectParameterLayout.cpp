/*
 * Gives each slot the parameters of every effect in the registry, not just the one it runs, with a
 * prefix built from slot and type.
 */
#include "PluginProcessor.h"

#include "effects/EffectRegistry.h"

namespace tolvar
{
juce::AudioProcessorValueTreeState::ParameterLayout TolvarAudioProcessor::makeEffectParameterLayout()
{
    ParameterCollection parameters;
    for (int slot = 0; slot < pid::numSlots; ++slot)
        for (const auto& row : effectRegistry())
            addEffectParameters (row.type, parameters, pid::effectPrefix (slot, row.type));
    ParameterLayout layout;
    parameters.moveInto (layout);
    return layout;
}
} // namespace tolvar
