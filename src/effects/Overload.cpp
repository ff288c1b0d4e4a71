#include "effects/Overload.h"

#include "effects/EffectParameters.h"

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

const EffectParameterList& OverloadEffect::parameters()
{
    static const auto declared = EffectParameters<NoSettings> ("Overload")
        .knob ("drive", notBuiltYet, "Drive", 0.3f, driveText)
        .choice ("style", notBuiltYet, "Style", { "Tape", "Console", "Germanium", "Triode", "Pentode" }, 0)
        .onOff ("punish", notBuiltYet, "Punish", false)
        .knob ("lowCut", notBuiltYet, "Low Cut", 0.0f, lowCutText)
        .onOff ("thump", notBuiltYet, "Thump", false)
        .knob ("tone", notBuiltYet, "Tone", 0.5f, toneText)
        .knob ("highCut", notBuiltYet, "High Cut", 1.0f, highCutText)
        .onOff ("steep", notBuiltYet, "Steep", false)
        .knob ("output", notBuiltYet, "Output", 1.0f, outputText)
        .onOff ("auto", notBuiltYet, "Auto", false)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
