/*
 * Chooses which bars of a model spectrum survive and eases their drawn levels towards that choice.
 * Each frame steps the knobs, checks the effect's heartbeat, then either draws a fresh choice,
 * replays the last one or keeps it. The kept bars are the target; painting reads the eased levels
 * alone.
 */
#include "ui/icons/LofiIcon.h"

#include "dsp/ClampedIndex.h"
#include "ui/icons/IconBindings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tolvar::ui
{
LofiIcon::LofiIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Lofi);
    factor = makeKnob (tree, engine, prefix + "factor", 0.6f);
    randomness = makeKnob (tree, engine, prefix + "randomness", 0.2f);
    speed = makeKnob (tree, engine, prefix + "speed", 0.5f);
    heartbeat = dyn::readoutsOf (engine, slot);
    lastHeartbeat = dyn::readoutOf (heartbeat, 0);
    // Saved before pick, which takes the generator by reference and moves it on.
    pickSeed = generator;
    kept = pick (factor.current(), randomness.current(), generator);
    // The levels start at their targets, so a new icon does not fade in.
    for (size_t i = 0; i < barLevels.size(); ++i)
        barLevels[i] = kept[i] ? 1.0f : 0.0f;
}

specicon::Bars LofiIcon::pick (float factor, float randomness, specicon::Random& generator) noexcept
{
    const float r = std::clamp (randomness, 0.0f, 1.0f);
    std::array<float, specicon::numBars> score {};
    for (int i = 0; i < specicon::numBars; ++i)
        score[(size_t) i] = specicon::barProfile (i) * (1.0f - r) + generator.next() * r;
    std::array<int, specicon::numBars> order {};
    std::iota (order.begin(), order.end(), 0);
    // A stable sort leaves equal scores in bar order, so the same numbers give the same choice.
    std::stable_sort (order.begin(), order.end(), [&score] (int a, int b) { return score[(size_t) a] < score[(size_t) b]; });
    // A factor of 0.6 gives 9.6, so 10 bars go.
    const int gone = std::min (dsp::roundedIndex (std::min (factor, 0.99f) * 16.0f, 0, 16), specicon::numBars);
    specicon::Bars result;
    result.fill (true);
    for (int n = 0; n < gone; ++n)
        result[(size_t) order[(size_t) n]] = false;
    return result;
}

bool LofiIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool moved = false;
    for (auto* knob : { &factor, &randomness, &speed })
        moved = knob->step (c.value, c.mod, 0.001f) || moved;

    // The effect counts a frame on every spectral frame it processes; it counts as running until
    // 15 frames have passed without one.
    const float beat = dyn::readoutOf (heartbeat, 0);
    const bool beating = beat != lastHeartbeat;
    // Reads quietFrames before this frame updates it. It starts at 16, so a new icon idles until
    // the heartbeat first changes.
    const bool running = heartbeat != nullptr && (beating || quietFrames < 15);
    quietFrames = beating ? 0 : std::min (quietFrames + 1, 1000);
    lastHeartbeat = beat;
    timer += dtSeconds;

    bool drew = false;
    if (running && randomness.current() > 0.001f)
    {
        // As many 10.67 ms frames as the effect waits between its own random draws.
        const float steps = std::nearbyint (32.0f - 31.0f * std::clamp (speed.current(), 0.0f, 1.0f));
        // At speed 0 the wait is 32 frames, about 0.34 s; at speed 1 it is a single frame, which
        // the floor raises to 0.067 s, or 15 draws a second.
        const float interval = std::max (steps * 0.010666667f, 0.06666667f);
        if (timer >= interval)
        {
            // Cleared rather than reduced by the interval, because the timer also runs while idle:
            // a long pause leads to one draw, not a burst.
            timer = 0.0f;
            pickSeed = generator;
            kept = pick (factor.current(), randomness.current(), generator);
            drew = true;
        }
    }
    if (! drew && moved)
    {
        // The last draw's numbers re-sorted, so moving a knob does not shuffle the picture.
        auto replay = pickSeed;
        // The replay runs on a copy, so the generator stays where the last timed draw left it.
        kept = pick (factor.current(), randomness.current(), replay);
    }
    return specicon::stepBars (barLevels, kept, c.mod) || moved;
}

void LofiIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    specicon::paintBars (g, area, accent, barLevels);
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Lofi = registerIconClass<LofiIcon> (pid::Lofi);
} // namespace
} // namespace tolvar::ui
