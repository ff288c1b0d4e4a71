/*
 * Plots the effect's own frequency response as a filled curve. advance() eases the knobs, the
 * style morph and the published sweep, and asks for a repaint when one of them changes or the
 * sweep goes stale. paint() takes the levels from responses(), which evaluates the effect at each
 * pointHz() around cornerHz(), and places them with heightOf().
 */
#include "ui/icons/SwirlIcon.h"

#include "effects/Swirl.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    constexpr float snap = 0.001f;
}

SwirlIcon::SwirlIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Swirl);
    frequencyKnob = makeKnob (tree, engine, prefix + "frequency", 0.5f);
    resonanceKnob = makeKnob (tree, engine, prefix + "resonance", 0.2f);
    styleValue = RawValue::of (tree, prefix + "style", 35.0f);
    styleMorph = ChoiceMorph::at (styleValue.index());
    phaseFeed = LiveFeed::of (engine, slot, 0);
}

bool SwirlIcon::advance (float dt)
{
    const auto c = coefficients (dt);
    bool changed = frequencyKnob.step (c.value, c.mod, snap);
    // Each step comes before || changed, so a change found earlier can't skip it and leave this
    // value behind.
    changed = resonanceKnob.step (c.value, c.mod, snap) || changed;
    changed = styleMorph.step (styleValue.index(), dt, morphMs) || changed;
    // Must be read before step(), which may replace last; the comparison below needs the old
    // value.
    const float before = phaseFeed.last;
    const float sweep = phaseFeed.step();
    return changed || (phaseFeed.source != nullptr && sweep != before) || phaseFeed.wentStale();
}

float SwirlIcon::cornerHz() const noexcept
{
    const float v = frequencyKnob.current();
    // The knob runs exponentially from 5 Hz at 0 to 20 kHz at 1, with 0.5 at about 316 Hz; values
    // outside that range stay at the ends.
    const float scale = v < 0.0f ? 5.0f : 5.0f * std::pow (4000.0f, std::min (v, 1.0f));
    const float octaves = phaseFeed.live() ? phaseFeed.last : 0.0f;
    // The sweep is in octaves, so +1 doubles the corner and a feed that isn't live leaves it
    // unshifted.
    return scale * std::exp2 (octaves);
}

float SwirlIcon::pointHz (int i) noexcept
{
    return 30.0f * std::pow (533.3333f, (float) i / (numPoints - 1.0f));
}

float SwirlIcon::heightOf (float db) noexcept
{
    const float e = db / 18.0f;
    // 0 dB lies at half height, +18 dB and above at 0.14, and -18 dB at 0.86. The floor of 0.968
    // is the height the line reaches at -23.4 dB, so the curve meets it without a jump.
    return e < -1.3f ? 0.968f : 0.5f - 0.36f * std::min (e, 1.0f);
}

std::array<float, SwirlIcon::numPoints> SwirlIcon::responses() const noexcept
{
    const float corner = cornerHz();
    const float resonance = resonanceKnob.current();
    const float m = styleMorph.weight();
    std::array<float, numPoints> db {};
    for (int i = 0; i < numPoints; ++i)
    {
        const float hz = pointHz (i);
        const float to = SwirlEffect::responseDb (styleMorph.to, corner, resonance, hz);
        // Once the morph has finished, the old style no longer counts and its response isn't
        // computed.
        if (m >= 1.0f)
            db[(size_t) i] = to;
        else
        {
            const float from = SwirlEffect::responseDb (styleMorph.from, corner, resonance, hz);
            db[(size_t) i] = from + (to - from) * m;
        }
    }
    return db;
}

void SwirlIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const auto db = responses();
    juce::Path curve;
    for (int i = 0; i < numPoints; ++i)
    {
        const float q = 0.05f + 0.9f * (float) i / (numPoints - 1.0f);
        const juce::Point<float> p (area.getX() + area.getWidth() * q, area.getY() + area.getHeight() * heightOf (db[(size_t) i]));
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    dyn::fillUnder (g, curve, area, accent);
    dyn::stroke (g, curve, accent, dyn::strokeWidth (area.getHeight()));
}

namespace
{
    const bool tolvar_icon_registered_Swirl = registerIconClass<SwirlIcon> (pid::Swirl);
} // namespace
} // namespace tolvar::ui
