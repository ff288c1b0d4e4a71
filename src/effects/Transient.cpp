#include "Transient.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void Transient::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "attack", "Transient Attack", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addFloat (layout, prefix, "sustain", "Transient Sustain", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addFloat (layout, prefix, "speed", "Transient Speed", 0.25f, 4.0f, 0.001f, 0.5f, 1.0f);
    addFloat (layout, prefix, "output", "Transient Output", -24.0f, 12.0f, 0.01f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Transient On", true);
}
} // namespace tolvar
