/*
 * Completes each parameter's display name with the effect's name and passes it on to
 * parameterHelpers, which receives the layout, prefix and suffix. Knobs take the addFloat path
 * with a 0 to 1 range.
 */
#include "effects/EffectParameterAdders.h"
#include "effects/ParameterHelpers.h"

namespace tolvar
{
// The layout is held by reference and must outlive the adder, while the two names are copied.
EffectParameterAdder::EffectParameterAdder (Layout& layoutToFill, const juce::String& identifierPrefix,
                                            const juce::String& effectName)
    : layout (layoutToFill), prefix (identifierPrefix), namePrefix (effectName + " ")
{
}

void EffectParameterAdder::addFloat (const juce::String& suffix, const juce::String& label,
                                     juce::NormalisableRange<float> range, float defaultValue, ValueText text,
                                     const juce::String& unit) const
{
    parameterHelpers::ValueText valueText;
    // An empty text stays empty here; wrapping it would produce a callable that throws
    // std::bad_function_call when used. The wrapper also drops the helper's second argument, which
    // the effects' texts do not take.
    if (text != nullptr)
        valueText = [text] (float value, int) { return text (value); };
    parameterHelpers::addFloat (layout, prefix, suffix, namePrefix + label, range, defaultValue, std::move (valueText), unit);
}

void EffectParameterAdder::addKnob (const juce::String& suffix, const juce::String& label, float defaultValue,
                                    ValueText text, float interval) const
{
    addFloat (suffix, label, linearRange (0.0f, 1.0f, interval), defaultValue, std::move (text));
}

void EffectParameterAdder::addChoice (const juce::String& suffix, const juce::String& label,
                                      const juce::StringArray& names, int defaultIndex) const
{
    parameterHelpers::addChoice (layout, prefix, suffix, namePrefix + label, names, defaultIndex);
}

void EffectParameterAdder::addOnOff (const juce::String& suffix, const juce::String& label, bool defaultOn) const
{
    parameterHelpers::addSwitch (layout, prefix, suffix, namePrefix + label, defaultOn);
}

} // namespace tolvar
