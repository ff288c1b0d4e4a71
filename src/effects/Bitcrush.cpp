#include "Bitcrush.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void Bitcrush::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    // Puts 632 Hz at the middle of the focus knobs' travel.
    constexpr float focusSkew = 0.19885139f;

    addFloat (layout, prefix, "bits", "Crush Bits", 1.0f, 16.0f, 0.01f, 1.0f, 8.0f);
    addFloat (layout, prefix, "rate", "Crush Rate", 20.0f, 48000.0f, 1.0f, 0.3f, 11025.0f);
    addSwitch (layout, prefix, "enabled", "Crush On", true);
    addFloat (layout, prefix, "smooth", "Crush Smooth", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, prefix, "focusLow", "Crush Focus Low", 20.0f, 20000.0f, 0.1f, focusSkew, 20.0f);
    addFloat (layout, prefix, "focusHigh", "Crush Focus High", 20.0f, 20000.0f, 0.1f, focusSkew, 20000.0f);
    addSwitch (layout, prefix, "focusCut", "Crush Focus Cut", false);
}
} // namespace tolvar
