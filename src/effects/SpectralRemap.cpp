/*
 * Moves the partials of a spectrum to new frequencies frame by frame, with four small mappings
 * choosing the targets. In each frame updateMapping first stores the settings that mapFrequency
 * then reads, so that order must hold. remapChannel cuts a channel into regions around its peaks,
 * shifts each by whole bins and turns it to a phase that continues the previous output. The
 * magnitude and frequency arrays are shared by the channels, so one channel is remapped before the
 * next is analysed.
 */
#include "effects/SpectralRemap.h"

#include "dsp/ClampedIndex.h"
#include "dsp/PolarMath.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace polar = dsp::polar;

namespace
{
    // Sum of squared magnitudes; an infinite component makes it infinite.
    double energyOf (const std::complex<float>* spectrum, int count) noexcept
    {
        double sum = 0.0;
        for (int k = 0; k < count; ++k)
            sum += static_cast<double> (spectrum[k].real() * spectrum[k].real() + spectrum[k].imag() * spectrum[k].imag());
        return sum;
    }
} // namespace

void SpectralRemap::prepareSpectral()
{
    const int bins = getBins();
    const auto size = static_cast<size_t> (bins);
    for (auto& record : analysis)
        record.prepare (getFftSize(), getHop(), bins);
    magnitude.assign (size, 0.0f);
    trueFrequency.assign (size, 0.0f);
    input.assign (size, {});
    output.assign (size, {});
    for (auto& phase : outputPhase)
        phase.assign (size, 0.0f);
    peaks.clear();
    // A peak needs a lower left neighbour, so there are fewer peaks than bins and push_back never
    // reallocates inside the noexcept remapChannel.
    peaks.reserve (size);
}

// Clears just the phase histories, because the other arrays are refilled in each frame before they
// are read.
void SpectralRemap::resetSpectral()
{
    for (auto& record : analysis)
        record.reset();
    for (auto& phase : outputPhase)
        std::fill (phase.begin(), phase.end(), 0.0f);
}

void SpectralRemap::processFrame (Frame& frame)
{
    const bool active = updateMapping();
    for (int c = 0; c < frame.numChannels; ++c)
    {
        // The analysis runs also while inactive, so the phase history stays current.
        analysis[c].analyse (frame.channels[c], magnitude.data(), trueFrequency.data());
        if (active)
            remapChannel (frame.channels[c], outputPhase[c]);
    }
}

// Works from a copy, since the result overwrites spectrum. Only regions around peaks reach the
// output, so a frame without a peak comes out silent.
void SpectralRemap::remapChannel (std::complex<float>* spectrum, std::vector<float>& phaseOut) noexcept
{
    const int bins = getBins();
    const float* m = magnitude.data();
    std::copy (spectrum, spectrum + bins, input.begin());
    std::fill (output.begin(), output.end(), std::complex<float> {});
    peaks.clear();

    const double energyIn = energyOf (input.data(), bins);
    // Strict on the left and loose on the right, so a flat top counts once: 1, 3, 3, 1 gives a
    // peak at the first 3 only. The first and last bins are never peaks but still belong to the
    // outer regions.
    for (int k = 1; k < bins - 1; ++k)
        if (m[k] > 1.0e-9f && m[k] > m[k - 1] && m[k] >= m[k + 1])
            peaks.push_back (k);

    const float nyquist = static_cast<float> (getSampleRate()) * 0.5f;
    const float binWidth = getBinWidth();
    const float advance = analysis[0].advance;
    int regionStart = 0;
    for (size_t i = 0; i < peaks.size(); ++i)
    {
        const int p = peaks[i];
        int regionEnd = bins - 1;
        if (i + 1 < peaks.size())
        {
            const int q = peaks[i + 1];
            // The region ends at the lowest bin before the next peak, the first one on a tie. If
            // no bin between is lower than p, as in 3, 3, 3, 5, trough stays at p and the region
            // runs up to q - 1.
            int trough = p;
            for (int k = p + 1; k < q; ++k)
                if (m[k] < m[trough])
                    trough = k;
            regionEnd = trough == p ? q - 1 : trough;
        }

        const float f = mapFrequency (trueFrequency[static_cast<size_t> (p)] * binWidth);
        if (f > 0.0f && f < nyquist)
        {
            const float b = f / binWidth;
            const int t = dsp::roundedIndex (b, 0, bins - 1);
            // The peak continues the phase last written at its target bin, advanced by its exact
            // frequency b and not by the rounded bin t. The whole region gets the same rotation,
            // which keeps the phase differences between its bins.
            const float target = b * advance + phaseOut[static_cast<size_t> (t)];
            const auto source = input[static_cast<size_t> (p)];
            const auto rotation = polar::unit (target - polar::atan2Of (source.imag(), source.real()));
            const int shift = t - p;
            // Cuts off bins that would land outside the spectrum. With p = 5 and t = 2 the shift
            // is -3, so copying starts at bin 3 and bins 0 to 2 are dropped.
            const int first = std::max (regionStart, -shift), last = std::min (regionEnd, bins - 1 - shift);
            for (int k = first; k <= last; ++k)
                output[static_cast<size_t> (k + shift)] += input[static_cast<size_t> (k)] * rotation;
        }
        // Stands outside the condition so that a removed partial takes its own region with it and
        // doesn't hand it to the next peak.
        regionStart = regionEnd + 1;
    }

    // Crowded or overlapping regions never make a frame louder than its input.
    const double energyOut = energyOf (output.data(), bins);
    // Four times the input energy gives a gain of 0.5. A quieter output keeps a gain of 1, so
    // removed partials are not made up for.
    const float gain = energyIn < energyOut && energyOut > 0.0 ? static_cast<float> (std::sqrt (energyIn / energyOut)) : 1.0f;
    for (int j = 0; j < bins; ++j)
        spectrum[j] = output[static_cast<size_t> (j)] * gain;
    // Taken from the summed output, so the next frame continues from what overlapping regions
    // really produced. The gain may be left out here because a positive factor doesn't change a
    // phase.
    polar::phases (output.data(), phaseOut.data(), bins);
}

