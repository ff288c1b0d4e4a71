/*
 * Draws waves crossing a plate from a driver to a pickup, with the wave field itself kept by the
 * base class. The decay knob and the plate choice become a Medium, using the effect's own loss
 * figure, and the pre-delay knob becomes seconds; the base class gets both through the overrides.
 * paint then reads the field, turning its crests into half-rings and its two end levels into the
 * brightness of the dots.
 */
#include "ui/icons/PlateIcon.h"

#include "dsp/Conversions.h"
#include "effects/Plate.h"
#include "ui/icons/KnobSteps.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
PlateIcon::PlateIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : WaveIcon (engine, slot)
{
    const auto prefix = pid::effectPrefix (slot, pid::Plate);
    decayKnob.bind (tree, engine, prefix + "decay");
    preDelayKnob.bind (tree, engine, prefix + "preDelay");
    plateRaw = tree.getRawParameterValue (prefix + "plate");
}

WaveIcon::Medium PlateIcon::plateMedium (int model, float decay) noexcept
{
    // model indexes sizes and darks directly, so it must be 0 to 4.
    const float loss = PlateEffect::lossDbPerSecond (model, decay, 1000.0f);
    // The time to fall 60 dB at 1 kHz: a loss of 20 dB per second gives 3 s. The floor of 1 guards
    // the division, and a decay of 0.995 or more skips it and ends at the 12 s limit.
    const float t = std::clamp (decay >= 0.995f ? 60.0f : std::min (60.0f, 60.0f / std::max (loss, 1.0f)), 0.6f, 12.0f);
    // The first value is a third of that time, capped by the model's size: Classic stops at 0.525,
    // reached from about 1.6 s.
    return { std::min (t / 3.0f, 0.5f * sizes[(size_t) model] + 0.2f), t, 0.7f, darks[(size_t) model] };
}

int PlateIcon::model() const noexcept
{
    // The 5 matches the length of both tables; without the parameter the model is Classic.
    return plateRaw != nullptr ? dsp::truncatedChoiceIndex (plateRaw->load (std::memory_order_relaxed), 5) : 4;
}

WaveIcon::Medium PlateIcon::medium() const
{
    return plateMedium (model(), decayKnob.current());
}

float PlateIcon::preDelaySeconds() const
{
    const float v = preDelayKnob.current();
    // The knob's 0 to 1 spans 0 to 250 ms, so 0.4 gives 0.1 s.
    return v < 0.0f ? 0.0f : std::min (v, 1.0f) * 0.25f;
}

bool PlateIcon::stepKnobs (float cValue, float cMod)
{
    return stepEach (cValue, cMod, 0.001f, decayKnob, preDelayKnob);
}

void PlateIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float u = dyn::strokeWidth (h);
    const auto light = dyn::light (accent);
    const juce::Rectangle<float> plate (x + 0.08f * w, y + 0.16f * h, 0.84f * w, 0.70f * h);
    const juce::Point<float> driver (x + 0.08f * w, y + 0.51f * h), pickup (x + 0.92f * w, y + 0.51f * h);

    g.setColour (dyn::withAlpha (light, 0.35f));
    g.drawRect (plate, 0.6f * u);

    if (! field.resting)
    {
        // A half-ring around the driver at every crest of the displacement.
        juce::Graphics::ScopedSaveState saved (g);
        // A ring's radius can reach the plate's full width, far taller than the plate, so the arcs
        // are cut at its edges.
        g.reduceClipRegion (plate.toNearestInt());
        std::array<float, 121> d {};
        for (int j = 0; j <= 120; ++j)
            d[(size_t) j] = field.at ((float) j / 120.0f);
        for (int j = 1; j < 120; ++j)
        {
            const float a = std::abs (d[(size_t) j]);
            // A crest is at least as large as its left neighbour and larger than its right one, so
            // two equal samples at the top give one ring, not two.
            if (a <= 0.02f || a < std::abs (d[(size_t) j - 1]) || a <= std::abs (d[(size_t) j + 1]))
                continue;
            const bool up = d[(size_t) j] > 0.0f;
            // Sample 120 lies at the pickup, so sample 60 gives a ring halfway across.
            const float r = (float) j * 0.84f * w / 120.0f;
            juce::Path ring;
            ring.addCentredArc (driver.x, driver.y, r, 0.8f * r, 0.0f, 0.0f, juce::MathConstants<float>::pi, true);
            dyn::stroke (g, ring, dyn::withAlpha (up ? accent : light, std::min (1.0f, 1.4f * a)), up ? u : 0.8f * u);
        }
    }

    const float dot = 2.4f * u;
    g.setColour (dyn::withAlpha (accent, 0.35f + 0.65f * std::min (field.peak, 1.0f)));
    g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (driver));
    g.setColour (dyn::withAlpha (accent, 0.35f + 0.65f * std::min (field.pickup, 1.0f)));
    g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (pickup));
}

namespace
{
    const bool tolvar_icon_registered_Plate = registerIconClass<PlateIcon> (pid::Plate);
}
} // namespace tolvar::ui
