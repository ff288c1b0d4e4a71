#include "CombFilter.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void CombFilter::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "frequency", "Comb Frequency", 20.0f, 8000.0f, 0.1f, 0.3f, 220.0f);
    addFloat (layout, prefix, "feedback", "Comb Feedback", 0.0f, 0.995f, 0.001f, 1.0f, 0.5f);
    addSwitch (layout, prefix, "enabled", "Comb On", true);
    addFloat (layout, prefix, "damping", "Comb Damping", 200.0f, 20000.0f, 0.1f, 0.3f, 20000.0f);
    addFloat (layout, prefix, "spread", "Comb Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "positive", "Comb Polarity", true);
    addFloat (layout, prefix, "ff", "Comb Feed-forward", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "normalise", "Comb Normalise", true);
    addFloat (layout, prefix, "loopLowCut", "Comb Loop Low Cut", 0.0f, 500.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, prefix, "tilt", "Comb Loop Tilt", 0.0f, 3.0f, 0.001f, 1.0f, 0.0f);
}
} // namespace tolvar
