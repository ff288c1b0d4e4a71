#pragma once

#include "ParameterIds.h"

#include <functional>

namespace tolvar
{
// Small adders for effect parameter lists: every parameter gets the prefix + suffix identifier with
// version hint 1, so saved sessions keep finding it.
namespace parameterHelpers
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using ValueText = std::function<juce::String (float value, int maximumLength)>;

    // Puts 1000 Hz at the middle of the travel of a 20 Hz to 20 kHz knob.
    constexpr float kiloHertzCentreSkew = 0.22990455f;

    inline juce::ParameterID parameterID (const juce::String& prefix, const juce::String& suffix)
    {
        return { prefix + suffix, 1 };
    }

    inline void addFloat (Layout& layout, const juce::String& prefix, const juce::String& suffix,
                          const juce::String& name, juce::NormalisableRange<float> range, float defaultValue,
                          ValueText valueText = nullptr, const juce::String& label = {})
    {
        auto attributes = juce::AudioParameterFloatAttributes().withLabel (label);
        if (valueText != nullptr)
            attributes = attributes.withStringFromValueFunction (std::move (valueText));

        layout.add (std::make_unique<juce::AudioParameterFloat> (parameterID (prefix, suffix), name, range,
                                                                 defaultValue, attributes));
    }

    inline void addFloat (Layout& layout, const juce::String& prefix, const juce::String& suffix,
                          const juce::String& name, float start, float end, float interval, float skew,
                          float defaultValue)
    {
        addFloat (layout, prefix, suffix, name, juce::NormalisableRange<float> (start, end, interval, skew),
                  defaultValue);
    }

    inline void addChoice (Layout& layout, const juce::String& prefix, const juce::String& suffix,
                           const juce::String& name, const juce::StringArray& choices, int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (parameterID (prefix, suffix), name, choices,
                                                                  defaultIndex));
    }

    inline void addSwitch (Layout& layout, const juce::String& prefix, const juce::String& suffix,
                           const juce::String& name, bool defaultOn)
    {
        layout.add (std::make_unique<SnappedBool> (parameterID (prefix, suffix), name, defaultOn));
    }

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
} // namespace parameterHelpers
} // namespace tolvar
