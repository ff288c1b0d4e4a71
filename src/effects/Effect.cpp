/*
 * Gives the optional effect hooks empty bodies, so subclasses override only what they need.
 */
#include "effects/Effect.h"

namespace tolvar
{
Effect::~Effect() = default;

void Effect::setLowLatency (bool) {}
void Effect::setInputGated (bool) {}
void Effect::alignDry (juce::AudioBuffer<float>&, int) {}
void Effect::renderMidi (juce::MidiBuffer&, int) {}
} // namespace tolvar
