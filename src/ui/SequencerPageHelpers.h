#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar::ui
{
// The caption of a sequencer row's destination: the slot number and its effect, then the
// parameter's name without what the effect name already says.
juce::String describeDestination (juce::AudioProcessorValueTreeState& mainTree, juce::AudioProcessorValueTreeState& effectTree,
                                  const juce::String& parameterID);

// The slot 0..8 an identifier belongs to, or -1.
int slotOf (const juce::String& parameterID);

// The solid look of the row strips' mute and smooth buttons.
void makeSolid (juce::Button& button, juce::Colour colour);

// Whether row strips show their controls ("Full") or only their steps ("Bare"): one choice for the
// whole program, so a reopened editor starts as the last one was left.
bool& sequencerFullView();
} // namespace tolvar::ui
