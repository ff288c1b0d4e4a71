/*
 * Draws one cycle of a 1 kHz sine after sample-and-hold, rounding and optional low-pass filtering.
 * The constructor binds raw and modulated values and builds the first wave. On each frame advance
 * eases the values and, if one moved, has recompute rebuild the stored wave, which paint then
 * strokes and shades. Modulation is kept as an offset from the raw value, so the two can ease at
 * separate speeds. The rate and its offset are held in log2 of Hz.
 */
#include "ui/icons/BitcrushIcon.h"

#include <cmath>
#include <complex>

namespace tolvar::ui
{
namespace
{
    // Initialising the constant is what registers the icon for its effect; its value goes unread.
    [[maybe_unused]] const bool tolvar_icon_registered_Bitcrush = registerIconClass<BitcrushIcon> (pid::Crush);

    // sin (2 pi n / 256); every angle of the 256-point transform is one of these.
    const std::array<double, 256>& sines()
    {
        // Filled once, on the first call, and shared by later calls.
        static const auto table = [] {
            std::array<double, 256> t {};
            for (size_t n = 0; n < t.size(); ++n)
                t[n] = std::sin (juce::MathConstants<double>::twoPi * (double) n / 256.0);
            return t;
        }();
        return table;
    }

    // Two second-order Butterworth low-passes in series.
    std::complex<double> smoothing (double hz, double cutoff)
    {
        // At the cutoff r is 1, so one stage gives 1 / (i sqrt 2) and the pair -0.5: half the
        // amplitude and half a turn of phase.
        const double r = hz / cutoff;
        const auto one = 1.0 / std::complex<double> (1.0 - r * r, std::sqrt (2.0) * r);
        return one * one;
    }
} // namespace

BitcrushIcon::BitcrushIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Crush);
    bitsRaw = dyn::rawOf (tree, prefix + "bits");
    rateRaw = dyn::rawOf (tree, prefix + "rate");
    smoothRaw = dyn::rawOf (tree, prefix + "smooth");
    bitsMod = dyn::displayOf (engine, prefix + "bits");
    rateMod = dyn::displayOf (engine, prefix + "rate");
    smoothMod = dyn::displayOf (engine, prefix + "smooth");

    bits = dyn::load (bitsRaw, 8.0f);
    const float hz = dyn::load (rateRaw, 11025.0f);
    rate = rateDomain (hz);
    smooth = dyn::load (smoothRaw, 0.0f);
    bitsOffset = dyn::load (bitsMod, bits) - bits;
    // Subtracting logarithms gives octaves: 22050 Hz shown over a raw 11025 Hz is an offset of 1.
    rateOffset = rateDomain (dyn::load (rateMod, hz)) - rate;
    smoothOffset = dyn::load (smoothMod, smooth) - smooth;
    recompute();
}

float BitcrushIcon::rateDomain (float hz) noexcept
{
    // 4.321928 is log2 of 20, so zero or negative input never reaches the logarithm.
    return hz < 20.0f ? 4.321928f : std::log2 (std::min (hz, 48000.0f));
}

void BitcrushIcon::recompute()
{
    computeWave (wave, bits + bitsOffset, std::exp2 (rate + rateOffset), smooth + smoothOffset);
}

