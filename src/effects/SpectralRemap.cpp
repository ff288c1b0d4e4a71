#include "SpectralRemap.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void SpectralShift::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                   const juce::String& prefix)
{
    using namespace parameterHelpers;
    // The skew puts a scale of 1 at the middle of the travel.
    addFloat (layout, prefix, "scale", "Shift Scale", 0.25f, 4.0f, 0.0001f, 0.43067655f, 1.0f);
    addFloat (layout, prefix, "translate", "Shift Translate", -5000.0f, 5000.0f, 0.1f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Shift On", true);
}

void SpectralMirror::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                    const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "pivot", "Mirror Pivot", 20.0f, 20000.0f, 0.01f, kiloHertzCentreSkew, 1000.0f);
    addSwitch (layout, prefix, "enabled", "Mirror On", true);
}

void SpectralRotate::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                    const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "rotate", "Rotate Amount", -10000.0f, 10000.0f, 0.1f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Rotate On", true);
}

void SpectralTwist::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                   const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "center", "Twist Center", 20.0f, 20000.0f, 0.01f, kiloHertzCentreSkew, 1000.0f);
    addFloat (layout, prefix, "amount", "Twist Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Twist On", true);
}
} // namespace tolvar
