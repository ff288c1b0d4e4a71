#include "Shimmer.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void Shimmer::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "size", "Shimmer Size", unitRange(), 0.7f);
    addFloat (layout, prefix, "decay", "Shimmer Decay", unitRange(), 0.75f);
    addFloat (layout, prefix, "damping", "Shimmer Damping", { 500.0f, 18000.0f, 0.01f, 0.3f }, 9000.0f);
    addFloat (layout, prefix, "shimmer", "Shimmer Amount", unitRange(), 0.5f);
    addFloat (layout, prefix, "pitch", "Shimmer Pitch", { -12.0f, 24.0f, 0.01f, 1.0f }, 12.0f);
    addSwitch (layout, prefix, "enabled", "Shimmer On", true);
}
} // namespace tolvar
