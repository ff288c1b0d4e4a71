#include "effects/TwinTap.h"

#include "effects/EffectParameters.h"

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

const EffectParameterList& TwinTapEffect::parameters()
{
    static const auto declared = EffectParameters<NoSettings> ("Twin Tap")
        .onOff ("unitA", notBuiltYet, "A in Beats", true)
        .knob ("timeA", notBuiltYet, "Time A", 0.66f, timeText)
        .knob ("beatsA", notBuiltYet, "Beats A", 0.125f, beatsText)
        .onOff ("unitB", notBuiltYet, "B in Beats", true)
        .knob ("timeB", notBuiltYet, "Time B", 0.72f, timeText)
        .knob ("beatsB", notBuiltYet, "Beats B", 0.1875f, beatsText)
        .onOff ("link", notBuiltYet, "Link", false)
        .knob ("adjust", notBuiltYet, "Adjust", 0.0f, adjustText)
        .choice ("multiply", notBuiltYet, "Multiply", { "1x", "2x", "4x", "8x" }, 0)
        .knob ("inLevel", notBuiltYet, "In", 0.11f, inLevelText)
        .onOff ("autoGain", notBuiltYet, "Auto Gain", false)
        .choice ("algorithm", notBuiltYet, "Algorithm", algorithmNames(), 5)
        .knob ("fbA", notBuiltYet, "Feedback A", 0.55f, feedbackText)
        .knob ("fbB", notBuiltYet, "Feedback B", 0.55f, feedbackText)
        .knob ("outA", notBuiltYet, "Output A", 1.0f, outputText)
        .knob ("outB", notBuiltYet, "Output B", 1.0f, outputText)
        .knob ("depth", notBuiltYet, "Depth", 0.0f, depthText)
        .knob ("rate", notBuiltYet, "Rate", 0.3f, rateText)
        .onOff ("freeze", notBuiltYet, "Freeze", false)
        .choice ("rolloff", notBuiltYet, "Rolloff", { "Feedback", "Output" }, 0)
        .knob ("highCut", notBuiltYet, "High Cut", 1.0f, highCutText)
        .knob ("lowCut", notBuiltYet, "Low Cut", 0.3f, lowCutText)
        .knob ("panA", notBuiltYet, "Pan A", 0.125f, panText)
        .knob ("panB", notBuiltYet, "Pan B", 0.875f, panText)
        .onOff ("phaseA", notBuiltYet, "VCO A Invert", false)
        .onOff ("phaseB", notBuiltYet, "VCO B Invert", false)
        .knob ("vcoA", notBuiltYet, "VCO A", 1.0f, vcoText)
        .knob ("vcoB", notBuiltYet, "VCO B", 1.0f, vcoText)
        .choice ("shape", notBuiltYet, "VCO Shape", { "Triangle", "Square", "Sine", "Ramp Up", "Ramp Down" }, 2)
        .onOff ("flipA", notBuiltYet, "Output A Invert", false)
        .onOff ("flipB", notBuiltYet, "Output B Invert", false)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
