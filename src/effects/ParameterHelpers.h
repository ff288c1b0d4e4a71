/*
 * Builds juce parameters from a prefix and a suffix and hands each to the target's add as a
 * unique_ptr, which passes on its ownership. The adders differ in the parameter class they make
 * and share parameterID for the identifier. The target is a template argument, so a type with a
 * fitting add is enough.
 */
#pragma once

#include "effects/EffectParameters.h"

#include <functional>

namespace tolvar
{
// The adders every parameter of both trees is made by: the prefix + suffix identifier with version
// hint 1, so saved sessions keep finding it. Effects declare theirs through EffectParameters.
namespace parameterHelpers
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using ValueText = std::function<juce::String (float value, int maximumLength)>;

    // The two parts are joined as they are, so a separator must belong to one of them: "eq." and
    // "gain" give "eq.gain".
    inline juce::ParameterID parameterID (const juce::String& prefix, const juce::String& suffix)
    {
        return { prefix + suffix, 1 };
    }

    // Each adder takes a juce layout or a ParameterCollection.
    template <typename Target>
    void addFloat (Target& layout, const juce::String& prefix, const juce::String& suffix,
                   const juce::String& name, juce::NormalisableRange<float> range, float defaultValue,
                   ValueText valueText = nullptr, const juce::String& label = {})
    {
        auto attributes = juce::AudioParameterFloatAttributes().withLabel (label);
        // Without a function the attributes keep juce's own conversion from value to text.
        if (valueText != nullptr)
            attributes = attributes.withStringFromValueFunction (std::move (valueText));

        layout.add (std::make_unique<FiniteFloatParameter> (parameterID (prefix, suffix), name, range,
                                                                 defaultValue, attributes));
    }

    // Shorthand that builds the range itself: interval is the step values snap to, and a skew
    // below 1 gives the low end more of the travel.
    template <typename Target>
    void addFloat (Target& layout, const juce::String& prefix, const juce::String& suffix,
                   const juce::String& name, float start, float end, float interval, float skew,
                   float defaultValue)
    {
        addFloat (layout, prefix, suffix, name, juce::NormalisableRange<float> (start, end, interval, skew),
                  defaultValue);
    }

    template <typename Target>
    void addChoice (Target& layout, const juce::String& prefix, const juce::String& suffix,
                    const juce::String& name, const juce::StringArray& choices, int defaultIndex)
    {
        // The default is a zero-based index. Saved sessions hold the index too, so a choice
        // inserted before others changes what they recall.
        layout.add (std::make_unique<juce::AudioParameterChoice> (parameterID (prefix, suffix), name, choices,
                                                                  defaultIndex));
    }

    template <typename Target>
    void addSwitch (Target& layout, const juce::String& prefix, const juce::String& suffix,
                    const juce::String& name, bool defaultOn)
    {
        layout.add (std::make_unique<SnappedBool> (parameterID (prefix, suffix), name, defaultOn));
    }

    using tolvar::kiloHertzCentreSkew;
    using tolvar::LengthChoice;
    using tolvar::namesOf;
    using tolvar::unitRange;
} // namespace parameterHelpers
} // namespace tolvar
