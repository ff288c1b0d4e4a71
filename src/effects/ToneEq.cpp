#include "effects/ToneEq.h"

#include "effects/EffectParameterAdders.h"

namespace tolvar
{
namespace
{
    juce::String frequencyText (float hz) { return valueText::hertz (hz, 1, 1); }
} // namespace

void ToneEqEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Tone EQ");
    // The skew puts 632 Hz at the middle of the range.
    const auto frequency = linearRange (20.0f, 20000.0f, 0.1f, 0.19885139f);

    add.addFloat ("tone", "Tone", linearRange (-12.0f, 12.0f, 0.01f), 0.0f, valueText::fixed (2, ""), "dB");
    add.addChoice ("mode", "Mode", { "Tilt", "Mid" }, 0);
    add.addFloat ("lowCut", "Low Cut", frequency, 20.0f, frequencyText);
    add.addOnOff ("lowHard", "Low Hard", false);
    add.addFloat ("highCut", "High Cut", frequency, 20000.0f, frequencyText);
    add.addOnOff ("highHard", "High Hard", false);
    add.addOnOff ("enabled", "On", true);
}
} // namespace tolvar
