/*
 * Turns a multiply factor and a sample rate into the filter coefficients of the twin tap's memory,
 * loop and output, and into the delays those filters add. Fixed corner frequencies are capped
 * below the Nyquist limit of the rate a filter runs at, then warped for the bilinear transform.
 * Tables hold one row per octave of the factor. The functions keep no state, so a result depends
 * on the arguments alone and has to be computed again when one of them changes.
 */
#include "effects/TwinTapFilters.h"
#include "dsp/ClampedIndex.h"

#include <algorithm>
#include <cmath>

namespace tolvar::twintap
{
namespace
{
    constexpr double pi = 3.14159265358979323846;

    // The bilinear transform's frequency warp. It runs to infinity at hz = rate / 2, so callers
    // cap hz at 0.45 of the rate, where it is about 6.3.
    double warp (double hz, double rate) noexcept { return std::tan (pi * hz / rate); }

    // Per multiply step: the droop lowpass (corner, Q) and two peaks (corner, dB, Q).
    struct Droop
    {
        double lowPassHz, lowPassQ;
        std::array<double, 3> peak1, peak2;
    };

    // Rows belong to factors 1, 2, 4 and 8. The zero peaks of the first row only fill the table:
    // peaksActive is off at factor 1, and their delay is not counted either.
    constexpr std::array<Droop, 4> droops { {
        { 16104.0, 0.33, { 0.0, 0.0, 1.0 }, { 0.0, 0.0, 1.0 } },
        { 6257.3, 1.62, { 2774.6, -1.18, 0.8 }, { 5745.0, -5.51, 1.89 } },
        { 3082.0, 1.78, { 1434.7, -1.53, 0.64 }, { 2863.5, -5.46, 1.98 } },
        { 1553.4, 1.63, { 752.7, -1.95, 0.74 }, { 1457.3, -5.37, 2.07 } },
    } };

    struct LoopShelf
    {
        double poleHz, zeroHz, lowPassHz;
    };

    constexpr std::array<LoopShelf, 4> loopShelves { {
        { 2887.0, 5883.0, 14575.0 },
        { 2948.0, 5443.0, 10088.0 },
        { 2613.0, 3604.0, 5400.0 },
        { 100.0, 102.0, 2355.0 },
    } };

    // The analog sections G (s^2 + Z) / (s^2 + B s + A), the frequency normalised to the corner:
    // four pole pairs and transmission zeros, each of unit gain at DC.
    struct EllipticSection
    {
        double a, b, g, z;
    };

    constexpr std::array<EllipticSection, 4> elliptic { {
        { 1.107005936513069, 0.11584429, 0.48321726547385546, 2.2909072494078004 },
        { 0.931303478037258, 0.381040498, 0.31455244323269405, 2.960725621667846 },
        { 0.6094914776130819, 0.706788686, 0.10256325538417209, 5.942590992554831 },
        { 0.31001264001716555, 0.980125864, 0.0069800322405933896, 44.41421319148672 },
    } };

    // Divides sin w into each anti-alias section's alpha: an eighth-order Butterworth.
    constexpr std::array<double, 4> antiAliasDivisors { 1.0196, 1.2026, 1.8, 5.1258 };

    // A first-order shelf with its zero and pole at these corners: unit gain at DC, pole / zero at the top.
    dsp::FirstOrderCoefficients shelf (double zeroHz, double poleHz, double rate) noexcept
    {
        // The gain is the ratio of the warped corners, so swapping the two corners gives the
        // inverse filter.
        const double kq = warp (poleHz, rate);
        return dsp::firstOrder::highShelfOfGain (kq, kq / warp (zeroHz, rate));
    }

    dsp::BiquadCoefficients<float> peakAt (const std::array<double, 3>& band, double cap, double rate) noexcept
    {
        const double w = 2.0 * pi * std::min (cap, band[0]) / rate;
        return dsp::biquad::normalised<float> (dsp::cookbook::peak (w, dsp::cookbook::amplitude (band[1]), std::sin (w) / (2.0 * band[2])));
    }

