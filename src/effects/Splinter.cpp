#include "effects/Splinter.h"

#include "effects/EffectParameters.h"

#include <cmath>

namespace tolvar
{
namespace
{
    using valueText::nearest;

    // From one second on in seconds; below it in ms with one decimal under oneDecimalBelow ms.
    juce::String durationText (float ms, float oneDecimalBelow)
    {
        if (ms >= 1000.0f)
            return juce::String (ms / 1000.0f, 2) + " s";
        return (ms < oneDecimalBelow ? juce::String (ms, 1) : nearest (ms)) + " ms";
    }

    juce::String frequencyText (float hz) { return valueText::hertz (hz, 1, 1, 10.0f); }

    juce::String pitchText (float v) { return nearest (v < 0.0f ? -3600.0f : 7200.0f * juce::jmin (v, 1.0f) - 3600.0f) + " cents"; }
    juce::String windowText (float v) { return durationText ((std::pow (200001.0f, clampKnob (v)) - 1.0f) * 0.1f, 100.0f); }
    juce::String thresholdText (float v) { return juce::String (v < 0.0f ? -60.0f : 60.0f * clampKnob (v) - 60.0f, 1) + " dB"; }

    juce::String gateDuckText (float v)
    {
        const float db = v < 0.0f ? -60.0f : 120.0f * juce::jmin (v, 1.0f) - 60.0f;
        if (std::abs (db) < 0.05f)
            return "Off";
        return (db < 0.0f ? "Gate " : "Duck ") + juce::String (std::abs (db), 1) + " dB";
    }

    juce::String pitchOffsetText (float v) { return nearest (v < 0.0f ? 0.0f : std::pow (4801.0f, juce::jmin (v, 1.0f)) - 1.0f) + " cents"; }
    juce::String offsetText (float v) { return juce::String (100.0f * v, 1) + " %"; }
    juce::String smoothingText (float v) { return nearest (v < 0.0f ? 20.0f : 1980.0f * clampKnob (v) + 20.0f) + " ms"; }
    juce::String lowCutText (float v) { return frequencyText (knobSweep (v, 1.0f, 5000.0f)); }
    juce::String highCutText (float v) { return frequencyText (knobSweep (v, 500.0f, 40.0f)); }
    juce::String envelopeText (float v) { return durationText (knobSweep (v, 0.1f, 50000.0f), 10.0f); }
    juce::String levelText (float v) { return juce::String (v < 0.0f ? -24.0f : 48.0f * clampKnob (v) - 24.0f, 1) + " dB"; }
} // namespace

const EffectParameterList& SplinterEffect::parameters()
{
    static const auto declared = [] {
        EffectParameters<NoSettings> p ("Splinter");
        const auto addKnob = [&p] (const char* suffix, const char* label, float defaultValue,
                                     ValueText text) {
            p.knob (suffix, notBuiltYet, label, defaultValue, std::move (text), 0.0001f);
        };
        // Every switch starts on and every choice at its first entry.
        const auto addOnOff = [&p] (const char* suffix, const char* label) { p.onOff (suffix, notBuiltYet, label, true); };
        const auto addChoice = [&p] (const char* suffix, const char* label, const juce::StringArray& names) {
            p.choice (suffix, notBuiltYet, label, names, 0);
        };

        addKnob ("pitch", "Pitch", 0.5f, pitchText);
        addKnob ("splice", "Splice", 0.5f, windowText);
        addKnob ("delay", "Delay", 0.5714f, windowText);
        addKnob ("recycle", "Recycle", 0.21f, valueText::rounded (100.0f, " %"));
        addOnOff ("reverse", "Reverse");
        addOnOff ("sync", "Sync");
        addKnob ("threshold", "Threshold", 1.0f / 3.0f, thresholdText);
        addKnob ("gateDuck", "Gate/Duck", 0.5f, gateDuckText);
        addKnob ("pitchOfs", "Pitch Ofs", 0.3113f, pitchOffsetText);
        addKnob ("spliceOfs", "Splice Ofs", 0.06f, offsetText);
        addKnob ("delayOfs", "Delay Ofs", 0.02f, offsetText);
        addKnob ("smoothing", "Smoothing", 0.0f, smoothingText);
        addKnob ("lowCut", "Low Cut", 0.2703f, lowCutText);
        addKnob ("highCut", "High Cut", 0.8121f, highCutText);
        addChoice ("fbMode", "Feedback Mode", { "Mixed", "Dual", "Ping-Pong" });
        addChoice ("duckMode", "Ducking Mode", { "Output", "Feedback", "Both" });
        addKnob ("attack", "Attack", 0.6384f, envelopeText);
        addKnob ("release", "Release", 0.7872f, envelopeText);
        addKnob ("input", "Input", 0.5f, levelText);
        addKnob ("output", "Output", 0.5f, levelText);
        addOnOff ("analog", "Analog");
        p.enabledSwitch();
        return p;
    }();
    return declared;
}
} // namespace tolvar
