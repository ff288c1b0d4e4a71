/*
 * Turns an equaliser slot's parameters into a drawn curve with band dots. The constructor binds
 * each band's values and takes their present state as the smoothed state; advance then eases that
 * state toward the parameters and, if something moved, calls compute. compute rebuilds the
 * response and the dots from the smoothed bands alone, and paint reads just those two results.
 * Frequencies are smoothed as log2 of Hz, so a glide covers equal distances on the log axis in
 * equal steps.
 */
#include "ui/icons/EqIcon.h"

#include "dsp/ClampedIndex.h"
#include "effects/ParametricEQ.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    constexpr float log2Of20 = 4.321928f;

    float pitchOf (float hz) noexcept
    {
        return hz < 20.0f ? log2Of20 : std::log2 (std::min (hz, 20000.0f));
    }

    // A missing enabled parameter counts as switched on, so such a band is drawn at full weight.
    float enabledTarget (dyn::Value enabled) noexcept
    {
        return enabled == nullptr || enabled->load (std::memory_order_relaxed) > 0.5f ? 1.0f : 0.0f;
    }
} // namespace

EqIcon::EqIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::EQ);
    for (size_t b = 0; b < bands.size(); ++b)
    {
        auto& band = bands[b];
        const auto id = [&] (const char* name) { return prefix + "band" + juce::String ((int) b) + "." + name; };
        band.freqParam = dyn::Bound::of (tree, engine, id ("freq"));
        band.gainParam = dyn::Bound::of (tree, engine, id ("gain"));
        band.qParam = dyn::Bound::of (tree, engine, id ("q"));
        band.enabledRaw = dyn::rawOf (tree, id ("enabled"));

        const float f = band.freqParam.value (1000.0f), g = band.gainParam.value (0.0f), q = band.qParam.value (0.707f);
        band.pitch = pitchOf (f);
        band.gain = g;
        band.q = q;
        // The offset is the distance in octaves from the base value to the shown one: base 1000 Hz
        // and shown 2000 Hz give +1. Base and offset are kept apart because advance eases them
        // with different coefficients.
        band.pitchOffset = pitchOf (band.freqParam.shown (f)) - band.pitch;
        band.gainOffset = band.gainParam.offset (g);
        band.qOffset = band.qParam.offset (q);
        band.weight = enabledTarget (band.enabledRaw);
    }
    // This has to follow the loop, since compute reads the smoothed fields set there.
    compute();
}

void EqIcon::compute()
{
    struct Design
    {
        double b0, b1, b2, a1, a2;
        float gainDb;
    };
    std::array<Design, 4> designs {};
    for (size_t b = 0; b < bands.size(); ++b)
    {
        const auto& band = bands[b];
        const float hz = std::exp2 (band.pitch + band.pitchOffset);
        const float q = std::clamp (band.q + band.qOffset, 0.1f, 10.0f);
        // Weight scales the gain, so a band fading out flattens toward 0 dB instead of vanishing
        // at once. At +12 dB and weight 0.5 it counts as +6 dB.
        const float gainDb = std::clamp (band.gain + band.gainOffset, -18.0f, 18.0f) * band.weight;
        const auto c = ParametricEQ::bandCoefficients ((int) b, 48000.0, hz, q, gainDb);
        // Dividing by c[3] makes the leading denominator coefficient 1, which is why it is not
        // stored in Design and appears as the literal 1.0 in the response sum below.
        const auto normalised = [&] (size_t k) { return (double) (c[k] / c[3]); };
        designs[b] = { normalised (0), normalised (1), normalised (2), normalised (4), normalised (5), gainDb };

        // 9.965784 is log2(1000), the octaves from 20 Hz to 20 kHz. For 1000 Hz the place is
        // (9.9658 - 4.3219) / 9.9658 = 0.566.
        const float x = hz < 20.0f ? 0.0f : std::clamp ((std::log2 (std::min (hz, 20000.0f)) - log2Of20) / 9.965784f, 0.0f, 1.0f);
        dots[b].x = x;
        dots[b].weight = band.weight;
    }

    for (size_t i = 0; i < response.size(); ++i)
    {
        // Points are spaced evenly in log frequency: i = 0 is 20 Hz, 48 about 632 Hz and 96 is 20
        // kHz.
        const float hz = 20.0f * std::pow (1000.0f, (float) i / 96.0f);
        const double w = (double) hz * juce::MathConstants<double>::twoPi / 48000.0;
        const double c1 = std::cos (w), c2 = std::cos (2.0 * w), s1 = std::sin (w), s2 = std::sin (2.0 * w);
        float sum = 0.0f;
        for (const auto& d : designs)
        {
            if (std::abs (d.gainDb) <= 0.001f)
                continue;
            // Numerator and denominator are evaluated on the unit circle at angle w. Both
            // imaginary parts have their sign flipped, which the squares below cancel.
            const double nr = d.b0 + d.b1 * c1 + d.b2 * c2, ni = d.b1 * s1 + d.b2 * s2;
            const double dr = 1.0 + d.a1 * c1 + d.a2 * c2, di = d.a1 * s1 + d.a2 * s2;
            // The ratio is a power, hence 10 rather than 20 times the logarithm. Adding decibels
            // multiplies the bands' gains as a series chain does, and the floor keeps the
            // logarithm finite at a zero of the response.
            sum += (float) (10.0 * std::log10 (std::max ((nr * nr + ni * ni) / (dr * dr + di * di), 1.0e-24)));
        }
        response[i] = sum;
    }

    for (auto& dot : dots)
    {
        // The index stops at 95 so that at + 1 stays a valid point. At x = 1 that gives k = 95 and
        // a fraction of 1, which lands exactly on response[96].
        const int k = dsp::clampedIndex (96.0f * dot.x, 0, 95);
        const auto at = (size_t) k;
        dot.dB = response[at] + (96.0f * dot.x - (float) k) * (response[at + 1] - response[at]);
    }
}

