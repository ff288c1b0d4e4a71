#include "Texture.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void VinylEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "crackle", "Vinyl Crackle", unitRange(), 0.4f);
    addFloat (layout, prefix, "noise", "Vinyl Noise", unitRange(), 0.3f);
    addFloat (layout, prefix, "rumble", "Vinyl Rumble", unitRange(), 0.2f);
    addFloat (layout, prefix, "wow", "Vinyl Wow", unitRange(), 0.3f);
    addFloat (layout, prefix, "wear", "Vinyl Wear", unitRange(), 0.3f);
    addSwitch (layout, prefix, "enabled", "Vinyl On", true);
}

void OctaverEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "sub", "Octaver Sub", unitRange(), 0.7f);
    addFloat (layout, prefix, "sub2", "Octaver Sub 2", unitRange(), 0.0f);
    addFloat (layout, prefix, "up", "Octaver Up", unitRange(), 0.0f);
    addFloat (layout, prefix, "interval", "Octaver Interval", { -12.0f, 12.0f, 1.0f, 1.0f }, 7.0f);
    addFloat (layout, prefix, "voice", "Octaver Voice", unitRange(), 0.0f);
    addFloat (layout, prefix, "tone", "Octaver Tone", { 300.0f, 12000.0f, 0.1f, 0.4f }, 4000.0f);
    addFloat (layout, prefix, "dry", "Octaver Dry", unitRange(), 1.0f);
    addSwitch (layout, prefix, "enabled", "Octaver On", true);
}

void EnsembleEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "speed", "Ensemble Speed", { 0.1f, 3.0f, 0.001f, 0.5f }, 0.6f);
    addFloat (layout, prefix, "depth", "Ensemble Depth", unitRange(), 0.6f);
    addFloat (layout, prefix, "shimmer", "Ensemble Shimmer", unitRange(), 0.4f);
    addFloat (layout, prefix, "width", "Ensemble Width", unitRange(), 1.0f);
    addSwitch (layout, prefix, "enabled", "Ensemble On", true);
}
} // namespace tolvar
