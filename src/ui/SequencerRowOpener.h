#pragma once

#include <juce_core/juce_core.h>

namespace tolvar::ui
{
// Implemented by the editor; components reach it by walking up their parents.
class SequencerRowOpener
{
public:
    virtual ~SequencerRowOpener() = default;
    // Shows the Sequencer page at the row that modulates the parameter.
    virtual void openSequencerRow (const juce::String& parameterID) = 0;
};
} // namespace tolvar::ui
