#include "SpectralFilters.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void SpectralBandpass::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                      const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "center", "Bandpass Center", 20.0f, 20000.0f, 0.01f, kiloHertzCentreSkew, 1000.0f);
    addFloat (layout, prefix, "width", "Bandpass Width", 0.1f, 10.0f, 0.001f, 0.5f, 2.0f);
    addSwitch (layout, prefix, "enabled", "Bandpass On", true);
}

void SpectralCompress::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                      const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "threshold", "Spectral Comp Threshold", -80.0f, 0.0f, 0.01f, 1.0f, -30.0f);
    addFloat (layout, prefix, "ratio", "Spectral Comp Ratio", 1.0f, 20.0f, 0.01f, 0.4f, 4.0f);
    addFloat (layout, prefix, "attack", "Spectral Comp Attack", 1.0f, 500.0f, 0.1f, 0.4f, 10.0f);
    addFloat (layout, prefix, "release", "Spectral Comp Release", 10.0f, 2000.0f, 0.1f, 0.4f, 150.0f);
    addFloat (layout, prefix, "makeup", "Spectral Comp Makeup", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Spectral Comp On", true);
}

void SpectralCorrupt::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                     const juce::String& prefix)
{
    using namespace parameterHelpers;
    addChoice (layout, prefix, "mode", "Corrupt Mode", { "Loudest", "Quietest" }, 0);
    addFloat (layout, prefix, "amount", "Corrupt Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f);
    addSwitch (layout, prefix, "enabled", "Corrupt On", true);
}

void SpectralLofi::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                  const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "factor", "Lofi Factor", 0.0f, 0.99f, 0.001f, 1.0f, 0.6f);
    addFloat (layout, prefix, "randomness", "Lofi Randomness", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f);
    addFloat (layout, prefix, "speed", "Lofi Speed", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    addSwitch (layout, prefix, "enabled", "Lofi On", true);
}

void SpectralSpread::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                    const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "amount", "Spread Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    addSwitch (layout, prefix, "enabled", "Spread On", true);
}
} // namespace tolvar
