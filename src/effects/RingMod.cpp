#include "RingMod.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void RingMod::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "freq", "Ring Freq", { 1.0f, 5000.0f, 0.01f, 0.3f }, 220.0f);
    addFloat (layout, prefix, "spread", "Ring Spread", unitRange(), 0.0f);
    addChoice (layout, prefix, "shape", "Ring Shape", { "Sine", "Triangle", "Square" }, 0);
    addFloat (layout, prefix, "bias", "Ring Bias", unitRange(), 0.0f);
    addSwitch (layout, prefix, "enabled", "Ring On", true);
}
} // namespace tolvar
