/*
 * Draws the arc between a knob's set position and its modulated one. The constructor looks up the
 * parameter, its raw value and the engine's display value once; poll() compares those two atomics
 * with the last ones it saw and repaints when the distance between the positions has moved enough.
 * paint() takes both positions afresh through read(), so it draws the values of the moment, not
 * those that caused the repaint.
 */
#include "ui/ModRing.h"

#include "ModulationEngine.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
// In normalised units, 0.2% of the knob's travel: a smaller change does not repaint and a smaller
// offset is not drawn.
constexpr float threshold = 0.002f;

// Radians clockwise from twelve o'clock, as addCentredArc takes them: 0 gives 1.25 pi (lower
// left), 0.5 gives 2 pi (top), 1 gives 2.75 pi (lower right).
float angleOf (float normalised)
{
    return juce::MathConstants<float>::pi * (1.25f + 1.5f * normalised);
}
} // namespace

ModRing::ModRing (juce::AudioProcessorValueTreeState& parameterTree, ModulationEngine& modulation, juce::String id)
    : tree (parameterTree),
      engine (modulation),
      parameterID (std::move (id)),
      parameter (tree.getParameter (parameterID)),
      value (tree.getRawParameterValue (parameterID))
{
    const auto* record = engine.findRecord (parameterID);
    display = record != nullptr ? &record->display : nullptr;
    setInterceptsMouseClicks (false, false);
}

ModRing::~ModRing() = default;

bool ModRing::read (Positions& positions) const
{
    if (parameter == nullptr)
        return false;
    // An empty range has no length to normalise by.
    const auto& range = parameter->getNormalisableRange();
    if (! (range.start < range.end))
        return false;
    positions.set = parameter->getValue();
    const float modulated = display != nullptr ? display->load (std::memory_order_relaxed) : 0.0f;
    positions.modulated = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (modulated));
    return true;
}

void ModRing::poll()
{
    const float v = value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    const float d = display != nullptr ? display->load (std::memory_order_relaxed) : 0.0f;
    // Both seen values start as NaN, which equals nothing, so the first poll gets past this check.
    if (v == seenValue && d == seenDisplay)
        return;
    seenValue = v;
    seenDisplay = d;
    Positions positions;
    if (! read (positions))
        return;
    const float offset = positions.modulated - positions.set;
    // The offset is remembered only with a repaint, so slow drift adds up: from 0, an offset of
    // 0.0015 is skipped and 0.003 repaints.
    if (std::abs (offset - lastOffset) > threshold)
    {
        lastOffset = offset;
        repaint();
    }
}

float ModRing::radiusFor (float width, float height)
{
    // A 40 by 50 component gives 20 - 6 = 14, then 17.5.
    return juce::jlimit (4.0f, 24.0f, std::min (width, height) / 2.0f - 6.0f) + 3.5f;
}

void ModRing::paint (juce::Graphics& g)
{
    Positions positions;
    if (! read (positions) || std::abs (positions.modulated - positions.set) < threshold)
        return;

    const float w = (float) getWidth(), h = (float) getHeight();
    const float radius = radiusFor (w, h);
    const float cx = w / 2.0f, cy = h / 2.0f;

    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, angleOf (std::min (positions.set, positions.modulated)),
                       angleOf (std::max (positions.set, positions.modulated)), true);
    auto shade = colour;
    if (positions.modulated < positions.set)
    {
        const auto darker = [] (juce::uint8 c) { return (juce::uint8) ((float) c * 0.5263158f); };
        shade = juce::Colour (darker (colour.getRed()), darker (colour.getGreen()), darker (colour.getBlue()));
    }
    // The cast picks the overload that takes alpha as 0..255, not the float one that takes 0..1.
    g.setColour (shade.withAlpha ((juce::uint8) 0xe6));
    g.strokePath (arc, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path track;
    track.addCentredArc (cx, cy, radius, radius, 0.0f, angleOf (0.0f), angleOf (1.0f), true);
    g.setColour (juce::Colour (0x402a2c36));
    g.strokePath (track, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace tolvar::ui
