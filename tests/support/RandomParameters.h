#pragma once

#include "PluginProcessor.h"

namespace tolvar::test
{
// Each parameter of the list takes the next normalised value `random` draws, as a host sets it.
inline void randomiseParameters (const juce::Array<juce::AudioProcessorParameter*>& parameters, juce::Random& random)
{
    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost (random.nextFloat());
}

// Every parameter of the processor: the host-visible ones (the slots' types among them), then the
// effects' in every slot.
inline void randomiseParameters (TolvarAudioProcessor& processor, juce::Random& random)
{
    randomiseParameters (processor.getParameters(), random);
    randomiseParameters (processor.effectHost.getParameters(), random);
}
} // namespace tolvar::test
