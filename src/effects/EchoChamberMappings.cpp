/*
 * Converts knob positions into corners, decibels, gains and filter coefficients. The band designs
 * take the values the knob laws produce, and eqResponseDb chains the two to find the combined
 * level of the three tone bands at one frequency. The remaining mappings read small breakpoint
 * tables and interpolate between their entries. No function here keeps state, so they can be
 * called in any order.
 */
#include "effects/EchoChamberMappings.h"

#include "dsp/Conversions.h"
#include "effects/EchoChamber.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace tolvar::echochamber
{
namespace
{
    constexpr double pi = 3.14159265358979323846;
    // The response curve is computed at this fixed rate, so it looks the same whatever rate the
    // audio runs at.
    constexpr double eqDesignRate = 48000.0;

    bool isFlat (float db) noexcept { return std::abs (db) < 0.01f; }

    // Linear interpolation over breakpoints, the segment being the first whose end reaches x.
    template <size_t N>
    float interpolate (const float (&xs)[N], const float (&ys)[N], float x) noexcept
    {
        // Starting at 1 and stopping at N - 1 keeps both table reads in range. An x outside the
        // table would extend the end segment, so callers clamp first. The breakpoints must rise
        // strictly, or the division fails.
        size_t i = 1;
        while (i < N - 1 && x > xs[i])
            ++i;
        return ys[i - 1] + (x - xs[i - 1]) * (ys[i] - ys[i - 1]) / (xs[i] - xs[i - 1]);
    }

    double magnitude (const dsp::BiquadCoefficients<float>& c, std::complex<double> z1) noexcept
    {
        const auto z2 = z1 * z1;
        return std::abs ((static_cast<double> (c.b0) + static_cast<double> (c.b1) * z1 + static_cast<double> (c.b2) * z2)
                         / (1.0 + static_cast<double> (c.a1) * z1 + static_cast<double> (c.a2) * z2));
    }
} // namespace

// Knob 0.9 is 1000 Hz. Knob 0 computes to about 2.4 Hz, which the band design then raises to 20 Hz
// through clampedCorner.
float lowCornerHz (float knob) noexcept { return 1000.0f * std::exp ((knob - 0.9f) * 6.72f); }
float midCornerHz (float knob) noexcept { return 19.8f * std::pow (10.0f, 2.38f * knob); }
float highCornerHz (float knob) noexcept { return 2300.0f * std::exp ((knob - 0.5f) * 2.946f); }

float midQ (float knob) noexcept
{
    return 1.03f * std::pow (10.0f, (knob - 0.5f) * (knob < 0.5f ? 1.2f : 2.4f));
}

// Runs from -40 dB through 0 dB at 0.5 to +18 dB, so equal knob travel cuts more than it boosts.
float bandDb (float knob) noexcept
{
    return knob < 0.5f ? 80.0f * knob - 40.0f : (knob - 0.5f) * 36.0f;
}

// Reaches the -40 dB floor already at 0.3. The steep piece meets bandDb at 0.4, where both give -8
// dB; 0.35 gives -24 dB.
float lowBandDb (float knob) noexcept
{
    if (knob >= 0.4f)
        return bandDb (knob);
    if (knob > 0.3f)
        return (knob - 0.3f) * 32.0f / 0.1f - 40.0f;
    return -40.0f;
}

// Staying under half the sample rate keeps the tangents in the filter designs finite and positive.
double clampedCorner (double hz, double sampleRate) noexcept
{
    return std::min (std::max (hz, 20.0), 0.499 * sampleRate);
}

dsp::FirstOrderCoefficients lowBand (double hz, float db, double sampleRate) noexcept
{
    if (isFlat (db))
        return {};
    const double k = 1.0 / std::tan (pi * clampedCorner (hz, sampleRate) / sampleRate);
    const double g = dsp::unflooredDbToGain (static_cast<double> (db));
    if (g < 1.0)
        return dsp::firstOrder::lowShelfOfGain (1.0 / k, g);
    // Boost form: at DC the terms reduce to 2 over 2 / g, which is g, and at Nyquist they cancel
    // to 1.
    const double d = 1.0 / g + k;
    return { static_cast<float> ((1.0 + k) / d), static_cast<float> ((1.0 - k) / d), static_cast<float> ((1.0 / g - k) / d) };
}

dsp::FirstOrderCoefficients highBand (double hz, float db, double sampleRate) noexcept
{
    if (isFlat (db))
        return {};
    const double k = 1.0 / std::tan (pi * clampedCorner (hz, sampleRate) / sampleRate);
    const double g = dsp::unflooredDbToGain (static_cast<double> (db));
    if (g < 1.0)
        return dsp::firstOrder::highShelfOfGain (1.0 / k, g);
    // Mirrors the low band's boost: dividing k by g in the denominator leaves 1 at DC and g at
    // Nyquist.
    const double kg = k / g;
    return { static_cast<float> ((k + 1.0) / (kg + 1.0)), static_cast<float> ((1.0 - k) / (kg + 1.0)),
             static_cast<float> ((1.0 - kg) / (kg + 1.0)) };
}

dsp::BiquadCoefficients<float> midBand (double hz, float db, double q, double sampleRate) noexcept
{
    if (isFlat (db))
        return {};
    const double w = 2.0 * pi * clampedCorner (hz, sampleRate) / sampleRate;
    const double alpha = std::sin (w) / (2.0 * q);
    const double a = dsp::unflooredDbToGain (static_cast<double> (db));
    // Normalised by 1 + alpha rather than 1 + alpha / A: exactly A at the centre, so boost and cut
    // of one size are not mirror images.
    const double d = 1.0 + alpha;
    // Sharing this value between b1 and a1 makes the gain 1 at DC and Nyquist for any boost or
    // cut.
    const auto b1 = static_cast<float> (-2.0 * std::cos (w) / d);
    return { static_cast<float> ((1.0 + a * alpha) / d), b1, static_cast<float> ((1.0 - a * alpha) / d), b1,
             static_cast<float> ((1.0 - alpha) / d) };
}
} // namespace tolvar::echochamber

