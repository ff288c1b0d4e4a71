#include "GainPan.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void Gain::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    // Skew 2 puts the middle of the travel near 0 dB and a quarter at -18 dB.
    addFloat (layout, prefix, "gain", "Gain", -60.0f, 24.0f, 0.01f, 2.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Gain On", true);
    addFloat (layout, prefix, "level", "Gain Level", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f);
}

void Pan::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "pan", "Pan", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Pan On", true);
}
} // namespace tolvar
