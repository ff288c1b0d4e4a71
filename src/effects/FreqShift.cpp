#include "FreqShift.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void FreqShift::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    // Skewed symmetrically about 0 Hz, so small shifts up and down both get fine steps.
    addFloat (layout, prefix, "shift", "Freq Shift", { -8000.0f, 8000.0f, 0.01f, 0.3f, true }, 50.0f);
    addFloat (layout, prefix, "spread", "Freq Shift Spread", unitRange(), 0.0f);
    addFloat (layout, prefix, "feedback", "Freq Shift Feedback", { 0.0f, 0.95f, 0.001f, 1.0f }, 0.0f);
    addFloat (layout, prefix, "delay", "Freq Shift FB Delay", { 1.0f, 1000.0f, 0.01f, 0.4f }, 100.0f);
    addSwitch (layout, prefix, "enabled", "Freq Shift On", true);
}
} // namespace tolvar
