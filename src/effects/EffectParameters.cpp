#include "effects/EffectParameters.h"

namespace tolvar
{
void EffectParameterList::addTo (ParameterLayout& layout, const juce::String& prefix) const
{
    for (const auto& p : entries)
    {
        const juce::ParameterID id { prefix + p.suffix, 1 };
        const auto name = namePrefix + p.label;
        switch (p.kind)
        {
            case ParameterDeclaration::Kind::number:
            {
                auto attributes = juce::AudioParameterFloatAttributes().withLabel (p.unit);
                if (p.text != nullptr)
                    attributes = attributes.withStringFromValueFunction ([text = p.text] (float value, int) { return text (value); });
                layout.add (std::make_unique<juce::AudioParameterFloat> (id, name, p.range, p.defaultValue, attributes));
                break;
            }
            case ParameterDeclaration::Kind::choice:
                layout.add (std::make_unique<juce::AudioParameterChoice> (id, name, p.choices, static_cast<int> (p.defaultValue)));
                break;
            case ParameterDeclaration::Kind::onOff:
                layout.add (std::make_unique<SnappedBool> (id, name, p.defaultValue > 0.5f));
                break;
        }
    }
}

namespace valueText
{
    ValueText fixed (int decimals, const juce::String& unit)
    {
        return [decimals, unit] (float value) { return juce::String (value, decimals) + unit; };
    }

    ValueText rounded (float scale, const juce::String& unit)
    {
        return [scale, unit] (float value) { return nearest (value * scale) + unit; };
    }

    juce::String hertz (float hz, int kiloDecimals, int tenKiloDecimals, float oneDecimalBelow)
    {
        if (hz >= 1000.0f)
            return juce::String (hz / 1000.0f, hz < 10000.0f ? kiloDecimals : tenKiloDecimals) + " kHz";
        if (hz < oneDecimalBelow)
            return juce::String (hz, 1) + " Hz";
        return nearest (hz) + " Hz";
    }
} // namespace valueText
} // namespace tolvar
