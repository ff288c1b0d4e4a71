/*
 * Draws two rotors from angles and speeds read out of four live feeds. advance() steps the balance
 * knob and all the feeds, then asks for a repaint when something visible changed; paint() packs
 * the last values into two Rotor records and hands them to paintRotor(), which draws the housing,
 * the blur wedges and the arm in that order. The horn's angle feed decides for both rotors whether
 * they count as live.
 */
#include "ui/icons/RotaryIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconHelpers.h"
#include "ui/icons/ModIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Rotary = registerIconClass<RotaryIcon> (pid::Rotary);

    constexpr float pi = juce::MathConstants<float>::pi;

    struct Rotor
    {
        juce::Point<float> centre;
        float radius, angle, speed;
        juce::Colour colour;
        // Chooses an arm across the full diameter with a second, smaller dot and wedge, instead of
        // one from the centre to the rim.
        bool horn;
    };

    // Screen y grows downward, so a growing angle turns clockwise.
    juce::Point<float> rim (const Rotor& r, float angle)
    {
        return r.centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * r.radius;
    }

    // A wedge of the housing ending at an arm angle (clockwise from three o'clock).
    void wedge (juce::Graphics& g, const Rotor& r, float endAngle, float sweep, juce::Colour outer)
    {
        juce::Path pie;
        // JUCE measures pie angles clockwise from twelve o'clock, hence the added quarter turn.
        pie.addPieSegment (r.centre.x - r.radius, r.centre.y - r.radius, 2.0f * r.radius, 2.0f * r.radius,
                           endAngle + 0.5f * pi - sweep, endAngle + 0.5f * pi, 0.0f);
        // A radial gradient, clear at the centre and at full colour on the rim.
        g.setGradientFill (juce::ColourGradient (outer.withAlpha ((juce::uint8) 0), r.centre.x, r.centre.y, outer,
                                                 r.centre.x + r.radius, r.centre.y, true));
        g.fillPath (pie);
    }

    void paintRotor (juce::Graphics& g, const Rotor& r, bool live, float w)
    {
        g.setColour (dyn::withAlpha (r.colour, 0.45f));
        g.drawEllipse (r.centre.x - r.radius, r.centre.y - r.radius, 2.0f * r.radius, 2.0f * r.radius, 0.6f * w);

        if (live)
        {
            // A stopped feed keeps its last speed, so the blur is drawn only while live; otherwise
            // a halted rotor would still look fast.
            const auto blur = RotaryIcon::blurAt (r.speed);
            if (blur.strength > 0.0f)
            {
                wedge (g, r, r.angle, blur.sweep, dyn::withAlpha (r.colour, blur.strength));
                if (r.horn)
                    wedge (g, r, r.angle + pi, blur.sweep, dyn::withAlpha (r.colour, 0.6f * blur.strength));
            }
        }

        const auto tip = rim (r, r.angle);
        const auto back = rim (r, r.angle + pi);
        const float arm = r.horn ? w : 0.9f * w;
        modicon::segment (g, r.horn ? back : r.centre, tip, r.colour, arm);
        g.setColour (r.colour);
        g.fillEllipse (juce::Rectangle<float> (2.5f * arm, 2.5f * arm).withCentre (tip));
        if (r.horn)
        {
            g.setColour (dyn::withAlpha (r.colour, 0.7f));
            g.fillEllipse (juce::Rectangle<float> (1.8f * w, 1.8f * w).withCentre (back));
        }
    }
} // namespace

RotaryIcon::RotaryIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    balanceKnob = makeKnob (tree, engine, pid::effectPrefix (slot, pid::Rotary) + "balance", 0.0f);
    hornAngle = LiveFeed::of (engine, slot, 0);
    drumAngle = LiveFeed::of (engine, slot, 1);
    hornSpeed = LiveFeed::of (engine, slot, 2);
    drumSpeed = LiveFeed::of (engine, slot, 3);
}

RotaryIcon::Blur RotaryIcon::blurAt (float turnsPerSecond) noexcept
{
    // The cap below half a turn keeps the horn's two opposite wedges from overlapping.
    const float sweep = std::min (std::abs (turnsPerSecond) * 2.0f * pi / 30.0f, 0.9f * pi);
    // Written as a negation so that a NaN speed also ends up with no blur.
    if (! (sweep >= 0.35f))
        return { sweep, 0.0f };
    // Blur begins near 1.7 turns per second. At 3 turns the sweep is 0.628 and the strength about
    // 0.12; from a sweep of 1.15 it stays at 0.35.
    return { sweep, 0.35f * std::min ((sweep - 0.35f) / 0.8f, 1.0f) };
}

bool RotaryIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const bool changed = balanceKnob.step (c.value, c.mod, 0.001f);
    // Taken before the feeds step, to tell below whether the rotors have turned.
    const float before = hornAngle.last + drumAngle.last;
    hornAngle.step();
    drumAngle.step();
    hornSpeed.step();
    drumSpeed.step();
    // Going stale needs a repaint as well, because paint() then leaves out the wedges.
    if (changed || hornAngle.wentStale())
        return true;
    return hornAngle.live() && hornAngle.last + drumAngle.last != before;
}

void RotaryIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const bool live = hornAngle.live();
    const float balance = balanceKnob.current();
    const float x = area.getX(), y = area.getY(), width = area.getWidth(), h = area.getHeight();
    // Only the rotor turned down is dimmed, and never below 0.3: a balance of 0.5 gives the drum
    // 0.65 and leaves the horn at 1.
    const Rotor drum { { x + 0.27f * width, y + 0.5f * h }, 0.36f * h, drumAngle.last, drumSpeed.last,
                       dyn::withAlpha (dyn::light (accent), 0.3f + 0.7f * std::clamp (1.0f - balance, 0.0f, 1.0f)), false };
    const Rotor horn { { x + 0.75f * width, y + 0.5f * h }, 0.27f * h, hornAngle.last, hornSpeed.last,
                       dyn::withAlpha (accent, 0.3f + 0.7f * std::clamp (1.0f + balance, 0.0f, 1.0f)), true };
    // The drum's housing reaches past the left edge of an area less than 1.33 times as wide as high.
    juce::Graphics::ScopedSaveState keep (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    paintRotor (g, drum, live, w);
    paintRotor (g, horn, live, w);
}
} // namespace tolvar::ui
