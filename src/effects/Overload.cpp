#include "effects/Overload.h"

#include "effects/EffectParameterAdders.h"

namespace tolvar
{
namespace
{
    using valueText::nearest;

    juce::String driveText (float v) { return juce::String (v * 10.0f, 1); }
    juce::String lowCutText (float v) { return v <= 0.0f ? juce::String ("Off") : nearest (v * 100.0f) + " %"; }
    juce::String highCutText (float v) { return v >= 1.0f ? juce::String ("Off") : nearest (v * 100.0f) + " %"; }

    juce::String toneText (float v)
    {
        if (v < 0.5f)
            return "Dark " + nearest ((0.5f - v) * 200.0f);
        if (v > 0.5f)
            return "Bright " + nearest ((v - 0.5f) * 200.0f);
        return "Flat";
    }

    juce::String outputText (float v) { return juce::String (clampKnob (v) * 24.0f - 24.0f, 1) + " dB"; }
} // namespace

void OverloadEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Overload");

    add.addKnob ("drive", "Drive", 0.3f, driveText);
    add.addChoice ("style", "Style", { "Tape", "Console", "Germanium", "Triode", "Pentode" }, 0);
    add.addOnOff ("punish", "Punish", false);
    add.addKnob ("lowCut", "Low Cut", 0.0f, lowCutText);
    add.addOnOff ("thump", "Thump", false);
    add.addKnob ("tone", "Tone", 0.5f, toneText);
    add.addKnob ("highCut", "High Cut", 1.0f, highCutText);
    add.addOnOff ("steep", "Steep", false);
    add.addKnob ("output", "Output", 1.0f, outputText);
    add.addOnOff ("auto", "Auto", false);
    add.addOnOff ("enabled", "On", true);
}
} // namespace tolvar