bool EqIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // The fade is linear, unlike the eased values: with a morphMs of 160 a 16 ms step moves the
    // weight by 0.1. A morphMs of zero or less switches at once and avoids the division.
    const float fade = morphMs <= 0.0f ? 1.0f : 1000.0f * dtSeconds / morphMs;
    bool changed = false;
    for (auto& band : bands)
    {
        const float f = band.freqParam.value (std::exp2 (band.pitch));
        const float p = pitchOf (f);
        const float g = band.gainParam.value (band.gain);
        const float q = band.qParam.value (band.q);
        bool moved = dyn::approach (band.pitch, p, c.value, 0.002f);
        // The approach call stands left of the || so that it runs even when moved is already true.
        // Swapped, the short circuit would hold this value still while an earlier one moves.
        moved = dyn::approach (band.gain, g, c.value, 0.01f) || moved;
        moved = dyn::approach (band.q, q, c.value, 0.001f) || moved;
        // The offset is measured from the target p, not from the smoothed pitch, so turning the
        // knob alone does not register as modulation.
        moved = dyn::approach (band.pitchOffset, pitchOf (band.freqParam.shown (f)) - p, c.mod, 0.002f) || moved;
        moved = dyn::approach (band.gainOffset, band.gainParam.offset (g), c.mod, 0.01f) || moved;
        moved = dyn::approach (band.qOffset, band.qParam.offset (q), c.mod, 0.001f) || moved;
        const float e = enabledTarget (band.enabledRaw);
        if (band.weight != e)
        {
            // min and max make the weight land exactly on e, which the exact comparison above
            // relies on to end the fade.
            band.weight = band.weight < e ? std::min (e, band.weight + fade) : std::max (e, band.weight - fade);
            moved = true;
        }
        changed = moved || changed;
    }
    if (changed)
        compute();
    return changed;
}

float EqIcon::yOf (float dB) noexcept
{
    // Summed bands can exceed 18 dB. The clamp is reached at +-20.25 dB, where the curve stays
    // flat at 0.05 or 0.95.
    return std::clamp ((dB * -0.4f) / 18.0f + 0.5f, 0.05f, 0.95f);
}

void EqIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    eqcurve::paint<float (*) (float) noexcept> (g, area, accent, response, &EqIcon::yOf);
    if (area.getHeight() <= 80.0f)
        return;
    // A band's dot at the curve's top or bottom limit would reach past the area.
    const dyn::ClipToArea inside (g, area);
    for (const auto& dot : dots)
    {
        if (dot.weight <= 0.01f)
            continue;
        // The x position leaves a 5 % margin on both sides, and yOf is the function the curve is
        // painted with, so dot and line agree.
        const juce::Point<float> centre { area.getX() + area.getWidth() * (0.05f + 0.9f * dot.x),
                                          area.getY() + area.getHeight() * yOf (dot.dB) };
        g.setColour (juce::Colours::black.withAlpha (0.75f * dot.weight));
        g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre));
        g.setColour (accent.withMultipliedAlpha (dot.weight));
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre));
    }
}

namespace
{
    // The bool exists to make the registration run during static initialisation.
    [[maybe_unused]] const bool tolvar_icon_registered_EQ = registerIconClass<EqIcon> (pid::EQ);
} // namespace
} // namespace tolvar::ui
