#include "Tape.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void Tape::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "wow", "Tape Wow", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f);
    addFloat (layout, prefix, "flutter", "Tape Flutter", 0.0f, 1.0f, 0.001f, 1.0f, 0.1f);
    addFloat (layout, prefix, "drive", "Tape Drive", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f);
    addFloat (layout, prefix, "tone", "Tape Tone", 1000.0f, 20000.0f, 1.0f, 0.4f, 12000.0f);
    addFloat (layout, prefix, "hiss", "Tape Hiss", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "stop", "Tape Stop", false);
    addFloat (layout, prefix, "stopTime", "Tape Stop Time", 50.0f, 4000.0f, 1.0f, 0.4f, 800.0f);
    addSwitch (layout, prefix, "enabled", "Tape On", true);
}
} // namespace tolvar
