#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui::dyn
{
float Knob::domain (float v) const noexcept
{
    return logarithmic ? std::log2 (std::max (magnitude ? std::abs (v) : v, 0.0001f)) : v;
}

Knob::Targets Knob::targets() const noexcept
{
    const float p = raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback;
    const float q = modulated != nullptr ? modulated->load (std::memory_order_relaxed) : p;
    const float base = domain (p);
    return { base, domain (q) - base };
}

void Knob::bind (juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine, const juce::String& id)
{
    raw = tree.getRawParameterValue (id);
    const auto* record = engine.findRecord (id);
    modulated = record != nullptr ? &record->display : nullptr;
    const auto t = targets();
    value = t.value;
    offset = t.offset;
}

bool Knob::step (float cValue, float cMod, float snap) noexcept
{
    const auto t = targets();
    const bool changed = value != t.value || offset != t.offset;
    const auto approach = [snap] (float& quantity, float target, float c) {
        if (std::abs (target - quantity) <= snap)
            quantity = target;
        else
            quantity += (target - quantity) * c;
    };
    approach (value, t.value, cValue);
    approach (offset, t.offset, cMod);
    return changed;
}

float Knob::current() const noexcept
{
    return logarithmic ? std::exp2 (value + offset) : value + offset;
}

void fillUnder (juce::Graphics& g, const juce::Path& curve, juce::Rectangle<float> area, juce::Colour accent)
{
    auto shape = curve;
    const auto bounds = curve.getBounds();
    const auto bottom = area.getBottom();
    shape.lineTo (bounds.getRight(), bottom);
    shape.lineTo (bounds.getX(), bottom);
    shape.closeSubPath();
    g.setGradientFill (juce::ColourGradient (withAlpha (accent, 0.22f), 0.0f, area.getY(),
                                             accent.withAlpha ((juce::uint8) 0), 0.0f, bottom, false));
    g.fillPath (shape);
}

float strokeWidth (float height) noexcept
{
    return height > 80.0f ? 1.5f : std::max (1.2f, 0.075f * height);
}

juce::Colour withAlpha (juce::Colour accent, float k) noexcept
{
    const auto scaled = std::nearbyint (k * (float) accent.getAlpha());   // default rounding: ties to even
    return accent.withAlpha ((juce::uint8) std::clamp (scaled, 0.0f, 255.0f));
}
} // namespace tolvar::ui::dyn
