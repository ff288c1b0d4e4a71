#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What the time, pitch and motion effects share in their parameter lists, beside the adders of
// ParameterHelpers.h.
namespace tolvar::effectParameters
{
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
