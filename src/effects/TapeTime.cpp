#include "TapeTime.h"

#include "Delay.h"
#include "ParameterHelpers.h"

namespace tolvar
{
void SlowEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "speed", "Slow Speed", { 0.25f, 1.0f, 0.001f, 1.0f }, 0.5f);
    addChoice (layout, prefix, "length", "Slow Length", namesOf (lengths), 2);
    addFloat (layout, prefix, "ramp", "Slow Ramp", unitRange(), 0.0f);
    addSwitch (layout, prefix, "enabled", "Slow On", true);
}

void ReverseEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addChoice (layout, prefix, "division", "Reverse Length", namesOf (Delay::divisions), 8);
    addFloat (layout, prefix, "feedback", "Reverse Feedback", { 0.0f, 0.9f, 0.001f, 1.0f }, 0.0f);
    addSwitch (layout, prefix, "enabled", "Reverse On", true);
}

void VarispeedEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "speed", "Varispeed Speed", { -2.0f, 2.0f, 0.001f, 1.0f }, 1.0f);
    // A skew of log10 2 puts 400 ms, a tenth of the range, at mid-travel.
    addFloat (layout, prefix, "inertia", "Varispeed Inertia", { 0.0f, 4000.0f, 0.1f, 0.30102998f }, 300.0f);
    addSwitch (layout, prefix, "enabled", "Varispeed On", true);
}
} // namespace tolvar
