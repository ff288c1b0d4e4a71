/*
 * Animates two reels and the tape between them from values the running effect publishes. advance()
 * watches the block counter to tell whether the effect runs, eases speed, flutter and hiss towards
 * their targets, and integrates the reel angle. paint() only draws that state, so motion depends
 * on advance() being called with the real frame time.
 */
#include "ui/icons/TapeReelsIcon.h"

#include "ModulationEngine.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    const bool tolvar_icon_registered_Tape = registerIconClass<TapeReelsIcon> (pid::Tape);
    // The transport's speed: 1 running, down to 0 stopped.
    float speedOf (const SlotReadouts* readouts) noexcept { return std::clamp (dyn::readoutOf (readouts, 0), 0.0f, 1.0f); }
    // Modulated past full, the hiss would shake the tape out of the picture.
    float hissOf (const dyn::Bound& hiss) noexcept { return std::clamp (hiss.current (0.0f), 0.0f, 1.0f); }
} // namespace

TapeReelsIcon::TapeReelsIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : SeededIcon (7)
{
    const auto prefix = pid::effectPrefix (slot, pid::Tape);
    hiss = dyn::Bound::of (tree, engine, prefix + "hiss");
    readouts = dyn::readoutsOf (engine, slot);
    // Starts at the published speed instead of easing in from the default, and takes the present
    // counter as the baseline, so only a later change counts as running.
    if (readouts != nullptr)
    {
        speed = speedOf (readouts);
        lastCounter = dyn::readoutOf (readouts, 2);
    }
    hissAmount = hissOf (hiss);
}

bool TapeReelsIcon::advance (float dtSeconds)
{
    const float counter = readouts != nullptr ? dyn::readoutOf (readouts, 2) : lastCounter;
    // Counts frames in which the counter stood still; the cap stops the count at 1000, so it can't
    // overflow in a long pause. It starts at 100, so a new icon is at rest until the first block
    // arrives.
    staleFrames = counter == lastCounter ? std::min (staleFrames, 999) + 1 : 0;
    lastCounter = counter;
    // Up to 15 unchanged frames still count as running, since a frame may pass without a new
    // block.
    const bool running = staleFrames <= 15;

    const auto c = coefficients (dtSeconds);
    bool moved = dyn::approach (speed, readouts != nullptr ? speedOf (readouts) : 1.0f, c.mod, 0.001f);
    // The tape's sway is its head offset in units of the deepest flutter.
    const float sway = std::clamp (dyn::readoutOf (readouts, 1), -1.0f, 1.0f);
    // Without a running effect the target is 0, so the strip settles flat instead of freezing in
    // mid-sway.
    moved = dyn::approach (flutter, running && readouts != nullptr ? sway : 0.0f, c.mod, 0.002f) || moved;
    moved = dyn::approach (hissAmount, hissOf (hiss), c.value, 0.002f) || moved;

    if (const float target = running ? 1.0f : 0.0f; activity != target)
    {
        // A linear ramp clamped at its target, so the inequality above turns false exactly and the
        // repaints it causes end. A frame of 0.02 s adds 0.2 on the way up and takes off about
        // 0.033 on the way down.
        activity = running ? std::min (1.0f, activity + dtSeconds / 0.1f) : std::max (0.0f, activity - dtSeconds / 0.6f);
        moved = true;
    }

    // The reels never turn backwards.
    if (const float turns = (1.0f + 0.6f * flutter) * 0.5f * speed * activity; turns > 0.0f)
    {
        // Full speed is half a turn per second, and flutter scales it between 0.4 and 1.6 times.
        // Wrapping at a full turn keeps the float angle small, and so precise.
        spin = std::fmod (spin + twoPi * turns * dtSeconds, twoPi);
        moved = true;
    }

    if (running && hissAmount > 0.0f)
    {
        hissClock += dtSeconds;
        // Redraws the noise at most 20 times a second, whatever the frame rate; each value lies in
        // -1 to 1.
        if (hissClock >= 0.05f)
        {
            hissClock = 0.0f;
            for (auto& v : hissNoise)
                v = 2.0f * random.nextFloat() - 1.0f;
            moved = true;
        }
    }
    return moved;
}

void TapeReelsIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float width = dyn::strokeWidth (h);
    const auto stroke = [width] (float k) { return juce::PathStrokeType (k * width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
    const float reel = 0.3f * h;
    const juce::Point<float> left (x + 0.27f * w, y + 0.42f * h), right (x + 0.73f * w, y + 0.42f * h);

    g.setColour (accent);
    // The right reel is 0.7 radians ahead, so the spokes of the two don't line up.
    for (const auto& [centre, angle] : { std::pair { left, spin }, std::pair { right, spin + 0.7f } })
    {
        juce::Path rim;
        rim.addEllipse (centre.x - reel, centre.y - reel, 2.0f * reel, 2.0f * reel);
        g.strokePath (rim, stroke (1.0f));
        g.fillEllipse (centre.x - 0.17f * reel, centre.y - 0.17f * reel, 0.34f * reel, 0.34f * reel);
        juce::Path spokes;
        for (int s = 0; s < 3; ++s)
        {
            const juce::Point<float> along (std::cos (angle + twoPi * static_cast<float> (s) / 3.0f), std::sin (angle + twoPi * static_cast<float> (s) / 3.0f));
            spokes.startNewSubPath (centre + along * 0.3f * reel);
            spokes.lineTo (centre + along * 0.72f * reel);
        }
        g.strokePath (spokes, stroke (0.8f));
    }

    const float base = y + 0.84f * h;
    // A product, so the shiver vanishes when the hiss is off, the effect has stopped or the tape
    // stands still.
    const float shiver = hissAmount * activity * speed;
    juce::Path tape;
    for (size_t k = 0; k < hissNoise.size(); ++k)
    {
        // The divisor is tapePoints less one, so t runs from 0 to 1 and the strip ends under the
        // reel centres; change both together. The sine below is 0 at both ends, which confines the
        // sway to the middle.
        const float t = static_cast<float> (k) / 24.0f;
        const juce::Point<float> p (left.x + t * (right.x - left.x),
                                    base + std::sin (juce::MathConstants<float>::pi * t) * flutter * 0.07f * h + hissNoise[k] * shiver * 0.05f * h);
        if (k == 0)
            tape.startNewSubPath (p);
        else
            tape.lineTo (p);
    }
    g.strokePath (tape, stroke (1.0f));
}
} // namespace tolvar::ui
