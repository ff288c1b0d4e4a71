/*
 * Draws a sine and its clipped copy over a pair of ceiling guides. advance eases the knobs and
 * live levels first, then derives the sine's size, amp, from both; paint passes the same samples
 * through clip to get the second trace. The constructor starts amp at the resting size, so the
 * ceiling has to be bound before that.
 */
#include "ui/icons/ClipperIcon.h"

#include "ui/icons/CurveLevelIcon.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Clipper = registerIconClass<ClipperIcon> (pid::Clipper);
}

ClipperIcon::ClipperIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    bindKnob (input, tree, engine, slot, pid::Clipper, "input");
    bindKnob (ceiling, tree, engine, slot, pid::Clipper, "ceiling");
    bindKnob (softness, tree, engine, slot, pid::Clipper, "softness");
    live.live = dyn::levelsOf (engine, slot);
    amp = 1.6f * amplitudeOf (ceiling.current());
}

float ClipperIcon::amplitudeOf (float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}

float ClipperIcon::clip (float v, float c, float soft) noexcept
{
    // Ceiling 1 and softness 0.5 start the knee at 0.5; an input of 1 then gives 0.5 + 0.5 tanh 1,
    // about 0.88.
    const float k = (1.0f - soft) * c;
    const float magnitude = std::abs (v);
    if (magnitude <= k)
        return v;
    // tanh does not exceed 1, so the knee levels off at the ceiling. With next to no knee width
    // the result is the ceiling itself, which avoids dividing by zero.
    const float knee = c - k > 0.000001f ? k + (c - k) * std::tanh ((magnitude - k) / (c - k)) : c;
    return std::copysign (knee, v);
}

bool ClipperIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // A single | calls step on all three knobs; || would stop at the first that moved.
    const bool knobsMoved = input.step (c.value, c.mod, 0.01f) | ceiling.step (c.value, c.mod, 0.01f)
                          | softness.step (c.value, c.mod, 0.001f);
    const bool levelChanged = live.step (c.mod, dtSeconds);

    const float resting = 1.6f * amplitudeOf (ceiling.current());
    const float driven = amplitudeOf (input.current() + live.dotIn);
    // dotAlpha weighs the live size against the resting one: at 0.5, sizes of 1 and 1.6 give 1.3.
    const float target = std::min (driven * live.dotAlpha + resting * (1.0f - live.dotAlpha), 2.5f);
    // A smaller gap leaves amp alone, so the icon can come to rest.
    if (std::abs (target - amp) > 0.002f)
    {
        // Grows at once with a louder input, shrinks back over 150 ms.
        if (target > amp)
            amp = target;
        else
            amp += (target - amp) * smoothingCoefficient (dtSeconds, 150.0f);
        return true;
    }
    return knobsMoved || levelChanged;
}

void ClipperIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const float c = amplitudeOf (ceiling.current());
    const float soft = softness.current();
    // Samples beyond 1.25 are drawn flat, 0.025 of the height from the edge.
    const auto yOf = [&] (float a) { return y + (0.5f - 0.38f * std::clamp (a, -1.25f, 1.25f)) * h; };

    juce::Path guides;
    for (float level : { c, -c })
    {
        guides.startNewSubPath (x + 0.05f * w, yOf (level));
        guides.lineTo (x + 0.95f * w, yOf (level));
    }
    dyn::stroke (g, guides, dyn::withAlpha (accent, 0.3f), 0.6f * s);

    juce::Path dry, clipped;
    for (int i = 0; i <= 64; ++i)
    {
        const float px = x + (0.05f + 0.9f * (float) i / 64.0f) * w;
        const float v = amp * std::sin (juce::MathConstants<float>::twoPi * (float) i / 64.0f);
        if (i == 0)
        {
            dry.startNewSubPath (px, yOf (v));
            clipped.startNewSubPath (px, yOf (clip (v, c, soft)));
        }
        else
        {
            dry.lineTo (px, yOf (v));
            clipped.lineTo (px, yOf (clip (v, c, soft)));
        }
    }
    dyn::stroke (g, dry, dyn::withAlpha (accent, 0.25f), 0.6f * s);
    dyn::stroke (g, clipped, accent, s);
}
} // namespace tolvar::ui
