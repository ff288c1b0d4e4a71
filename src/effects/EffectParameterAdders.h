#pragma once

#include "ParameterIds.h"

#include <cmath>
#include <functional>

namespace tolvar
{
// Creates one effect's parameters: every identifier is the slot prefix plus a suffix (version hint 1),
// every display name the effect's name, a space and a label. Each parameter goes into the layout the
// moment it is made, so the layout order is the creation order the slot controls depend on.
class EffectParameterAdder
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using ValueText = std::function<juce::String (float)>;

    EffectParameterAdder (Layout& layout, const juce::String& prefix, const juce::String& effectName);

    void addFloat (const juce::String& suffix, const juce::String& label, juce::NormalisableRange<float> range,
                   float defaultValue, ValueText text = {}, const juce::String& unit = {}) const;
    // A knob position: a float over 0 to 1 whose meaning lies in the effect's own mappings.
    void addKnob (const juce::String& suffix, const juce::String& label, float defaultValue, ValueText text,
                  float interval = 0.001f) const;
    void addChoice (const juce::String& suffix, const juce::String& label, const juce::StringArray& names,
                    int defaultIndex) const;
    void addOnOff (const juce::String& suffix, const juce::String& label, bool defaultOn) const;

private:
    Layout& layout;
    juce::String prefix;
    juce::String namePrefix;
};

// start, end, interval and skew; never symmetric.
inline juce::NormalisableRange<float> linearRange (float start, float end, float interval, float skew = 1.0f)
{
    return { start, end, interval, skew, false };
}

// A knob clamped to its 0 to 1 travel.
inline float clampKnob (float knob) { return juce::jlimit (0.0f, 1.0f, knob); }

// An exponential knob law: base × ratio^knob, the knob held at 1 above its travel and the base
// itself for a negative knob.
inline float knobSweep (float knob, float base, float ratio)
{
    return knob < 0.0f ? base : base * std::pow (ratio, juce::jmin (knob, 1.0f));
}

namespace valueText
{
    // The nearest integer, ties to even.
    inline juce::String nearest (float value) { return juce::String (juce::roundToInt (value)); }

    // The value with a fixed number of decimals (at least one) and a unit.
    EffectParameterAdder::ValueText fixed (int decimals, const juce::String& unit);

    // The nearest integer (ties to even) of value × scale, and a unit.
    EffectParameterAdder::ValueText rounded (float scale, const juce::String& unit);

    // A frequency from 1000 Hz on in kHz (kiloDecimals below 10 kHz, tenKiloDecimals from 10 kHz on);
    // below 1000 Hz with one decimal under oneDecimalBelow Hz, else as the nearest integer.
    juce::String hertz (float hz, int kiloDecimals, int tenKiloDecimals, float oneDecimalBelow = 0.0f);
} // namespace valueText
} // namespace tolvar
