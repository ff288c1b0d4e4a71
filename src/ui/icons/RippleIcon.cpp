/*
 * Draws an expanding, fading ellipse for each stored onset, from the tail, delay, size and shimmer
 * that a derived class supplies. advance() steps the onsets and knobs and asks for frames while
 * the newest ring may still be visible; paint() works out every ring from its age alone, so no
 * ring has state of its own.
 */
#include "ui/icons/RippleIcon.h"

#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
bool RippleIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    hits.step (dtSeconds);
    const bool changed = stepKnobs (c.value, c.mod);
    // A tail of 1.2 s with a pre-delay of 0.1 s keeps the repaints coming for 1.3 s after the
    // newest onset.
    const float window = std::max (tailSeconds(), 0.45f) + preDelaySeconds();
    return changed || window > hits.sinceNewest();
}

void RippleIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    // The largest ring reaches 0.75 of the height up and down from its centre, well past the area.
    const dyn::ClipToArea inside (g, area);
    const float h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const juce::Point<float> centre (area.getX() + 0.5f * area.getWidth(), area.getY() + 0.55f * h);
    const float largest = (0.5f * size() + 0.25f) * h;
    const float tail = std::max (tailSeconds(), 0.45f);
    // Short tails grow their rings faster: 0.8 s gives a rate of 5, while tails from 1.33 s up
    // share the rate of 3.
    const float rate = std::max (4.0f / tail, 3.0f);
    const float preDelay = preDelaySeconds();
    const float shimmerAmount = shimmer();
    const auto pale = dyn::light (accent);

    const auto ellipse = [&g] (juce::Point<float> c, float width, float height, juce::Colour colour, float line) {
        juce::Path path;
        path.addEllipse (c.x - 0.5f * width, c.y - 0.5f * height, width, height);
        dyn::stroke (g, path, colour, line);
    };
    for (const auto& hit : hits.hits)
    {
        const float age = hits.now - hit.time - preDelay;
        // A negative age means that the ring is still waiting out its pre-delay.
        if (age < 0.0f || age > tail)
            continue;
        const float r = (1.0f - std::exp (-age * rate)) * largest;
        // exp(-6.9) is about 0.001, so a ring has faded by 60 dB when its tail ends.
        const float fadeAmount = std::exp (-6.9f * age / tail) * hit.strength;
        ellipse (centre, 3.0f * r, 2.0f * r, dyn::withAlpha (accent, fadeAmount), s);
        if (shimmerAmount > 0.01f)
            ellipse (centre.translated (0.0f, -0.3f * r), 1.5f * r, r, dyn::withAlpha (pale, fadeAmount * shimmerAmount),
                     0.85f * s);
    }
    const float dot = 1.8f * s;
    g.setColour (dyn::withAlpha (accent, 0.6f));
    g.fillEllipse (centre.x - 0.5f * dot, centre.y - 0.5f * dot, dot, dot);
}
} // namespace tolvar::ui
