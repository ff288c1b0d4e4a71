/*
 * Draws a record whose angle comes from the phase the effect reports. advance() reads that phase,
 * judges from it whether the platter still turns, and updates the smoothed wow and wear, the arm's
 * shake and the crackle dots. paint() only draws that state. Random numbers are drawn in advance()
 * alone, so repainting without it gives the same picture.
 */
#include "ui/icons/VinylIcon.h"

#include "ModulationEngine.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    // Both arrays follow the order of the Parameter enum, which indexes the bound parameters and
    // the fallbacks.
    constexpr std::array<const char*, 4> names { "crackle", "rumble", "wow", "wear" };
    constexpr std::array<float, 4> fallbacks { 0.4f, 0.2f, 0.3f, 0.3f };
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    const bool tolvar_icon_registered_Vinyl = registerIconClass<VinylIcon> (pid::Vinyl);
} // namespace

VinylIcon::VinylIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : SeededIcon (33)
{
    const auto prefix = pid::effectPrefix (slot, pid::Vinyl);
    for (size_t i = 0; i < names.size(); ++i)
        parameters[i] = dyn::Bound::of (tree, engine, prefix + names[i]);
    phaseReadout = dyn::readoutsOf (engine, slot);
    if (phaseReadout != nullptr)
        lastPhase = dyn::readoutOf (phaseReadout, 0);
    // The phase counts turns, so 12.25 becomes a quarter turn.
    spin = (lastPhase - std::floor (lastPhase)) * twoPi;
    // Starting at the current values keeps the first frames from gliding up from zero.
    wowAmount = current (wow);
    wearAmount = current (wear);
}

float VinylIcon::current (Parameter p) const noexcept
{
    return parameters[p].current (fallbacks[p]);
}

bool VinylIcon::advance (float dtSeconds)
{
    const float phase = phaseReadout != nullptr ? dyn::readoutOf (phaseReadout, 0) : lastPhase;
    // Counts frames in a row with an unchanged phase, capped at 1000 so it cannot overflow. A
    // phase may repeat for 15 frames before the record counts as stopped. The count starts at 100,
    // so nothing runs until the phase first moves, and without a readout it never does.
    staleFrames = phase == lastPhase ? std::min (staleFrames, 999) + 1 : 0;
    lastPhase = phase;
    const bool running = staleFrames <= 15;

    const float c = coefficients (dtSeconds).value;
    bool moved = dyn::approach (wowAmount, current (wow), c, 0.002f);
    moved = dyn::approach (wearAmount, current (wear), c, 0.002f) || moved;

    if (running)
    {
        // The record follows the effect's platter exactly; the icon keeps no clock of its own. Only
        // the turn's fraction counts: at a huge phase the highlight's arc would never end.
        const float angle = (phase - std::floor (phase)) * twoPi;
        moved = moved || angle != spin;
        spin = angle;
        const float amount = current (crackle);
        // Scaling by the frame time keeps the rate the same at different frame rates: a crackle of
        // 0.4 gives about 6.4 dots a second.
        if (amount * amount * 40.0f * dtSeconds > random.nextFloat())
        {
            // Picks a spent dot if there is one, otherwise the most faded, so a new crackle always
            // finds a place.
            auto& dot = *std::min_element (crackles.begin(), crackles.end(), [] (const Crackle& a, const Crackle& b) { return a.life < b.life; });
            const float u1 = random.nextFloat(), u2 = random.nextFloat(), u3 = random.nextFloat();
            // The fourth power makes most dots small: 0.5 becomes 0.0625. The radius range of 0.3
            // to 0.95 keeps their centres between the label and the rim.
            dot = { twoPi * u2, 0.3f + 0.65f * u3, u1 * u1 * u1 * u1, 1.0f };
            moved = true;
        }
        const float jitter = (2.0f * random.nextFloat() - 1.0f) * current (rumble);
        moved = moved || jitter != armJitter;
        armJitter = jitter;
    }
    else if (armJitter != 0.0f)
    {
        // The arm returns to rest in one step and reports it once, so a stopped record can go
        // quiet.
        armJitter = 0.0f;
        moved = true;
    }

    // This runs for a stopped record too, so dots already lit still fade out.
    for (auto& dot : crackles)
        if (dot.life > 0.0f)
        {
            dot.life = std::max (0.0f, dot.life - dtSeconds / 0.15f);
            moved = true;
        }
    return moved;
}

void VinylIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float width = dyn::strokeWidth (h);
    const auto stroke = [width] (float k) { return juce::PathStrokeType (k * width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
    const float r = 0.42f * h;
    // The centre circles with the spin, by 5% of the height at full wow. Grooves, label, highlight
    // and dots all hang on it, while the arm does not.
    const juce::Point<float> centre (x + 0.42f * w + std::cos (spin) * wowAmount * 0.05f * h,
                                     y + 0.52f * h + std::sin (spin) * wowAmount * 0.05f * h);
    const auto circle = [&] (float radius) {
        juce::Path p;
        p.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        return p;
    };

    g.setColour (accent);
    g.strokePath (circle (r), stroke (1.0f));
    // Full wear still leaves 30% of the grooves' strength.
    g.setColour (dyn::withAlpha (accent, 0.45f * (1.0f - 0.7f * wearAmount)));
    for (float groove : { 0.58f, 0.8f })
        g.strokePath (circle (groove * r), stroke (0.55f));

    juce::Path highlight;
    const float from = spin + juce::MathConstants<float>::halfPi;
    highlight.addCentredArc (centre.x, centre.y, 0.69f * r, 0.69f * r, 0.0f, from, from + 0.9f, true);
    g.setColour (dyn::light (accent));
    g.strokePath (highlight, stroke (0.8f));

    g.setColour (accent);
    g.fillPath (circle (0.24f * r));
    juce::Path arm;
    arm.startNewSubPath (x + 0.92f * w, y + 0.08f * h);
    // Only the tip moves with the jitter; the arm's other end stays put.
    arm.lineTo (x + 0.62f * w, y + 0.6f * h + 0.03f * h * armJitter);
    g.strokePath (arm, stroke (1.0f));

    const float dotSize = std::max (0.6f, 0.05f * h);
    for (const auto& dot : crackles)
    {
        if (! (dot.life > 0.0f))
            continue;
        const float radius = (dot.size + 0.6f) * dotSize;
        // Adding the spin makes each dot ride round with the record.
        const auto at = centre + juce::Point<float> (std::cos (dot.angle + spin), std::sin (dot.angle + spin)) * dot.radius * r;
        g.setColour (juce::Colours::white.withAlpha (0.9f * dot.life * accent.getFloatAlpha()));
        g.fillEllipse (at.x - radius, at.y - radius, 2.0f * radius, 2.0f * radius);
    }
}
} // namespace tolvar::ui
