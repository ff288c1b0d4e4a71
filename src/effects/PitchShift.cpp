#include "PitchShift.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void PitchShift::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "pitch", "Pitch Shift", { -24.0f, 24.0f, 0.01f, 1.0f }, 12.0f);
    addFloat (layout, prefix, "fine", "Pitch Fine", { -100.0f, 100.0f, 0.1f, 1.0f }, 0.0f);
    addFloat (layout, prefix, "spread", "Pitch Spread", { 0.0f, 50.0f, 0.1f, 1.0f }, 0.0f);
    addFloat (layout, prefix, "window", "Pitch Window", { 10.0f, 200.0f, 0.1f, 0.6f }, 60.0f);
    addFloat (layout, prefix, "feedback", "Pitch Feedback", { 0.0f, 0.9f, 0.001f, 1.0f }, 0.0f);
    addSwitch (layout, prefix, "enabled", "Pitch On", true);
}
} // namespace tolvar
