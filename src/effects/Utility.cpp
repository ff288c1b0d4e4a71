#include "Utility.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void Utility::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "width", "Stereo Width", 0.0f, 2.0f, 0.001f, 1.0f, 1.0f);
    addSwitch (layout, prefix, "monoBass", "Stereo Mono Bass", false);
    addFloat (layout, prefix, "bassFreq", "Stereo Bass Freq", 20.0f, 500.0f, 0.1f, 0.5f, 120.0f);
    addSwitch (layout, prefix, "invertL", "Stereo Invert L", false);
    addSwitch (layout, prefix, "invertR", "Stereo Invert R", false);
    addSwitch (layout, prefix, "enabled", "Stereo On", true);
}
} // namespace tolvar
