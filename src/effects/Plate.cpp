#include "effects/Plate.h"

#include "effects/EffectParameterAdders.h"

#include <cmath>

namespace tolvar
{
namespace
{
    using valueText::nearest;

    juce::String frequencyText (float hz) { return valueText::hertz (hz, 2, 1); }

    juce::String decayText (float v)
    {
        if (v >= 0.995f)
            return "Infinite";
        const float seconds = v < 0.0f ? 0.5f : 0.5f * std::pow (2.0f, 7.0f * juce::jmin (v, 1.0f));
        return juce::String (seconds, seconds < 10.0f ? 2 : 1) + " s";
    }

    juce::String preDelayText (float v) { return nearest (clampKnob (v) * 250.0f) + " ms"; }
    juce::String lowCutText (float v) { return frequencyText (knobSweep (v, 20.0f, 50.0f)); }
    juce::String highCutText (float v) { return frequencyText (knobSweep (v, 1000.0f, 20.0f)); }
    juce::String eqFreqText (float v) { return frequencyText (knobSweep (v, 20.0f, 1000.0f)); }
    juce::String eqQText (float v) { return juce::String (knobSweep (v, 0.1f, 100.0f), 2); }

    juce::String panText (float v)
    {
        const int n = juce::roundToInt (v * 45.0f);
        if (n == 0)
            return "0";
        return (n < 0 ? "L " : "R ") + juce::String (std::abs (n)) + juce::String::charToString (juce::juce_wchar (0x00b0));
    }

    juce::String gateText (float v)
    {
        return v >= 0.999f ? juce::String ("Off") : juce::String (clampKnob (v) * 40.0f - 40.0f, 1) + " dB";
    }

    juce::String gateDepthText (float v)
    {
        const float c = clampKnob (v);
        return juce::String ((499.0f * c * c + 1.0f) * -0.0148f - 2.4f, 1) + " dB";
    }
} // namespace

const juce::StringArray& PlateEffect::plateNames()
{
    static const juce::StringArray names { "Tin", "Steel", "Deep", "Foil", "Classic" };
    return names;
}

void PlateEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Plate");
    const auto dbText = valueText::fixed (1, " dB");
    const auto percentText = valueText::rounded (100.0f, " %");
    const auto gain = linearRange (-24.0f, 24.0f, 0.01f);
    const juce::StringArray slopes { "6", "12", "24" };

    add.addChoice ("plate", "Plate", plateNames(), 4);
    add.addChoice ("electronics", "Electronics", { "Tube", "Solid", "Clean" }, 0);
    add.addKnob ("decay", "Decay", 0.3f, decayText);
    add.addKnob ("preDelay", "Pre-Delay", 0.0f, preDelayText);
    add.addKnob ("modulation", "Modulation", 0.25f, percentText);
    add.addFloat ("drive", "Drive", gain, 0.0f, dbText);
    add.addFloat ("level", "Level", gain, 0.0f, dbText);
    add.addKnob ("lowCut", "Low Cut", 0.0f, lowCutText);
    add.addKnob ("highCut", "High Cut", 1.0f, highCutText);
    add.addChoice ("lowSlope", "Low Cut Slope", slopes, 1);
    add.addChoice ("highSlope", "High Cut Slope", slopes, 1);
    add.addOnOff ("eq", "EQ", false);

    const float bandFreqDefaults[] = { 0.392f, 0.667f };
    for (int band = 0; band < 2; ++band)
    {
        const juce::String digit (band + 1);
        add.addFloat ("eq" + digit + "Gain", "EQ " + digit + " Gain", gain, 0.0f, dbText);
        add.addKnob ("eq" + digit + "Freq", "EQ " + digit + " Freq", bandFreqDefaults[band], eqFreqText);
        add.addKnob ("eq" + digit + "Q", "EQ " + digit + " Q", 0.4225f, eqQText);
    }

    add.addKnob ("width", "Width", 1.0f, percentText);
    add.addFloat ("pan", "Pan", linearRange (-1.0f, 1.0f, 0.001f), 0.0f, panText);
    add.addKnob ("gate", "Gate", 1.0f, gateText);
    add.addKnob ("gateDepth", "Gate Depth", 0.5f, gateDepthText);
    add.addOnOff ("enabled", "On", true);
}
} // namespace tolvar
