#include "Dynamics.h"

#include "ParameterHelpers.h"

#include <cmath>

namespace tolvar
{
namespace
{
    // Two straight pieces: the lower half of the travel covers -96 to -24 dB, the upper half the
    // finer -24 to +6 dB.
    juce::NormalisableRange<float> gateThresholdRange()
    {
        return { -96.0f, 6.0f,
                 [] (float, float, float p) { return p <= 0.5f ? -96.0f + 144.0f * p : -24.0f + 60.0f * (p - 0.5f); },
                 [] (float, float, float v) { return v <= -24.0f ? (v + 96.0f) / 144.0f : (v + 24.0f) / 60.0f + 0.5f; },
                 [] (float, float, float v) { return std::round (v * 100.0f) / 100.0f; } };
    }
} // namespace

void SimpleCompressor::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                      const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "amount", "Compress Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    addFloat (layout, prefix, "speed", "Compress Speed", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    addFloat (layout, prefix, "output", "Compress Output", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Compress On", true);
}

void Gate::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "threshold", "Gate Threshold", gateThresholdRange(), -40.0f);
    addFloat (layout, prefix, "attack", "Gate Attack", 0.1f, 50.0f, 0.01f, 0.4f, 1.0f);
    addFloat (layout, prefix, "hold", "Gate Hold", 0.0f, 500.0f, 0.1f, 0.5f, 20.0f);
    addFloat (layout, prefix, "release", "Gate Release", 5.0f, 2000.0f, 0.1f, 0.4f, 150.0f);
    addFloat (layout, prefix, "range", "Gate Range", -80.0f, 0.0f, 0.01f, 1.0f, -80.0f);
    addSwitch (layout, prefix, "enabled", "Gate On", true);
}
} // namespace tolvar
