/*
 * Five effects that reshape sound by editing the bins of each spectral frame in place. On every
 * hop processFrame reads the bound values afresh and derives a gain, a set of bins to remove or a
 * new magnitude. All but the spread make one decision per bin and apply it to both channels; the
 * spread works on each channel alone. Arrays are sized in prepareSpectral, so that frames allocate
 * nothing for them, and the declarations at the end supply the identifiers, ranges and defaults
 * that the constructors bind.
 */
#include "effects/SpectralFilters.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"
#include "dsp/OnePole.h"
#include "dsp/PolarMath.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    // Sets bin k to 0 in every channel of the frame.
    void zeroBin (SpectralEffect::Frame& frame, int k) noexcept
    {
        for (int c = 0; c < frame.numChannels; ++c)
            frame.channels[c][k] = {};
    }

    // Nearest integer, ties to even, as a count.
    int roundedCount (float value) noexcept
    {
        // Up to 2^24 a float represents every integer exactly, so counts within these limits lose
        // nothing.
        return dsp::roundedIndex (value, -(1 << 24), 1 << 24);
    }
} // namespace

SpectralBandpass::SpectralBandpass (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

void SpectralBandpass::processFrame (Frame& frame)
{
    const auto settings = bound.read();
    const float centre = std::max (settings.center, 1.0f);
    // Half the width lies on each side of the centre. A centre of 1000 Hz and a width of 2 octaves
    // give a ratio of 2 and edges at 500 and 2000 Hz; with bins 23.4375 Hz wide, bins 22 to 85
    // remain.
    const float ratio = std::pow (2.0f, std::max (settings.width, 0.0f) * 0.5f);
    const float low = centre / ratio, high = centre * ratio;
    for (int k = 0; k < getBins(); ++k)
    {
        const float f = static_cast<float> (k) * getBinWidth();
        // Written as a negated test, so an edge that is not a number removes the bin instead of
        // passing it.
        if (! (low <= f && f <= high))
            zeroBin (frame, k);
    }
}

SpectralCompress::SpectralCompress (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

void SpectralCompress::prepareSpectral()
{
    // The envelopes start at the same -180 dB floor that processFrame uses for silent bins. The
    // levels need no such start, as each frame refills them.
    envelope.assign (static_cast<size_t> (getBins()), -180.0f);
    level.assign (static_cast<size_t> (getBins()), 0.0f);
}

void SpectralCompress::resetSpectral()
{
    std::fill (envelope.begin(), envelope.end(), -180.0f);
}

// Compresses every bin on its own, with an envelope in dB that advances once per hop.
void SpectralCompress::processFrame (Frame& frame)
{
    const auto settings = bound.read();
    const float h = hopSeconds();
    // Times arrive in milliseconds and are floored at 0.1 ms, which keeps the time constant above
    // zero.
    const float attack = dsp::onePole::poleOver (h, std::max (settings.attack * 0.001f, 0.0001f));
    const float release = dsp::onePole::poleOver (h, std::max (settings.release * 0.001f, 0.0001f));
    // The share of the overshoot to remove. A ratio of 4 gives 0.75, so a bin 20 dB over the
    // threshold is turned down by 15 dB and ends 5 dB over; a ratio of 1 gives 0 and leaves the
    // level alone.
    const float slope = 1.0f - 1.0f / std::max (settings.ratio, 1.0f);

    binLevels (frame, level.data());
    for (int k = 0; k < getBins(); ++k)
    {
        const float levelDb = dsp::gainToDb (level[static_cast<size_t> (k)], -180.0f);
        float& env = envelope[static_cast<size_t> (k)];
        // The coefficient is the part of the distance that remains after one hop: from -60 towards
        // -20 dB, 0.5 would give -40. Rising levels use the attack, falling ones the release.
        env = (env - levelDb) * (env < levelDb ? attack : release) + levelDb;
        const float over = env - settings.threshold;
        // Makeup also lifts bins below the threshold, since only the reduction depends on the
        // overshoot.
        const float gain = dsp::dbToGain ((over > 0.0f ? -over * slope : 0.0f) + settings.makeup);
        for (int c = 0; c < frame.numChannels; ++c)
            frame.channels[c][k] *= gain;
    }
}

SpectralCorrupt::SpectralCorrupt (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

void SpectralCorrupt::prepareSpectral()
{
    level.assign (static_cast<size_t> (getBins()), 0.0f);
    candidates.assign (static_cast<size_t> (getBins()), 0);
}

// Removes a share of the audible bins, chosen anew in each frame, so nothing carries over that a
// reset would have to clear.
void SpectralCorrupt::processFrame (Frame& frame)
{
    const auto settings = bound.read();
    binLevels (frame, level.data());
    int count = 0;
    // Near-silent bins are left out so that they don't use up the removal count.
    for (int k = 0; k < getBins(); ++k)
        if (level[static_cast<size_t> (k)] > 3.16e-5f)   // about -90 dB
            candidates[static_cast<size_t> (count++)] = k;

    // With 1000 candidates, an amount of 0.5 removes 490 and an amount of 1 removes 980. With few
    // candidates rounding can take them all: 10 at full amount give 9.8, hence 10.
    const int n = roundedCount (static_cast<float> (count) * std::clamp (settings.amount, 0.0f, 1.0f) * 0.98f);
    if (n <= 0)
        return;

    const auto first = candidates.begin();
    const auto end = first + count;
    // When every candidate goes there is nothing to select. Otherwise nth_element only gathers the
    // n wanted bins at the front, in no particular order, which costs less than a full sort.
    if (n < count)
    {
        const float* levels = level.data();
        if (std::nearbyint (settings.mode) == 0.0f)
            std::nth_element (first, first + n, end, [levels] (int a, int b) { return levels[a] > levels[b]; });
        else
            std::nth_element (first, first + n, end, [levels] (int a, int b) { return levels[a] < levels[b]; });
    }
    for (auto it = first; it != first + std::min (n, count); ++it)
        zeroBin (frame, *it);
}

SpectralLofi::SpectralLofi (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters()),
      frameCounter (readoutsFor (modulation, prefix))
{
}

void SpectralLofi::prepareSpectral()
{
    score.assign (static_cast<size_t> (getBins()), 0.0f);
    order.assign (static_cast<size_t> (getBins()), 0);
    keep.assign (static_cast<size_t> (getBins()), 1);
}

void SpectralLofi::resetSpectral()
{
    // All bins pass until the first pick, and a counter of 0 makes the next frame pick at once.
    std::fill (keep.begin(), keep.end(), std::uint8_t { 1 });
    holdCounter = 0;
}

void SpectralLofi::pickDeletedBins (const Frame& frame, const Settings& settings) noexcept
{
    // Speed 0 holds a pick for 32 frames and speed 1 for a single frame; 0.5 gives 16.5, which
    // rounds to 16.
    holdCounter = roundedCount (32.0f - 31.0f * std::clamp (settings.speed, 0.0f, 1.0f));
    const float randomness = std::clamp (settings.randomness, 0.0f, 1.0f);
    const int count = getBins();

    binLevels (frame, score.data());
    for (int k = 0; k < count; ++k)
    {
        const float levelDb = dsp::gainToDb (score[static_cast<size_t> (k)], -180.0f);
        const float u = randomDraw();
        // Levels from -120 to 0 dB map to 0 .. 1 and blend with the draw. At -60 dB, randomness
        // 0.2 and a draw of 0.9, the score is 0.4 + 0.18 = 0.58. The lowest scores are deleted, so
        // randomness 0 removes the quietest bins and 1 ignores level.
        score[static_cast<size_t> (k)] = std::clamp ((levelDb + 120.0f) / 120.0f, 0.0f, 1.0f) * (1.0f - randomness) + u * randomness;
        // The selection below shuffles this array, so the indices are written afresh for each
        // pick.
        order[static_cast<size_t> (k)] = k;
    }

    // The 0.99 limit keeps m below the bin count for the engine's frame sizes: of 1025 bins at
    // most 1015 are deleted.
    const int m = roundedCount (static_cast<float> (count) * std::clamp (settings.factor, 0.0f, 0.99f));
    std::fill (keep.begin(), keep.end(), std::uint8_t { 1 });
    if (m <= 0)
        return;
    const float* scores = score.data();
    std::nth_element (order.begin(), order.begin() + m, order.end(), [scores] (int a, int b) { return scores[a] < scores[b]; });
    for (int i = 0; i < m; ++i)
        keep[static_cast<size_t> (order[static_cast<size_t> (i)])] = 0;
}

void SpectralLofi::processFrame (Frame& frame)
{
    const auto settings = bound.read();
    countFrame (frameCounter);

    // A pick overwrites the decremented counter with its hold length. After a hold of 16, the next
    // 15 frames reuse the mask and the 16th picks again, so changed settings wait until then.
    const int old = holdCounter;
    holdCounter = old - 1;
    if (old <= 1)
        pickDeletedBins (frame, settings);

    for (int k = 0; k < getBins(); ++k)
        if (keep[static_cast<size_t> (k)] == 0)
            zeroBin (frame, k);
}

SpectralSpread::SpectralSpread (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

void SpectralSpread::prepareSpectral()
{
    // One entry more than there are bins, because entry k holds the energy of all bins below k.
    energySums.assign (static_cast<size_t> (getBins() + 1), 0.0);
}

// Evens out magnitudes over a neighbourhood that widens with frequency. An amount of 0 returns
// early, leaving the spectra untouched and drawing no random numbers.
void SpectralSpread::processFrame (Frame& frame)
{
    const float amount = std::clamp (bound.read().amount, 0.0f, 1.0f);
    if (amount <= 0.0f)
        return;

    const int count = getBins();
    const float radiusPerBin = amount * 0.3f;
    double* sums = energySums.data();
    for (int c = 0; c < frame.numChannels; ++c)
    {
        std::complex<float>* x = frame.channels[c];
        sums[0] = 0.0;
        // The sums are finished before any bin changes, so bins already rewritten don't affect the
        // averages of later ones. The difference of two entries then gives the energy of a whole
        // range at once.
        for (int k = 0; k < count; ++k)
            sums[k + 1] = sums[k] + static_cast<double> (x[k].real() * x[k].real() + x[k].imag() * x[k].imag());

        for (int k = 1; k < count; ++k)
        {
            // At amount 0.5, bin 100 gets a radius of 15 and averages bins 85 to 115, while bins 1
            // to 3 round to 0 and stay unchanged.
            const int radius = roundedCount (static_cast<float> (k) * radiusPerBin);
            if (radius == 0)
                continue;
            const int lo = std::max (k - radius, 0), hi = std::min (k + radius, count - 1);
            // Near the ends of the spectrum the range is clipped, so the divisor is the number of
            // bins actually summed.
            const float rms = static_cast<float> (std::sqrt (std::max (sums[hi + 1] - sums[lo], 0.0) / (hi - lo + 1)));
            const float m = dsp::polar::hypotOf (x[k].real(), x[k].imag());
            // Bins of at least half the local average keep their phase and take its magnitude;
            // weaker ones are replaced at twice the average with a random phase. Around an average
            // of 1, 0.8 becomes 1 and 0.3 becomes 2.
            if (m >= 0.5f * rms)
            {
                // A silent bin in a silent neighbourhood stays silent rather than dividing 0 by 0.
                x[k] = m > 0.0f ? x[k] * (rms / m) : std::complex<float> {};
            }
            else
            {
                x[k] = 2.0f * rms * dsp::polar::unit (dsp::polar::twoPi * randomDraw());
            }
        }
    }
}

const EffectParameters<SpectralBandpass::Settings>& SpectralBandpass::parameters()
{
    // Built on the first call and shared by all instances, as are the declarations below.
    static const auto declared = EffectParameters<Settings> ("Bandpass")
        .number ("center", &Settings::center, "Center", linearRange (20.0f, 20000.0f, 0.01f, kiloHertzCentreSkew), 1000.0f)
        .number ("width", &Settings::width, "Width", linearRange (0.1f, 10.0f, 0.001f, 0.5f), 2.0f)
        .enabledSwitch();
    return declared;
}

const EffectParameters<SpectralCompress::Settings>& SpectralCompress::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Spectral Comp")
        .number ("threshold", &Settings::threshold, "Threshold", linearRange (-80.0f, 0.0f, 0.01f), -30.0f)
        .number ("ratio", &Settings::ratio, "Ratio", linearRange (1.0f, 20.0f, 0.01f, 0.4f), 4.0f)
        .number ("attack", &Settings::attack, "Attack", linearRange (1.0f, 500.0f, 0.1f, 0.4f), 10.0f)
        .number ("release", &Settings::release, "Release", linearRange (10.0f, 2000.0f, 0.1f, 0.4f), 150.0f)
        .number ("makeup", &Settings::makeup, "Makeup", linearRange (0.0f, 24.0f, 0.01f), 0.0f)
        .enabledSwitch();
    return declared;
}

const EffectParameters<SpectralCorrupt::Settings>& SpectralCorrupt::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Corrupt")
        .choice ("mode", &Settings::mode, "Mode", { "Loudest", "Quietest" }, 0)
        .number ("amount", &Settings::amount, "Amount", linearRange (0.0f, 1.0f, 0.001f), 0.3f)
        .enabledSwitch();
    return declared;
}

const EffectParameters<SpectralLofi::Settings>& SpectralLofi::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Lofi")
        .number ("factor", &Settings::factor, "Factor", linearRange (0.0f, 0.99f, 0.001f), 0.6f)
        .number ("randomness", &Settings::randomness, "Randomness", linearRange (0.0f, 1.0f, 0.001f), 0.2f)
        .number ("speed", &Settings::speed, "Speed", linearRange (0.0f, 1.0f, 0.001f), 0.5f)
        .enabledSwitch();
    return declared;
}

const EffectParameters<SpectralSpread::Settings>& SpectralSpread::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Spread")
        .number ("amount", &Settings::amount, "Amount", linearRange (0.0f, 1.0f, 0.001f), 0.5f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
