#include "effects/Pummel.h"

#include "effects/EffectParameterAdders.h"

#include <cmath>

namespace tolvar
{
namespace
{
    juce::String tenthsText (float v) { return juce::String (v * 10.0f, 1); }

    juce::String darknessText (float v)
    {
        const float hz = knobSweep (v, 20000.0f, 0.025f);
        return valueText::hertz (hz, 1, 1);
    }
} // namespace

void PummelEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Pummel");

    add.addKnob ("crush", "Crush", 0.3f, tenthsText);
    add.addKnob ("crunch", "Crunch", 0.0f, tenthsText);
    add.addKnob ("darkness", "Darkness", 0.0f, darknessText);
    add.addOnOff ("fast", "Fast", true);
    add.addOnOff ("enabled", "On", true);
}
} // namespace tolvar
