#include "effects/TwinTap.h"

#include "effects/EffectParameterAdders.h"

#include <cmath>

namespace tolvar
{
namespace
{
    using valueText::nearest;

    juce::String frequencyText (float hz) { return valueText::hertz (hz, 1, 1, 10.0f); }

    juce::String timeText (float v)
    {
        const float ms = 8000.0f * (std::pow (10.0f, 4.9042f * clampKnob (v)) - 1.0f) / (std::pow (10.0f, 4.9042f) - 1.0f);
        return (ms < 100.0f ? juce::String (ms, 1) : nearest (ms)) + " ms";
    }

    juce::String beatsText (float v) { return juce::String (4.0f * v, 2) + " beats"; }
    juce::String adjustText (float v) { return juce::String (std::pow (2.0f, -v), 3); }
    juce::String inLevelText (float v) { return juce::String (v < 0.0f ? -3.5f : 32.0f * clampKnob (v) - 3.5f, 1) + " dB"; }
    juce::String feedbackText (float v) { return juce::String (125.0f * clampKnob (v) * clampKnob (v), 1) + " %"; }
    juce::String outputText (float v) { return juce::String (v < 0.0f ? -40.0f : 40.0f * clampKnob (v) - 40.0f, 1) + " dB"; }

    juce::String depthText (float v)
    {
        const float c = clampKnob (v);
        return juce::String (c < 0.001f ? 0.0f : std::pow (2.0f, 10.0f * c - 10.0f), 3);
    }

    juce::String rateText (float v)
    {
        const float hz = knobSweep (v, 0.1f, 2560.0f);
        return juce::String (hz, hz < 10.0f ? 2 : 1) + " Hz";
    }

    juce::String highCutText (float v)
    {
        return v < 0.001f || v > 0.999f ? juce::String ("Off") : frequencyText (800.0f * std::pow (18.75f, v));
    }

    juce::String lowCutText (float v)
    {
        return v < 0.001f ? juce::String ("Off") : frequencyText (0.1f * std::pow (10000.0f, v));
    }

    juce::String panText (float v)
    {
        const int n = juce::roundToInt (120.0f * v - 60.0f);
        if (n == 0)
            return "C";
        return n < 0 ? "L " + juce::String (-n) : "R " + juce::String (n);
    }

    juce::String vcoText (float v) { return juce::String (TwinTapEffect::vcoScale (v), 2); }
} // namespace

const juce::StringArray& TwinTapEffect::algorithmNames()
{
    static const juce::StringArray names { "Classic", "Parallel", "Reverb", "Series", "CrissCross", "Ping-Pong" };
    return names;
}

float TwinTapEffect::vcoScale (float knob)
{
    static constexpr float ps[] = { 0.0f, 0.1f, 0.2f, 0.327f, 0.5f, 0.75f, 0.9f, 1.0f };
    static constexpr float vs[] = { 0.0f, 0.0104f, 0.0208f, 0.0412f, 0.093f, 0.336f, 0.659f, 1.0f };
    const float v = clampKnob (knob);
    int segment = 0;
    while (segment < 6 && v > ps[segment + 1])
        ++segment;
    return vs[segment] + (v - ps[segment]) * (vs[segment + 1] - vs[segment]) / (ps[segment + 1] - ps[segment]);
}

void TwinTapEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Twin Tap");

    add.addOnOff ("unitA", "A in Beats", true);
    add.addKnob ("timeA", "Time A", 0.66f, timeText);
    add.addKnob ("beatsA", "Beats A", 0.125f, beatsText);
    add.addOnOff ("unitB", "B in Beats", true);
    add.addKnob ("timeB", "Time B", 0.72f, timeText);
    add.addKnob ("beatsB", "Beats B", 0.1875f, beatsText);
    add.addOnOff ("link", "Link", false);
    add.addKnob ("adjust", "Adjust", 0.0f, adjustText);
    add.addChoice ("multiply", "Multiply", { "1x", "2x", "4x", "8x" }, 0);
    add.addKnob ("inLevel", "In", 0.11f, inLevelText);
    add.addOnOff ("autoGain", "Auto Gain", false);
    add.addChoice ("algorithm", "Algorithm", algorithmNames(), 5);
    add.addKnob ("fbA", "Feedback A", 0.55f, feedbackText);
    add.addKnob ("fbB", "Feedback B", 0.55f, feedbackText);
    add.addKnob ("outA", "Output A", 1.0f, outputText);
    add.addKnob ("outB", "Output B", 1.0f, outputText);
    add.addKnob ("depth", "Depth", 0.0f, depthText);
    add.addKnob ("rate", "Rate", 0.3f, rateText);
    add.addOnOff ("freeze", "Freeze", false);
    add.addChoice ("rolloff", "Rolloff", { "Feedback", "Output" }, 0);
    add.addKnob ("highCut", "High Cut", 1.0f, highCutText);
    add.addKnob ("lowCut", "Low Cut", 0.3f, lowCutText);
    add.addKnob ("panA", "Pan A", 0.125f, panText);
    add.addKnob ("panB", "Pan B", 0.875f, panText);
    add.addOnOff ("phaseA", "VCO A Invert", false);
    add.addOnOff ("phaseB", "VCO B Invert", false);
    add.addKnob ("vcoA", "VCO A", 1.0f, vcoText);
    add.addKnob ("vcoB", "VCO B", 1.0f, vcoText);
    add.addChoice ("shape", "VCO Shape", { "Triangle", "Square", "Sine", "Ramp Up", "Ramp Down" }, 2);
    add.addOnOff ("flipA", "Output A Invert", false);
    add.addOnOff ("flipB", "Output B Invert", false);
    add.addOnOff ("enabled", "On", true);
}
} // namespace tolvar