void BitcrushIcon::computeWave (Wave& out, float bits, float rate, float smooth)
{
    const auto& sine = sines();
    const auto sinAt = [&sine] (int n) { return sine[(size_t) (n & 255)]; };
    // A quarter turn is 64 entries, and the mask wraps products such as j * k back into one cycle.
    const auto cosAt = [&sine] (int n) { return sine[(size_t) ((n + 64) & 255)]; };

    // Sample and hold at the crusher's rate (256 points span one 1 kHz cycle at 256 kHz), quantised.
    const double q = bits < 1.0f ? 1.0 : std::exp2 (1.0 - std::min (bits, 16.0f));
    // The share of a hold that passes per point: 11025 Hz gives about 0.043, so a value lasts 23
    // or 24 points.
    const double inc = std::min ((double) std::max (rate, 20.0f) / 256000.0, 1.0);
    std::array<double, 256> x {};
    // Starting u at 1 makes point 0 take a sample.
    double u = 1.0, held = 0.0;
    for (int k = 0; k < 256; ++k)
    {
        if (u >= 1.0)
        {
            // Keeping the fraction lets hold lengths vary so that their average matches the rate.
            u -= std::floor (u);
            held = std::round (sinAt (k) / q) * q;   // halves away from zero
        }
        x[(size_t) k] = held;
        u += inc;
    }

    const float s = std::clamp (smooth * 0.01f, 0.0f, 1.0f);
    // Without smoothing the steps are copied as they are and the transform is skipped.
    if (s <= 0.0f)
    {
        for (size_t k = 0; k < 256; ++k)
            out[k] = (float) x[k];
        out[256] = out[0];
        return;
    }

    // Each harmonic through the filter, with the fundamental's delay taken out so the wave stays put.
    const double cutoff = std::clamp ((double) rate * (0.5 - 0.333 * s), 20.0, 21600.0);
    // The cutoff falls from half the rate to about a sixth as smoothing grows: 11025 Hz at full
    // smoothing gives about 1841 Hz. arg may wrap the lag by whole turns, which does not matter
    // because j is a whole number.
    const double lag = std::arg (smoothing (1000.0, cutoff));
    std::array<double, 256> sum {};
    for (int j = 0; j < 128; ++j)
    {
        double a = 0.0, b = 0.0;
        for (int k = 0; k < 256; ++k)
        {
            a += x[(size_t) k] * sinAt (j * k);
            b += x[(size_t) k] * cosAt (j * k);
        }
        // Harmonic 0 is the plain mean; the others need twice that factor to give amplitudes.
        const double scale = j == 0 ? 1.0 / 256.0 : 2.0 / 256.0;
        a *= scale;
        b *= scale;
        if (std::abs (a) + std::abs (b) < 0.0000001)
            continue;
        const auto response = j == 0 ? std::complex<double> (1.0, 0.0) : smoothing (1000.0 * j, cutoff);
        const double m = std::abs (response), phi = std::arg (response) - j * lag;
        const double cosPhi = std::cos (phi), sinPhi = std::sin (phi);
        for (int l = 0; l < 256; ++l)
        {
            const double sinT = sinAt (j * l), cosT = cosAt (j * l);
            // sin and cos of theta + phi from the table's exact angles
            sum[(size_t) l] += m * (a * (sinT * cosPhi + cosT * sinPhi) + b * (cosT * cosPhi - sinT * sinPhi));
        }
    }
    for (size_t l = 0; l < 256; ++l)
        out[l] = (float) sum[l];
    out[256] = out[0];
}

bool BitcrushIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // A missing parameter holds the icon where it is.
    const float tb = dyn::load (bitsRaw, bits);
    const float tr = dyn::load (rateRaw, std::exp2 (rate));
    const float ts = dyn::load (smoothRaw, smooth);
    const float rateTarget = rateDomain (tr);

    // approach stands before || so that each value moves on every frame, even when an earlier one
    // has changed.
    bool changed = dyn::approach (bits, tb, c.value, 0.005f);
    changed = dyn::approach (rate, rateTarget, c.value, 0.002f) || changed;
    changed = dyn::approach (smooth, ts, c.value, 0.05f) || changed;
    changed = dyn::approach (bitsOffset, dyn::load (bitsMod, tb) - tb, c.mod, 0.005f) || changed;
    changed = dyn::approach (rateOffset, rateDomain (dyn::load (rateMod, tr)) - rateTarget, c.mod, 0.002f) || changed;
    changed = dyn::approach (smoothOffset, dyn::load (smoothMod, ts) - ts, c.mod, 0.05f) || changed;
    if (changed)
        recompute();
    return changed;
}

void BitcrushIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // A value of 1 lands at 0.12 of the height and -1 at 0.88.
    const auto yOf = [&] (float v) { return y + std::clamp (0.5f - 0.38f * v, 0.05f, 0.95f) * h; };

    juce::Path path;
    path.startNewSubPath (x + 0.05f * w, yOf (wave[0]));
    for (size_t i = 1; i < wave.size(); ++i)
        path.lineTo (x + (0.05f + 0.9f * (float) i / 256.0f) * w, yOf (wave[i]));

    auto region = path;
    // Closing along the midline shades just the space between the wave and zero.
    region.lineTo (x + 0.95f * w, y + 0.5f * h);
    region.lineTo (x + 0.05f * w, y + 0.5f * h);
    region.closeSubPath();
    juce::ColourGradient fade (dyn::withAlpha (accent, 0.22f), 0.0f, y + 0.1f * h,
                               dyn::withAlpha (accent, 0.22f), 0.0f, y + 0.9f * h, false);
    // Clears the shade at the zero line, so it deepens toward both peaks.
    fade.addColour (0.5, accent.withAlpha ((juce::uint8) 0));
    g.setGradientFill (fade);
    g.fillPath (region);

    dyn::stroke (g, path, accent, dyn::strokeWidth (h));
}
} // namespace tolvar::ui
