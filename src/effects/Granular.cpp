#include "Granular.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void Granular::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "size", "Granular Size", { 10.0f, 500.0f, 0.1f, 0.5f }, 80.0f);
    addFloat (layout, prefix, "density", "Granular Density", { 1.0f, 100.0f, 0.01f, 0.4f }, 20.0f);
    addFloat (layout, prefix, "delay", "Granular Delay", { 0.0f, 2000.0f, 0.1f, 0.5f }, 200.0f);
    addFloat (layout, prefix, "spray", "Granular Spray", { 0.0f, 1000.0f, 0.1f, 0.4f }, 30.0f);
    addFloat (layout, prefix, "pitch", "Granular Pitch", { -24.0f, 24.0f, 0.01f, 1.0f }, 0.0f);
    addFloat (layout, prefix, "pitchRand", "Granular Pitch Random", { 0.0f, 12.0f, 0.01f, 1.0f }, 0.0f);
    // The chance that a grain plays backwards.
    addFloat (layout, prefix, "reverse", "Granular Reverse", unitRange(), 0.0f);
    addFloat (layout, prefix, "width", "Granular Width", unitRange(), 0.5f);
    addFloat (layout, prefix, "feedback", "Granular Feedback", { 0.0f, 0.95f, 0.001f, 1.0f }, 0.2f);
    addSwitch (layout, prefix, "freeze", "Granular Freeze", false);
    addSwitch (layout, prefix, "enabled", "Granular On", true);
}
} // namespace tolvar
