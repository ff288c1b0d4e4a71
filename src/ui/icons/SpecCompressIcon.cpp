/*
 * Draws a fixed model spectrum before and after compression, with the threshold line between them.
 * The knobs are eased in advance, and paint samples inputDb and outputDb across the width. Line
 * and curves all pass through heightOf, so the output visibly bends where the input crosses the
 * threshold.
 */
#include "ui/icons/SpecCompressIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconHelpers.h"
#include "ui/icons/SpectralIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_SpecCompress = registerIconClass<SpecCompressIcon> (pid::SpComp);

    // A bell curve: 1 at the centre and about 0.37 one width away.
    float bump (float u, float centre, float width) noexcept
    {
        const float d = (u - centre) / width;
        return std::exp (-d * d);
    }
} // namespace

SpecCompressIcon::SpecCompressIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::SpComp);
    threshold = makeKnob (tree, engine, prefix + "threshold", -30.0f);
    ratio = makeKnob (tree, engine, prefix + "ratio", 4.0f, true);
    makeup = makeKnob (tree, engine, prefix + "makeup", 0.0f);
}

bool SpecCompressIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = threshold.step (c.value, c.mod, 0.01f);
    changed = ratio.step (c.value, c.mod, 0.001f) || changed;
    return makeup.step (c.value, c.mod, 0.01f) || changed;
}

// At the first peak, u = 0.30, the slope gives -29, the bump 20 and the ripple about 3, so the
// level is about -6 dB.
float SpecCompressIcon::inputDb (float u) noexcept
{
    // A downward slope with bumps of 20, 16 and 12 dB and a fine ripple.
    return -24.0f - 20.0f * (u - 0.05f) + 20.0f * bump (u, 0.30f, 0.035f) + 16.0f * bump (u, 0.55f, 0.03f)
           + 12.0f * bump (u, 0.77f, 0.025f) + 3.0f * std::sin (47.0f * u);
}

float SpecCompressIcon::outputDb (float u, float thresholdDb, float ratioValue, float makeupDb) noexcept
{
    const float in = inputDb (u);
    if (in <= thresholdDb)
        return in + makeupDb;
    // The excess over the threshold shrinks to its share by the ratio: input -10, threshold -30
    // and ratio 4 leave 5 of 20 dB, so -25 before makeup. Ratios below 1 count as 1, which rules
    // out expansion and division by zero.
    return in + makeupDb + (in - thresholdDb) * (1.0f / std::max (ratioValue, 1.0f) - 1.0f);
}

float SpecCompressIcon::heightOf (float db) noexcept
{
    // 0 dB lies at 0.1 of the height and -80 dB at 0.9; levels above +5 or below -85 dB stop at
    // the margins.
    return std::clamp (0.1f + 0.8f * db / -80.0f, 0.05f, 0.95f);
}

void SpecCompressIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const float thr = threshold.current(), r = ratio.current(), gain = makeup.current();
    const auto light = dyn::light (accent);
    const float lineY = area.getY() + heightOf (thr) * area.getHeight();
    specicon::segment (g, { area.getX() + 0.05f * area.getWidth(), lineY }, { area.getX() + 0.95f * area.getWidth(), lineY },
                       dyn::withAlpha (light, 0.45f), 0.6f * w);

    const auto curve = [&] (auto levelAt) {
        // 161 points are close enough together to follow the narrow bumps.
        return dyn::polylineIn (area, 161, [&] (int i) {
            const float u = 0.05f + 0.9f * (float) i / 160.0f;
            return juce::Point<float> (u, heightOf (levelAt (u)));
        });
    };
    dyn::stroke (g, curve ([] (float u) { return inputDb (u); }), dyn::withAlpha (light, 0.4f), 0.8f * w);
    const auto output = curve ([&] (float u) { return outputDb (u, thr, r, gain); });
    dyn::fillUnder (g, output, area, accent);
    dyn::stroke (g, output, accent, w);
}
} // namespace tolvar::ui
