#include "effects/Doubler.h"

#include "effects/EffectParameterAdders.h"

#include <cmath>

namespace tolvar
{
namespace
{
    juce::String spreadText (float v)
    {
        const float percent = v < 0.0f ? 50.0f : 100.0f * std::pow (2.0f, 2.0f * juce::jmin (v, 1.0f) - 1.0f);
        return juce::String (percent, 1) + " %";
    }

    juce::String focusText (float v)
    {
        return valueText::hertz (knobSweep (v, 20.0f, 500.0f), 1, 1);
    }

    juce::String outputText (float v)
    {
        const float db = v < 0.0f ? -3.0f : clampKnob (v) * 9.0f - 3.0f;
        return juce::String (db, 1) + " dB";
    }
} // namespace

void DoublerEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Doubler");
    constexpr float interval = 0.0001f;

    add.addKnob ("mix", "Mix", 1.0f, valueText::rounded (100.0f, " %"), interval);
    add.addKnob ("detune", "Detune", 0.5f, spreadText, interval);
    add.addKnob ("delay", "Delay", 0.5f, spreadText, interval);
    add.addKnob ("focus", "Focus", 0.0f, focusText, interval);
    // One third puts the output at 0 dB.
    add.addKnob ("output", "Output", 1.0f / 3.0f, outputText, interval);
    add.addChoice ("style", "Style", { "I", "II", "III" }, 0);
    add.addOnOff ("enabled", "On", true);
}
} // namespace tolvar
