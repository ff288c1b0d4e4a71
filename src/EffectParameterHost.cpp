/*
 * Sets up the processor with one stereo input and one stereo output bus, both disabled by default.
 */
#include "EffectParameterHost.h"

namespace tolvar
{
EffectParameterHost::EffectParameterHost()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false))
{
}

EffectParameterHost::~EffectParameterHost() = default;
} // namespace tolvar
