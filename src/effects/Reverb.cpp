#include "Reverb.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void Reverb::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "size", "Reverb Size", unitRange(), 0.55f);
    addFloat (layout, prefix, "decay", "Reverb Decay", unitRange(), 0.55f);
    addFloat (layout, prefix, "damping", "Reverb Damping", { 500.0f, 18000.0f, 0.01f, 0.3f }, 6500.0f);
    addFloat (layout, prefix, "preDelay", "Reverb Pre-Delay", { 0.0f, 200.0f, 0.01f, 1.0f }, 12.0f);
    // 0 s switches the RT60 mode off.
    addFloat (layout, prefix, "rt60", "Reverb RT60", { 0.0f, 30.0f, 0.001f, 0.4f }, 0.0f);
    addFloat (layout, prefix, "tone", "Reverb Tone", { 100.0f, 20000.0f, 0.1f, 0.3f }, 20000.0f);
    addFloat (layout, prefix, "hpf", "Reverb HPF", { 20.0f, 10000.0f, 0.1f, 0.3f }, 20.0f);
    addFloat (layout, prefix, "level", "Reverb Level", { -30.0f, 12.0f, 0.01f, 1.0f }, 0.0f);
    addSwitch (layout, prefix, "enabled", "Reverb On", true);
}
} // namespace tolvar
