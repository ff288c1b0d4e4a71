#include "EffectParameters.h"

#include "ParameterIds.h"

namespace tolvar::effectParameters
{
namespace
{
    juce::ParameterID idFor (const juce::String& prefix, const juce::String& suffix)
    {
        return { prefix + suffix, 1 };
    }
} // namespace

void addFloat (Layout& layout, const juce::String& prefix, const juce::String& suffix, const juce::String& name,
               juce::NormalisableRange<float> range, float defaultValue, const juce::String& label)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (idFor (prefix, suffix), name, std::move (range),
                                                             defaultValue,
                                                             juce::AudioParameterFloatAttributes().withLabel (label)));
}

void addSwitch (Layout& layout, const juce::String& prefix, const juce::String& suffix, const juce::String& name,
                bool defaultOn)
{
    layout.add (std::make_unique<SnappedBool> (idFor (prefix, suffix), name, defaultOn));
}

void addChoice (Layout& layout, const juce::String& prefix, const juce::String& suffix, const juce::String& name,
                const juce::StringArray& items, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (idFor (prefix, suffix), name, items, defaultIndex));
}
} // namespace tolvar::effectParameters
