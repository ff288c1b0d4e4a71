#include "Drive.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void WavefolderEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                      const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "fold", "Folder Fold", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f);
    addFloat (layout, prefix, "bias", "Folder Bias", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addChoice (layout, prefix, "shape", "Folder Shape", { "Triangle", "Sine" }, 1);
    addFloat (layout, prefix, "output", "Folder Output", -24.0f, 6.0f, 0.01f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Folder On", true);
}

void LimiterEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                   const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "input", "Limiter Input", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    addFloat (layout, prefix, "ceiling", "Limiter Ceiling", -24.0f, 0.0f, 0.01f, 1.0f, -0.3f);
    addFloat (layout, prefix, "release", "Limiter Release", 1.0f, 1000.0f, 0.01f, 0.4f, 60.0f);
    addSwitch (layout, prefix, "enabled", "Limiter On", true);
}

void ClipperEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                   const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "input", "Clipper Input", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    addFloat (layout, prefix, "ceiling", "Clipper Ceiling", -24.0f, 0.0f, 0.01f, 1.0f, -0.3f);
    addFloat (layout, prefix, "softness", "Clipper Softness", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f);
    addSwitch (layout, prefix, "enabled", "Clipper On", true);
}
} // namespace tolvar
