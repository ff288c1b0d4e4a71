#pragma once

#include <juce_core/juce_core.h>

namespace tolvar
{
class TolvarAudioProcessor;

// The echo chamber's style picker as the slot panel uses it. Message thread.

// Writes style k's values into the slot's 38 style parameters, one host gesture each, sets the
// slot's style without a gesture and remembers what was loaded.
void pickEchoStyle (TolvarAudioProcessor& processor, int slot, int style);

// The slot's style name, marked " •" once a style parameter has moved from what was loaded.
juce::String echoStyleLabel (const TolvarAudioProcessor& processor, int slot);
} // namespace tolvar
