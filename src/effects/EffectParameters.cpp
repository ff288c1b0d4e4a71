/*
 * Creates an effect's parameters from its declaration list, in declaration order, and formats
 * values as text. Both addTo overloads share one loop; the layout version gathers the parameters
 * in a collection first and then moves them over.
 */
#include "effects/EffectParameters.h"

#include "effects/ParameterHelpers.h"

namespace tolvar
{
void EffectParameterList::addTo (ParameterLayout& layout, const juce::String& prefix) const
{
    ParameterCollection parameters;
    addTo (parameters, prefix);
    parameters.moveInto (layout);
}

void EffectParameterList::addTo (ParameterCollection& layout, const juce::String& prefix) const
{
    using namespace parameterHelpers;
    for (const auto& p : entries)
    {
        const auto name = namePrefix + p.label;
        switch (p.kind)
        {
            case ParameterDeclaration::Kind::number:
            {
                parameterHelpers::ValueText text;
                // The text function is copied into the lambda, so the created parameter does not
                // point back into the entries. An empty one is left empty.
                if (p.text != nullptr)
                    text = [t = p.text] (float value, int) { return t (value); };
                addFloat (layout, prefix, p.suffix, name, p.range, p.defaultValue, std::move (text), p.unit);
                break;
            }
            case ParameterDeclaration::Kind::choice:
                addChoice (layout, prefix, p.suffix, name, p.choices, static_cast<int> (p.defaultValue));
                break;
            case ParameterDeclaration::Kind::onOff:
                // Switch defaults are stored as 0 or 1 in the shared float field, so 0.5 separates
                // them.
                addSwitch (layout, prefix, p.suffix, name, p.defaultValue > 0.5f);
                break;
        }
    }
}

namespace valueText
{
    juce::String decimals (float value, int places)
    {
        const auto scale = std::pow (10.0f, (float) places);
        // At one place, -0.04 scales to -0.4 and rounds to negative zero, which compares equal to
        // 0, so the text is 0.0 without a minus sign.
        return juce::String (std::round (value * scale) == 0.0f ? 0.0f : value, places);
    }

    ValueText fixed (int places, const juce::String& unit)
    {
        return [places, unit] (float value) { return decimals (value, places) + unit; };
    }

    ValueText rounded (float scale, const juce::String& unit)
    {
        return [scale, unit] (float value) { return nearest (value * scale) + unit; };
    }

    juce::String hertz (float hz, int kiloDecimals, int tenKiloDecimals, float oneDecimalBelow)
    {
        // With 2 and 1 decimals, 1234 Hz reads 1.23 kHz and 12345 Hz reads 12.3 kHz.
        if (hz >= 1000.0f)
            return juce::String (hz / 1000.0f, hz < 10000.0f ? kiloDecimals : tenKiloDecimals) + " kHz";
        if (hz < oneDecimalBelow)
            return juce::String (hz, 1) + " Hz";
        return nearest (hz) + " Hz";
    }
} // namespace valueText
} // namespace tolvar
