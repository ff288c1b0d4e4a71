#include "MidiCC.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void MidiCC::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "value", "Midi CC Value", 0.0f, 127.0f, 1.0f, 1.0f, 0.0f);
    addFloat (layout, prefix, "number", "Midi CC Number", 0.0f, 127.0f, 1.0f, 1.0f, 1.0f);
    addFloat (layout, prefix, "channel", "Midi CC Channel", 1.0f, 16.0f, 1.0f, 1.0f, 1.0f);
    addSwitch (layout, prefix, "enabled", "Midi CC On", true);
}
} // namespace tolvar
