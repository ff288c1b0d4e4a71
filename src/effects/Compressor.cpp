#include "Compressor.h"

#include "ParameterHelpers.h"

namespace tolvar
{
namespace
{
    juce::String highPassText (float value, int)
    {
        if (value <= 20.5f)
            return "Off";

        if (value >= 1000.0f)
            return juce::String (value / 1000.0f, 1) + " kHz";

        return juce::String (juce::roundToInt (value)) + " Hz";
    }
} // namespace

void Compressor::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "threshold", "Comp Threshold", -60.0f, 0.0f, 0.01f, 1.0f, -12.0f);
    addFloat (layout, prefix, "ratio", "Comp Ratio", 1.0f, 20.0f, 0.01f, 0.4f, 4.0f);
    addFloat (layout, prefix, "attack", "Comp Attack", 0.1f, 200.0f, 0.01f, 0.4f, 10.0f);
    addFloat (layout, prefix, "release", "Comp Release", 5.0f, 2000.0f, 0.01f, 0.4f, 100.0f);
    addFloat (layout, prefix, "makeup", "Comp Makeup", -12.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Comp On", true);
    // Its place after "enabled" is its host-control position: keep it there.
    addFloat (layout, prefix, "scHpf", "Comp SC High-Pass", juce::NormalisableRange<float> (20.0f, 1000.0f, 0.1f, 0.3f),
              20.0f, highPassText);
}
} // namespace tolvar
