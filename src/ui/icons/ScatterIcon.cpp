/*
 * Draws a row of dots for each of up to three echoes, with every dot hanging at a depth set by its
 * own random share of the time knob. advance() steps the knobs, redraws some target shares at
 * random while the effect's counter is fresh, and lets the shown shares glide toward them. paint()
 * uses only the shown shares, and all rows use the same ones, so a later echo repeats the first
 * row's pattern at a multiple of its depth.
 */
#include "ui/icons/ScatterIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Scatter = registerIconClass<ScatterIcon> (pid::Scatter);

    // One frame of 512 samples at 48 kHz, about 10.7 ms.
    constexpr float effectFrameSeconds = 512.0f / 48000.0f;
    // The dots keep moving this many frames after the counter last moved.
    constexpr int framesPastLastFrame = 15;
} // namespace

ScatterIcon::ScatterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Scatter);
    timeKnob = makeKnob (tree, engine, prefix + "time", 0.3f, true);
    feedbackKnob = makeKnob (tree, engine, prefix + "feedback", 0.3f);
    speedKnob = makeKnob (tree, engine, prefix + "speed", 0.2f);
    frameFeed = LiveFeed::of (engine, slot, 0);
    // A fixed start makes the first pattern repeatable.
    rng.state = 0x9E3779B9u;
    for (auto& share : targetShares)
        share = rng.next();
    // The dots begin on their targets instead of gliding there from zero.
    shownShares = targetShares;
}

float ScatterIcon::redrawChance (float speed, float dtSeconds) noexcept
{
    const float s = std::clamp (speed, 0.0f, 1.0f);
    // Compounds a chance of 0.25 * s * s per effect frame over the time passed, so the pace
    // doesn't depend on the display's frame rate. At speed 1 and 1/60 s, 1.56 frames pass and the
    // chance is 1 - 0.75^1.56, about 0.36.
    return 1.0f - std::pow (1.0f - 0.25f * s * s, dtSeconds / effectFrameSeconds);
}

float ScatterIcon::depth (float share, float timeSeconds, int echo) noexcept
{
    // A share of 0.5 at 0.6 s puts the second echo at 0.1 + 0.48 = 0.58 of the height.
    return 0.1f + 0.8f * share * timeSeconds * (float) echo;
}

bool ScatterIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = timeKnob.step (c.value, c.mod, 0.001f);
    changed = feedbackKnob.step (c.value, c.mod, 0.001f) || changed;
    changed = speedKnob.step (c.value, c.mod, 0.001f) || changed;

    // Kept from before the step, which may change the count.
    const int quietBefore = frameFeed.staleFrames;
    frameFeed.step();
    if (frameFeed.source != nullptr && (frameFeed.staleFrames == 0 || quietBefore < framesPastLastFrame))
    {
        const float chance = redrawChance (speedKnob.current(), dtSeconds);
        for (auto& share : targetShares)
            if (chance > rng.next())
                share = rng.next();
    }

    // Runs for every dot, moved or not, because approach() stands before the ||.
    for (size_t i = 0; i < shownShares.size(); ++i)
        changed = dyn::approach (shownShares[i], targetShares[i], c.value, 0.001f) || changed;
    return changed;
}

void ScatterIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const float time = std::clamp (timeKnob.current(), 0.0f, 1.0f);
    const float feedback = std::clamp (feedbackKnob.current(), 0.0f, 0.95f);
    const auto at = [&] (float u, float v) {
        return juce::Point<float> (area.getX() + u * area.getWidth(), area.getY() + v * area.getHeight());
    };
    specicon::segment (g, at (0.05f, 0.1f), at (0.95f, 0.1f), dyn::withAlpha (accent, 0.35f), 0.6f * w);

    const auto row = [&] (int echo, juce::Colour colour, float diameter) {
        g.setColour (colour);
        for (int i = 0; i < bins; ++i)
        {
            const float d = depth (shownShares[(size_t) i], time, echo);
            // Deep dots are left out rather than held at the edge: share 0.4 at 1 s puts the third
            // echo at 1.06.
            if (d > 0.92f)
                continue;
            const auto centre = at (0.05f + 0.9f * ((float) i + 0.5f) / (float) bins, d);
            g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
        }
    };
    const auto light = dyn::light (accent);
    // Each further echo is weaker by the feedback: 0.5 gives 0.4 and 0.2. The second row appears
    // from a feedback of 0.0625, the third from 0.25.
    const float third = 0.8f * feedback * feedback, second = 0.8f * feedback;
    if (third >= 0.05f)
        row (3, dyn::withAlpha (light, third), 1.6f * w);
    if (second >= 0.05f)
        row (2, dyn::withAlpha (light, second), 1.6f * w);
    // Drawn last so that the first echo's larger dots cover the paler ones.
    row (1, accent, 2.0f * w);
}
} // namespace tolvar::ui
