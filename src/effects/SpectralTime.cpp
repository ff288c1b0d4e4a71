#include "SpectralTime.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void SpectralScatter::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                     const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "time", "Scatter Time", 0.0f, 1.0f, 0.001f, 0.5f, 0.3f);
    addFloat (layout, prefix, "feedback", "Scatter Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.3f);
    addFloat (layout, prefix, "speed", "Scatter Speed", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f);
    addSwitch (layout, prefix, "enabled", "Scatter On", true);
}

void SpectralCascade::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                     const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "time", "Cascade Time", 0.0f, 1.0f, 0.001f, 0.5f, 0.3f);
    addFloat (layout, prefix, "center", "Cascade Center", 20.0f, 20000.0f, 0.1f, kiloHertzCentreSkew, 1000.0f);
    addFloat (layout, prefix, "width", "Cascade Width", 0.25f, 10.0f, 0.01f, 1.0f, 4.0f);
    addFloat (layout, prefix, "feedback", "Cascade Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.3f);
    addSwitch (layout, prefix, "enabled", "Cascade On", true);
}

void SpectralSmear::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                   const juce::String& prefix)
{
    using namespace parameterHelpers;
    // The skew puts 0.5 s at the middle of the travel.
    addFloat (layout, prefix, "time", "Smear Time", 0.01f, 8.0f, 0.001f, 0.24830274f, 0.5f);
    addSwitch (layout, prefix, "enabled", "Smear On", true);
}

void SpectralReverb::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                    const juce::String& prefix)
{
    using namespace parameterHelpers;
    // The skew puts 3 s at the middle of the travel.
    addFloat (layout, prefix, "decay", "Spectral Reverb Decay", 0.1f, 20.0f, 0.001f, 0.35988784f, 3.0f);
    addFloat (layout, prefix, "damping", "Spectral Reverb Damping", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f);
    addSwitch (layout, prefix, "freeze", "Spectral Reverb Freeze", false);
    addSwitch (layout, prefix, "enabled", "Spectral Reverb On", true);
}

void SpectralStretch::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                     const juce::String& prefix)
{
    using namespace parameterHelpers;
    // The skew puts a factor of 4 at the middle of the travel.
    addFloat (layout, prefix, "stretch", "Stretch Amount", 1.0f, 32.0f, 0.001f, 0.29680339f, 4.0f);
    addFloat (layout, prefix, "random", "Stretch Random Phase", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Stretch On", true);
}
} // namespace tolvar
