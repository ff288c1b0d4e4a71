#include "Filter.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void Filter::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addChoice (layout, prefix, "mode", "Filter Mode", { "Low Pass", "High Pass", "Band Pass" }, 0);
    addChoice (layout, prefix, "slope", "Filter Slope", { "12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct" }, 0);
    addFloat (layout, prefix, "cutoff", "Filter Cutoff", 20.0f, 20000.0f, 0.01f, 0.3f, 1200.0f);
    addFloat (layout, prefix, "resonance", "Filter Resonance", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f);
    addFloat (layout, prefix, "drive", "Filter Drive", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    addFloat (layout, prefix, "envAmount", "Filter Env Amt", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addFloat (layout, prefix, "envAttack", "Filter Env Atk", 0.5f, 200.0f, 0.01f, 0.4f, 8.0f);
    addFloat (layout, prefix, "envRelease", "Filter Env Rel", 5.0f, 1000.0f, 0.01f, 0.4f, 120.0f);
    addSwitch (layout, prefix, "enabled", "Filter On", true);
}
} // namespace tolvar
