#include "SpecialFilters.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void NotchFilter::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                 const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "freq", "Notch Frequency", 20.0f, 20000.0f, 0.01f, kiloHertzCentreSkew, 1000.0f);
    addFloat (layout, prefix, "width", "Notch Width", 0.05f, 4.0f, 0.001f, 0.5f, 1.0f);
    addFloat (layout, prefix, "depth", "Notch Depth", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f);
    addSwitch (layout, prefix, "enabled", "Notch On", true);
}

void DualFilter::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "freq", "Dual Filter Frequency", 20.0f, 20000.0f, 0.01f, kiloHertzCentreSkew, 1000.0f);
    addFloat (layout, prefix, "spacing", "Dual Filter Spacing", 0.0f, 5.0f, 0.001f, 1.0f, 1.5f);
    addFloat (layout, prefix, "resonance", "Dual Filter Resonance", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    addSwitch (layout, prefix, "enabled", "Dual Filter On", true);
    addChoice (layout, prefix, "style", "Dual Filter Style", { "Two Peaks", "Band" }, 0);
    addChoice (layout, prefix, "slope", "Dual Filter Slope", { "12 dB/oct", "24 dB/oct" }, 0);
}

void FormantFilter::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                   const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "vowel", "Formant Vowel", 0.0f, 4.0f, 0.001f, 1.0f, 0.0f);
    addFloat (layout, prefix, "shift", "Formant Shift", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
    addFloat (layout, prefix, "resonance", "Formant Resonance", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    addChoice (layout, prefix, "style", "Formant Style", { "Sung", "Four A", "Four B" }, 0);
    addFloat (layout, prefix, "shiftHz", "Formant Shift Hz", -500.0f, 500.0f, 0.1f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Formant On", true);
}
} // namespace tolvar
