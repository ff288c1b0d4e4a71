#include "effects/Valve.h"

#include "effects/EffectParameterAdders.h"

namespace tolvar
{
namespace
{
    juce::String levelText (float v) { return juce::String (clampKnob (v) * 30.0f - 15.0f, 2) + " dB"; }
    juce::String toneText (float v) { return juce::String (clampKnob (v) * 20.0f - 10.0f, 1); }
    juce::String mixText (float v) { return juce::String (v * 100.0f, 1) + " %"; }
} // namespace

void ValveEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Valve");

    add.addKnob ("input", "Input", 0.5f, levelText, 0.0001f);
    add.addKnob ("output", "Output", 0.5f, levelText, 0.0001f);
    add.addKnob ("bass", "Bass", 0.5f, toneText, 0.0001f);
    add.addKnob ("treble", "Treble", 0.5f, toneText, 0.0001f);
    add.addKnob ("mix", "Mix", 1.0f, mixText, 0.0001f);
    add.addChoice ("mic", "Mic/Line", { "Line", "Mic" }, 0);
    add.addOnOff ("noisy", "Noisy", false);
    add.addOnOff ("enabled", "On", true);
}
} // namespace tolvar
