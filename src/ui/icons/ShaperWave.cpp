/*
 * Plots a 257-point wave with a fill toward the centre line, eases a pair of knobs, and
 * cross-fades from one wave to the next. In a frame the knob pair steps first, and its result goes
 * into begin or beginFrame, which says whether a new picture is due. If so, the caller recomputes
 * toWave and calls finish(), which blends it into shownWave for painting.
 */
#include "ui/icons/ShaperWave.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconLanes.h"

namespace tolvar::ui::shaper
{
void fillTowardCentre (juce::Graphics& g, const juce::Path& line, juce::Rectangle<float> area, juce::Colour accent)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The line is expected to run from 0.05 to 0.95 of the width; the two added points lead back
    // along the centre line, so the closed shape covers the peaks on both sides of it.
    auto fill = line;
    fill.lineTo (x + 0.95f * w, y + 0.5f * h);
    fill.lineTo (x + 0.05f * w, y + 0.5f * h);
    fill.closeSubPath();
    const auto faint = dyn::withAlpha (accent, 0.22f);
    juce::ColourGradient gradient (faint, 0.0f, y + 0.1f * h, faint, 0.0f, y + 0.9f * h, false);
    gradient.addColour (0.5, accent.withAlpha ((juce::uint8) 0));
    g.setGradientFill (gradient);
    g.fillPath (fill);
}

void paintWave (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, const Wave& wave)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Path line;
    for (size_t n = 0; n < wave.size(); ++n)
    {
        const float px = x + (0.05f + 0.9f * static_cast<float> (n) / 256.0f) * w;
        // A sample of 1 lies at 0.12 of the height and -1 at 0.88; beyond about ±1.18 the clamp
        // flattens the plot at the margin.
        const float py = y + std::clamp (0.5f - 0.38f * wave[n], 0.05f, 0.95f) * h;
        if (n == 0)
            line.startNewSubPath (px, py);
        else
            line.lineTo (px, py);
    }
    fillTowardCentre (g, line, area, accent);
    dyn::stroke (g, line, accent, dyn::strokeWidth (h));
}

void blend (const Wave& from, const Wave& to, float morph, Wave& shown) noexcept
{
    const float e = lanes::eased (morph);
    for (size_t n = 0; n < shown.size(); ++n)
        shown[n] = from[n] + (to[n] - from[n]) * e;
}

void KnobPair::bind (juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine, const juce::String& prefix,
                     const char* first, const char* second)
{
    // Set fallback before binding, since the starting values are read with it. The lanes begin on
    // their targets, so the icon opens without a glide.
    knobs = { dyn::Bound::of (tree, engine, prefix + first), dyn::Bound::of (tree, engine, prefix + second) };
    for (size_t k = 0; k < 2; ++k)
    {
        lanes[k] = knobs[k].value (fallback[k]);
        lanes[k + 2] = knobs[k].offset (lanes[k]);
    }
}

bool KnobPair::step (float cValue, float cMod, std::array<float, 2> valueSnap, std::array<float, 2> offsetSnap) noexcept
{
    bool moved = false;
    std::array<float, 2> target {};
    for (size_t k = 0; k < 2; ++k)
    {
        target[k] = knobs[k].value (absentKeepsValue ? lanes[k] : fallback[k]);
        // The approach stands left of the "or" so that it still runs when the other knob has
        // already moved; swapped, that lane would stall.
        moved = dyn::approach (lanes[k], target[k], cValue, valueSnap[k]) || moved;
    }
    for (size_t k = 0; k < 2; ++k)
    {
        // The offset is worked out from the target value, not from the lane still gliding toward
        // it.
        moved = dyn::approach (lanes[k + 2], knobs[k].offset (target[k]), cMod, offsetSnap[k]) || moved;
    }
    return moved;
}

bool MorphingWave::begin (int newChoice, bool knobsMoved, float dtSeconds, float morphMs) noexcept
{
    const bool switched = newChoice != choice;
    choice = newChoice;
    return beginFrame (switched, knobsMoved, dtSeconds, morphMs);
}

bool MorphingWave::beginFrame (bool switched, bool knobsMoved, float dtSeconds, float morphMs) noexcept
{
    if (switched)
    {
        // Fading from what is on screen lets a switch in mid-fade carry on without a jump.
        fromWave = shownWave;
        morph = 0.0f;
    }
    if (morph < 1.0f)
    {
        morph = lanes::morphStep (morph, dtSeconds, morphMs);
        // The step that completes the fade still reports true, so the finished wave gets drawn.
        return true;
    }
    return knobsMoved;
}
} // namespace tolvar::ui::shaper
