#include "Saturator.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void Saturator::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addChoice (layout, prefix, "type", "Sat Type", { "Tube", "Tape", "Hard Clip" }, 0);
    addFloat (layout, prefix, "drive", "Sat Drive", -12.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    addFloat (layout, prefix, "tone", "Sat Tone", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Sat On", true);
}
} // namespace tolvar
