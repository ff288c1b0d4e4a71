#pragma once

#include "effects/EffectParameters.h"

namespace tolvar
{
// Creates one effect's parameters: every identifier is the slot prefix plus a suffix (version hint 1),
// every display name the effect's name, a space and a label. Each parameter goes into the layout the
// moment it is made, so the layout order is the creation order the slot controls depend on.
class EffectParameterAdder
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using ValueText = tolvar::ValueText;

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

} // namespace tolvar
