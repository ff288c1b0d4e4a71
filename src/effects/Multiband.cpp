#include "Multiband.h"

#include "ParameterHelpers.h"

namespace tolvar
{
const char* const bandKeys[numBands] = { "low", "mid", "high" };
const char* const bandNames[numBands] = { "Low", "Mid", "High" };

void MultibandCompressor::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                         const juce::String& prefix)
{
    using namespace parameterHelpers;
    // Each skew puts the default at the middle of the knob's travel.
    addFloat (layout, prefix, "lowFreq", "Multiband Low Crossover", 40.0f, 1000.0f, 0.1f, 0.3868528f, 200.0f);
    addFloat (layout, prefix, "highFreq", "Multiband High Crossover", 500.0f, 12000.0f, 0.1f, 0.3962653f, 2500.0f);

    for (int band = 0; band < numBands; ++band)
    {
        const juce::String key (bandKeys[band]);
        const auto name = "Multiband " + juce::String (bandNames[band]);
        addFloat (layout, prefix, key + "Threshold", name + " Threshold", -60.0f, 0.0f, 0.1f, 1.0f, -18.0f);
        // The ratio's skew centres 4:1, not its default of 3:1.
        addFloat (layout, prefix, key + "Ratio", name + " Ratio", 1.0f, 20.0f, 0.1f, 0.37552127f, 3.0f);
        addFloat (layout, prefix, key + "Gain", name + " Gain", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    }

    addFloat (layout, prefix, "attack", "Multiband Attack", 0.1f, 100.0f, 0.1f, 0.29985148f, 10.0f);
    addFloat (layout, prefix, "release", "Multiband Release", 10.0f, 1000.0f, 0.1f, 0.3543584f, 150.0f);
    addFloat (layout, prefix, "output", "Multiband Output", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Multiband On", true);
}
} // namespace tolvar
