#include "Motion.h"

#include "Delay.h"
#include "ParameterHelpers.h"

namespace tolvar
{
void ShuffleEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addChoice (layout, prefix, "division", "Shuffle Division", namesOf (Delay::divisions), 2);
    addChoice (layout, prefix, "length", "Shuffle Length", namesOf (lengths), 1);
    addFloat (layout, prefix, "chance", "Shuffle Chance", unitRange(), 0.5f);
    addFloat (layout, prefix, "reverse", "Shuffle Reverse", unitRange(), 0.25f);
    addFloat (layout, prefix, "seed", "Shuffle Seed", { 0.0f, 99.0f, 1.0f, 1.0f }, 0.0f);
    addSwitch (layout, prefix, "enabled", "Shuffle On", true);
}

void RotaryEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addSwitch (layout, prefix, "fast", "Rotary Fast", false);
    addFloat (layout, prefix, "ramp", "Rotary Ramp", { 0.05f, 4.0f, 0.001f, 0.5f }, 0.8f);
    addFloat (layout, prefix, "drive", "Rotary Drive", unitRange(), 0.2f);
    addFloat (layout, prefix, "balance", "Rotary Balance", { -1.0f, 1.0f, 0.001f, 1.0f }, 0.0f);
    addFloat (layout, prefix, "width", "Rotary Width", unitRange(), 0.8f);
    addSwitch (layout, prefix, "enabled", "Rotary On", true);
}
} // namespace tolvar