namespace tolvar
{
// The table passes 1 between knobs 0.6 and 0.7, at about 0.66, and ends at 1.252, so the upper
// range relies on limiting to stay bounded. Knob 0 still feeds back 0.05; 0.35 gives 0.553.
float EchoChamberEffect::feedbackGain (float knob)
{
    static constexpr float ps[] = { 0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f };
    static constexpr float at[] = { 0.05f, 0.12f, 0.21f, 0.249f, 0.31f, 0.36f, 0.468f, 0.638f,
                                    0.8f, 0.938f, 1.047f, 1.077f, 1.148f, 1.182f, 1.23f, 1.252f };
    return echochamber::interpolate (ps, at, clampKnob (knob));
}

// Ends at 0.9 because the diffuser's all-pass stages need a coefficient below 1 to decay.
float EchoChamberEffect::diffusionCoeff (float amount)
{
    static constexpr float a[] = { 0.0f, 0.1f, 0.2f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 0.95f, 1.0f };
    static constexpr float g[] = { 0.0f, 0.1f, 0.2f, 0.24f, 0.36f, 0.5f, 0.54f, 0.66f, 0.78f, 0.86f, 0.9f };
    return echochamber::interpolate (a, g, clampKnob (amount));
}

float EchoChamberEffect::widthAmount (float width)
{
    static constexpr float at[] = { 0.0f, 0.27f, 0.575f, 1.0f, 1.74f };
    const float x = 4.0f * clampKnob (width);
    // Holding the index at 3 lets a width of 1 use the last segment up to its end, 1.74, without
    // reading past the table. Width 0.75 gives 1.
    const int i = dsp::clampedIndex (x, 0, 3);
    return at[i] + (x - static_cast<float> (i)) * (at[i + 1] - at[i]);
}

void EchoChamberEffect::cutAt (const echochamber::CutVoicing& voicing, bool lowCut, float knob, float& hz, float& db)
{
    const auto& freqs = lowCut ? voicing.lowFreqs : voicing.highFreqs;
    const auto& depths = lowCut ? voicing.lowDepths : voicing.highDepths;
    static constexpr float highKnobs[] = { 0.25f, 0.5f, 1.0f };
    static constexpr float lowKnobs[] = { 0.3f, 0.6f, 1.0f };
    const auto& at = lowCut ? lowKnobs : highKnobs;
    // Below the first point only the depth fades in; the high cut starts at 0, the low cut at 0.12.
    const float start = lowCut ? 0.12f : 0.0f;

    // Set ahead of the early returns, so the corner is valid even when the depth is 0.
    hz = freqs[0];
    if (knob <= start)
    {
        db = 0.0f;
        return;
    }
    if (knob <= at[0])
    {
        // A low cut knob of 0.21 is halfway from 0.12 to 0.3 and so gives half of the first depth.
        db = (knob - start) * depths[0] / (at[0] - start);
        return;
    }
    const int i = knob > at[1] ? 1 : 0;
    const float t = juce::jlimit (0.0f, 1.0f, (knob - at[i]) / (at[i + 1] - at[i]));
    // The corner moves by ratio, so halfway between 1000 and 4000 Hz is 2000 Hz, while the depth
    // moves evenly in dB.
    hz = freqs[static_cast<size_t> (i)] * std::pow (freqs[static_cast<size_t> (i + 1)] / freqs[static_cast<size_t> (i)], t);
    db = depths[static_cast<size_t> (i)] + t * (depths[static_cast<size_t> (i + 1)] - depths[static_cast<size_t> (i)]);
}

// The decay flag swaps only the three level knobs; corners and the middle Q are common to both
// curves. Levels multiply because the bands run in series.
float EchoChamberEffect::eqResponseDb (const EqKnobs& knobs, bool decay, double hz, double)
{
    using namespace echochamber;
    const float lowDb = lowBandDb (decay ? knobs.lowDecay : knobs.lowGain);
    const float midDb = bandDb (decay ? knobs.midDecay : knobs.midGain);
    const float highDb = bandDb (decay ? knobs.highDecay : knobs.highGain);

    const auto low = lowBand (lowCornerHz (knobs.lowFreq), lowDb, eqDesignRate);
    const auto mid = midBand (midCornerHz (knobs.midFreq), midDb, midQ (knobs.midRes), eqDesignRate);
    const auto high = highBand (highCornerHz (knobs.highFreq), highDb, eqDesignRate);

    const double f = std::min (std::max (hz, 1.0), 23520.0);
    const auto z1 = std::polar (1.0, -2.0 * pi * f / eqDesignRate);
    const double product = low.magnitudeAt (f, eqDesignRate) * magnitude (mid, z1) * high.magnitudeAt (f, eqDesignRate);
    // Written as a negated test so that a NaN product also ends at the -100 dB floor instead of
    // reaching the logarithm.
    if (! (product > 0.0))
        return -100.0f;
    return static_cast<float> (std::max (20.0 * std::log10 (product), -100.0));
}
} // namespace tolvar