    // Factors 1, 2, 4 and 8 give rows 0 to 3; the lower bound of 1 keeps the logarithm from going
    // negative or infinite.
    int stepOf (int factor) noexcept { return dsp::roundedIndex (std::log2 (std::max (factor, 1)), 0, 3); }
} // namespace

MemoryDesign designMemory (int factor, double sampleRate) noexcept
{
    MemoryDesign d;
    // Filters in the memory and loop are designed at the line rate and capped by o; those at the
    // output use the full rate and p. The factor must be at least 1.
    const double line = sampleRate / factor, o = 0.45 * line, p = 0.45 * sampleRate;

    // The cutoff is 0.4 of the line rate, under the line's own Nyquist limit: 4800 Hz for factor 4
    // at 48 kHz, where the line runs at 12 kHz.
    const double antiAliasHz = std::min (0.45 * sampleRate, 0.4 * sampleRate / factor);
    for (size_t i = 0; i < 4; ++i)
        d.antiAlias[i] = dsp::biquad::lowPass<float> (antiAliasHz, sampleRate, antiAliasDivisors[i]);

    // Corner and line rate both shrink with the factor, so r stays the same: 12596 / 48000 equals
    // 3149 / 12000. The elliptic sections therefore keep their coefficients across factors.
    const double r = warp (std::min (o, 12596.0 / factor), line), u = r * r;
    for (size_t i = 0; i < 4; ++i)
    {
        const auto& e = elliptic[i];
        // Bilinear transform with s = (1 - z^-1) / (r (1 + z^-1)), multiplied through by r^2 (1 +
        // z^-1)^2. That leaves A u + B r + 1 as the leading denominator term, by which the others
        // are divided.
        const double a0 = e.a * u + e.b * r + 1.0;
        d.memory[i] = { static_cast<float> (e.g * (e.z * u + 1.0) / a0), static_cast<float> (e.g * (2.0 * e.z * u - 2.0) / a0),
                        static_cast<float> (e.g * (e.z * u + 1.0) / a0), static_cast<float> ((2.0 * e.a * u - 2.0) / a0),
                        static_cast<float> ((e.a * u - e.b * r + 1.0) / a0) };
    }

    const auto& droop = droops[static_cast<size_t> (stepOf (factor))];
    // The last argument is the divisor of sin w, which is 2 Q, hence the doubling.
    d.droop = dsp::biquad::lowPass<float> (std::min (o, droop.lowPassHz), line, 2.0 * droop.lowPassQ);
    // A corner too close to the line's Nyquist limit switches its stage off. At 32 kHz and factor
    // 1 the limit is 14720 Hz, so the 16104 Hz droop drops out.
    d.droopActive = droop.lowPassHz < 0.46 * line;
    d.peaks = { peakAt (droop.peak1, o, line), peakAt (droop.peak2, o, line) };
    d.peaksActive = factor >= 2;

    const auto& loop = loopShelves[static_cast<size_t> (stepOf (factor))];
    d.loopShelf = shelf (std::min (o, loop.zeroHz), std::min (o, loop.poleHz), line);
    d.loopLowPass = dsp::firstOrder::lowPass (warp (std::min (o, loop.lowPassHz), line));
    d.loopLowPassActive = loop.lowPassHz < 0.46 * line;

    // The emphasis pair lifts the top by up to 21.4 dB around the saturator and takes it back after.
    d.preEmphasis = shelf (std::min (o, 664.0), std::min (o, 7824.0), line);
    d.deEmphasis = shelf (std::min (o, 7824.0), std::min (o, 664.0), line);

    d.outputShelf = shelf (std::min (p, 13385.0), std::min (p, 4102.0), sampleRate);
    d.topLowPass = dsp::firstOrder::lowPass (warp (std::min (p, 20334.0), sampleRate));
    // On at 48 kHz (limit 22080 Hz), off at 44.1 kHz (20286 Hz).
    d.topLowPassActive = 0.46 * sampleRate > 20334.0;

    // The emphasis pair is left out because its two filters are inverses and their delays cancel.
    // Optional stages count only when active, under the same flags that the design reports, or the
    // delay targets would be off.
    double l1 = d.loopShelf.dcGroupDelay();
    for (const auto& section : d.memory)
        l1 += section.dcGroupDelay();
    if (d.droopActive)
        l1 += d.droop.dcGroupDelay();
    if (d.peaksActive)
        l1 += d.peaks[0].dcGroupDelay() + d.peaks[1].dcGroupDelay();
    if (d.loopLowPassActive)
        l1 += d.loopLowPass.dcGroupDelay();
    d.latency1 = static_cast<float> (l1);

    // Counted twice, for the decimator and an interpolator. These run at the full rate, so the sum
    // is divided by the factor to get line samples; at factor 1 it stays zero.
    double l2 = 0.0;
    if (factor >= 2)
        for (const auto& section : d.antiAlias)
            l2 += 2.0 * section.dcGroupDelay();
    d.latency2 = static_cast<float> (l2 / factor);
    return d;
}

ToneDesign designTone (double lowCutHz, double highCutHz, float highCutDepth, int factor, double sampleRate) noexcept
{
    const double line = sampleRate / factor, o = 0.45 * line, p = 0.45 * sampleRate;
    // The order follows ToneDesign's members. The caps can make loop and output differ: at 48 kHz
    // and factor 8 a 10 kHz high cut becomes 2700 Hz in the loop but stays 10 kHz at the output.
    return { dsp::firstOrder::highPass (warp (std::min (lowCutHz, o), line)),
             dsp::firstOrder::lowPass (warp (std::min (highCutHz, o), line)),
             dsp::firstOrder::highPass (warp (std::min (lowCutHz, p), sampleRate)),
             dsp::firstOrder::lowPass (warp (std::min (highCutHz, p), sampleRate)), highCutDepth };
}
} // namespace tolvar::twintap
