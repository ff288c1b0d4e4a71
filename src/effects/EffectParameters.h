#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Builders for the parameters that effects declare. Each call appends one parameter with the
// identifier prefix + suffix (version hint 1) to the end of the layout, so the order of the calls
// is the creation order that the slot controls depend on.
namespace tolvar::effectParameters
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

void addFloat (Layout& layout, const juce::String& prefix, const juce::String& suffix, const juce::String& name,
               juce::NormalisableRange<float> range, float defaultValue, const juce::String& label = {});

// An on/off switch (tolvar::SnappedBool).
void addSwitch (Layout& layout, const juce::String& prefix, const juce::String& suffix, const juce::String& name,
                bool defaultOn);

void addChoice (Layout& layout, const juce::String& prefix, const juce::String& suffix, const juce::String& name,
                const juce::StringArray& items, int defaultIndex);

// 0 to 1 in steps of 0.001, the range of most amounts and mixes.
inline juce::NormalisableRange<float> unitRange() { return { 0.0f, 1.0f, 0.001f, 1.0f }; }

// A choice item that stands for a length in beats; a bar counts as 4 beats whatever the host's
// time signature.
struct LengthChoice
{
    const char* name;
    double beats;
};

// The item texts of a choice taken from a table of rows with a `name` field, in table order.
template <typename Rows>
juce::StringArray namesOf (const Rows& rows)
{
    juce::StringArray names;
    for (const auto& row : rows)
        names.add (row.name);
    return names;
}
} // namespace tolvar::effectParameters