SpectralShift::SpectralShift (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

// With scale 2 and translate 100, 440 Hz goes to 980 Hz. With 0.5 and -300 it goes to -80 Hz and
// is removed.
bool SpectralShift::updateMapping()
{
    const auto settings = bound.read();
    scale = std::clamp (settings.scale, 0.25f, 4.0f);
    translation = settings.translate;
    return std::abs (translation) > 0.05f || std::abs (scale - 1.0f) > 0.0001f;
}

SpectralMirror::SpectralMirror (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

// Reports active at any setting, since no pivot leaves all frequencies in place. A pivot of 1000
// Hz sends 500 Hz to 2000 Hz and back.
bool SpectralMirror::updateMapping()
{
    const float pivot = std::clamp (bound.read().pivot, 20.0f, 20000.0f);
    pivotSquared = pivot * pivot;
    return true;
}

SpectralRotate::SpectralRotate (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

bool SpectralRotate::updateMapping()
{
    rotation = bound.read().rotate;
    return std::abs (rotation) > 0.05f;
}

float SpectralRotate::mapFrequency (float frequency) const
{
    const float nyquist = static_cast<float> (getSampleRate()) * 0.5f;
    // std::fmod keeps the sign of its first argument, so a negative result needs one Nyquist
    // added. At 48 kHz, 23000 + 2000 wraps to 1000 Hz, and 500 - 1500 gives -1000 and then 23000
    // Hz.
    const float r = std::fmod (frequency + rotation, nyquist);
    return r < 0.0f ? r + nyquist : r;
}

SpectralTwist::SpectralTwist (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

bool SpectralTwist::updateMapping()
{
    const auto settings = bound.read();
    centre = std::clamp (settings.center, 20.0f, 20000.0f);
    const float a = std::clamp (settings.amount, -1.0f, 1.0f);
    // The exponent runs from 0.5 to 2, and 0 gives 1, the identity. At amount 1 with a centre of
    // 1000 Hz, 2000 Hz moves to 4000 Hz and 500 Hz to 250 Hz.
    exponent = std::pow (2.0f, a);
    return std::abs (a) > 0.0001f;
}

float SpectralTwist::mapFrequency (float frequency) const
{
    // The early exit also keeps negative frequencies away from std::pow, which gives NaN for a
    // negative base with a fractional exponent.
    return frequency <= 1.0f ? -1.0f : centre * std::pow (frequency / centre, exponent);
}
const EffectParameters<SpectralShift::Settings>& SpectralShift::parameters()
{
    // Built once, on the first call, and shared by all instances. The skew follows from (1 - 0.25)
    // / 3.75 = 0.2 and 0.2^0.43067655 = 0.5.
    static const auto declared = EffectParameters<Settings> ("Shift")
        // The skew puts a scale of 1 at the middle of the travel.
        .number ("scale", &Settings::scale, "Scale", linearRange (0.25f, 4.0f, 0.0001f, 0.43067655f), 1.0f)
        .number ("translate", &Settings::translate, "Translate", linearRange (-5000.0f, 5000.0f, 0.1f), 0.0f)
        .enabledSwitch();
    return declared;
}

// Unlike the other three, this effect already changes the sound at its default setting.
const EffectParameters<SpectralMirror::Settings>& SpectralMirror::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Mirror")
        .number ("pivot", &Settings::pivot, "Pivot", linearRange (20.0f, 20000.0f, 0.01f, kiloHertzCentreSkew), 1000.0f)
        .enabledSwitch();
    return declared;
}

const EffectParameters<SpectralRotate::Settings>& SpectralRotate::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Rotate")
        .number ("rotate", &Settings::rotate, "Amount", linearRange (-10000.0f, 10000.0f, 0.1f), 0.0f)
        .enabledSwitch();
    return declared;
}

const EffectParameters<SpectralTwist::Settings>& SpectralTwist::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Twist")
        .number ("center", &Settings::center, "Center", linearRange (20.0f, 20000.0f, 0.01f, kiloHertzCentreSkew), 1000.0f)
        .number ("amount", &Settings::amount, "Amount", linearRange (-1.0f, 1.0f, 0.001f), 0.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
