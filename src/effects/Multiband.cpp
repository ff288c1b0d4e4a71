/*
 * Splits a signal of up to two channels into low, mid and high parts, compresses each with its own
 * settings and joins them again. A block first settles the crossovers, gain targets and smoothing
 * coefficients; the sample loop then splits, measures, smooths and recombines. The recombination
 * starts from the input passed through two allpass filters and adds what the band gains change, so
 * the crossovers and that chain must hold the same cutoffs. A second chain treats a separate dry
 * buffer, following the cutoffs and the cell clock that the wet side moves.
 */
#include "effects/Multiband.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvar
{
// The order is the band index used below: envelopes, gain ramps, readouts and bandFields must
// agree with it. A key is joined to a suffix, so "low" and "Threshold" make "lowThreshold", and
// changing a key changes those identifiers.
const char* const bandKeys[numBands] = { "low", "mid", "high" };
const char* const bandNames[numBands] = { "Low", "Mid", "High" };

namespace
{
    struct Band
    {
        float threshold, slope, gain;
        float kneeStart;   // the peak at and below which the band is left alone, so no logarithm is needed
    };

    // The slope is the gain change in dB for each dB over the threshold: ratio 3 gives -2/3, so a
    // level 12 dB over is turned down by 8 dB. Ratio 1 gives slope 0, and the infinite kneeStart
    // then lets finite peaks skip the level calculation.
    Band bandOf (float threshold, float ratio, float gainDb) noexcept
    {
        const float t = std::clamp (threshold, -60.0f, 0.0f);
        const float slope = -(1.0f - 1.0f / std::clamp (ratio, 1.0f, 20.0f));
        const float kneeStart = slope == 0.0f ? std::numeric_limits<float>::infinity()
                                              : dsp::dbToGain (t - 3.0f);
        return { t, slope, dsp::dbToGain (std::clamp (gainDb, -24.0f, 24.0f)), kneeStart };
    }

    // The gain change for a level x dB over the threshold: a 6 dB soft knee.
    float gainChange (float x, float slope) noexcept
    {
        if (x <= -3.0f)
            return 0.0f;
        if (x >= 3.0f)
            return slope * x;
        // The curve meets both straight parts without a step: at x = 3 it gives slope * 36 / 12,
        // which is slope * 3, and at x = -3 it gives 0. Right on the threshold a 3:1 band is
        // already down by 0.5 dB.
        return slope * (x + 3.0f) * (x + 3.0f) / 12.0f;
    }

    float levelDb (float peak) noexcept
    {
        // The floor keeps silence finite, as the logarithm of 0 would be minus infinity.
        return peak > 0.0f ? std::max (-120.0f, 20.0f * std::log10 (peak)) : -120.0f;
    }
} // namespace

void MultibandCore::AllpassChain::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* filter : { &atLow, &atHigh })
    {
        filter->prepare (spec);
        filter->setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    }
    // Clamped crossovers are well above zero, so the next retune finds both cutoffs changed and
    // sets both filters.
    tuned = {};
}

void MultibandCore::AllpassChain::retune (const Pair& crossovers) noexcept
{
    if (crossovers.low != tuned.low)
        atLow.setCutoffFrequency (crossovers.low);
    if (crossovers.high != tuned.high)
        atHigh.setCutoffFrequency (crossovers.high);
    tuned = crossovers;
}

void MultibandCore::prepare (double newSampleRate, int maximumBlockSize, const Settings& settings)
{
    sampleRate = newSampleRate;
    // The filters get state for two channels, which is why process and alignDry stop at two.
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (std::max (1, maximumBlockSize)), 2 };
    for (auto* filter : { &lowCrossover, &highCrossover, &lowBandAllpass })
        filter->prepare (spec);
    lowBandAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    wetSum.prepare (spec);
    dryChain.prepare (spec);
    // Must come before the reset below: a zero pair matches no clamped one, so setCrossovers gets
    // past its early return and sets the cutoffs for the new rate.
    applied = {};

    // Gain changes glide over 20 ms, which is 960 samples at 48 kHz.
    const int rampLength = static_cast<int> (std::floor (sampleRate * 0.02));
    for (auto& ramp : bandGains)
        ramp.setRampLength (rampLength);
    outputGain.setRampLength (rampLength);
    reset (settings);
}

// Puts the gain ramps straight on their targets, so that a restart does not open with a glide from
// older values. The dry chain's memory is cleared here, but its cutoffs wait for alignDry.
void MultibandCore::reset (const Settings& settings) noexcept
{
    for (auto* filter : { &lowCrossover, &highCrossover, &lowBandAllpass, &wetSum.atLow, &wetSum.atHigh, &dryChain.atLow, &dryChain.atHigh })
        filter->reset();
    for (auto& envelope : envelopes)
        envelope = 0.0f;
    bandGains[0].setCurrentAndTarget (dsp::dbToGain (settings.lowGain));
    bandGains[1].setCurrentAndTarget (dsp::dbToGain (settings.midGain));
    bandGains[2].setCurrentAndTarget (dsp::dbToGain (settings.highGain));
    outputGain.setCurrentAndTarget (dsp::dbToGain (settings.output));
    setCrossovers (settings.lowFreq, settings.highFreq);
    cells.reset();
}

void MultibandCore::setCrossovers (float requestedLow, float requestedHigh) noexcept
{
    // JUCE needs cutoffs below half the sample rate. At 22050 Hz the top is about 11003 Hz, less
    // than the 12000 Hz allowed for the high crossover.
    const auto top = static_cast<float> (0.499 * sampleRate);
    const float low = std::clamp (std::clamp (requestedLow, 40.0f, 1000.0f), 20.0f, top);
    // The two knob ranges overlap, so the high crossover is pushed to at least half an octave
    // above the low one: requests of 1000 and 500 Hz become 1000 and 1414 Hz.
    const float high = std::clamp (std::min (std::max (requestedHigh, 1.414f * low), 12000.0f), 20.0f, top);
    const Pair wanted { low, high };
    if (wanted == applied)
        return;

    applied = wanted;
    lowCrossover.setCutoffFrequency (low);
    highCrossover.setCutoffFrequency (high);
    lowBandAllpass.setCutoffFrequency (high);
    wetSum.retune (applied);
}

void MultibandCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    setCrossovers (settings.lowFreq, settings.highFreq);
    const Band bands[numBands] = { bandOf (settings.lowThreshold, settings.lowRatio, settings.lowGain),
                                   bandOf (settings.midThreshold, settings.midRatio, settings.midGain),
                                   bandOf (settings.highThreshold, settings.highRatio, settings.highGain) };
    for (int b = 0; b < numBands; ++b)
        bandGains[b].setTarget (bands[b].gain);
    const float attack = dsp::dynamicsCoefficient (std::clamp (settings.attack, 0.1f, 100.0f), sampleRate);
    const float release = dsp::dynamicsCoefficient (std::clamp (settings.release, 10.0f, 1000.0f), sampleRate);
    outputGain.setTarget (dsp::dbToGain (std::clamp (settings.output, -24.0f, 24.0f)));

    const int numSamples = buffer.getNumSamples();
    cells.advance (numSamples);
    const int channels = std::min (buffer.getNumChannels(), 2);
    float* data[2] = { channels > 0 ? buffer.getWritePointer (0) : nullptr, channels > 1 ? buffer.getWritePointer (1) : nullptr };

    for (int i = 0; i < numSamples; ++i)
    {
        float split[numBands][2] {};
        float sum[2] {};
        for (int c = 0; c < channels; ++c)
        {
            const float x = data[c][i];
            float lowPart, rest, high;
            lowCrossover.processSample (c, x, lowPart, rest);
            highCrossover.processSample (c, rest, split[1][c], high);
            split[2][c] = high;
            // Mid and high have both passed the high crossover, whose outputs add up to an
            // allpass. The low part has not, so it gets the same phase shift here; without it the
            // bands would not add up to sum.
            split[0][c] = lowBandAllpass.processSample (c, lowPart);
            sum[c] = wetSum.process (c, x);
        }

        for (int b = 0; b < numBands; ++b)
        {
            // The louder channel sets the level for both, so a stereo pair shares one gain and its
            // image stays in place.
            float peak = 0.0f;
            for (int c = 0; c < channels; ++c)
                peak = std::max (peak, std::abs (split[b][c]));
            const auto& band = bands[b];
            const float g = peak <= band.kneeStart ? 0.0f : gainChange (levelDb (peak) - band.threshold, band.slope);
            // Smoothing works on the dB value, and the coefficient is the share of the distance
            // kept per sample: from 0 towards -8, a coefficient of 0.9 gives -0.8. A target below
            // the envelope means more reduction and takes the attack.
            envelopes[b] = g + (envelopes[b] - g) * (g < envelopes[b] ? attack : release);
            const float reduction = envelopes[b] == 0.0f ? 1.0f : dsp::dbToGain (envelopes[b]);
            // The ramp is stepped outside the channel loops, once per sample; stepping it per
            // channel would halve the glide time in stereo.
            const float factor = reduction * bandGains[b].getNextValue();
            // The bands add up to the allpassed input, so each contributes only its departure from
            // unity: unity settings give exactly the signal alignDry gives the dry path.
            const float departure = factor - 1.0f;
            for (int c = 0; c < channels; ++c)
                sum[c] += departure * split[b][c];
        }

        const float o = outputGain.getNextValue();
        for (int c = 0; c < channels; ++c)
            data[c][i] = sum[c] * o;
    }

    // The readouts show the envelopes after the block's last sample.
    if (readouts != nullptr)
        for (int b = 0; b < numBands; ++b)
            readouts->set (b, envelopes[b]);
}

// The cell clock is advanced by process and not here, so this depends on process being run for the
// same stream.
void MultibandCore::alignDry (juce::AudioBuffer<float>& dry, int numSamples) noexcept
{
    if (cells.atCellStart() && ! (dryChain.tuned == applied))
        dryChain.retune (applied);

    const int channels = std::min (dry.getNumChannels(), 2);
    const int n = std::min (numSamples, dry.getNumSamples());
    for (int c = 0; c < channels; ++c)
    {
        float* data = dry.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            data[i] = dryChain.process (c, data[i]);
    }
}

MultibandCompressor::MultibandCompressor (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
    core.setReadouts (readoutsFor (modulation, prefix));
}

const EffectParameters<MultibandCompressor::Settings>& MultibandCompressor::parameters()
{
    using Field = EffectParameters<Settings>::Field;
    struct BandFields
    {
        Field threshold, ratio, gain;
    };
    // Rows follow bandKeys, so the loop below can pair a key with the fields it fills.
    static constexpr BandFields bandFields[numBands] = {
        { &Settings::lowThreshold, &Settings::lowRatio, &Settings::lowGain },
        { &Settings::midThreshold, &Settings::midRatio, &Settings::midGain },
        { &Settings::highThreshold, &Settings::highRatio, &Settings::highGain },
    };

    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const auto declared = [] {
        EffectParameters<Settings> p ("Multiband");
        // Each skew puts the default at the middle of the knob's travel.
        p.number ("lowFreq", &Settings::lowFreq, "Low Crossover", linearRange (40.0f, 1000.0f, 0.1f, 0.3868528f), 200.0f)
            .number ("highFreq", &Settings::highFreq, "High Crossover", linearRange (500.0f, 12000.0f, 0.1f, 0.3962653f), 2500.0f);

        for (int band = 0; band < numBands; ++band)
        {
            const juce::String key (bandKeys[band]), name (bandNames[band]);
            const auto& fields = bandFields[band];
            p.number (key + "Threshold", fields.threshold, name + " Threshold", linearRange (-60.0f, 0.0f, 0.1f), -18.0f)
                // The ratio's skew centres 4:1, not its default of 3:1.
                .number (key + "Ratio", fields.ratio, name + " Ratio", linearRange (1.0f, 20.0f, 0.1f, 0.37552127f), 3.0f)
                .number (key + "Gain", fields.gain, name + " Gain", linearRange (-24.0f, 24.0f, 0.01f), 0.0f);
        }

        p.number ("attack", &Settings::attack, "Attack", linearRange (0.1f, 100.0f, 0.1f, 0.29985148f), 10.0f)
            .number ("release", &Settings::release, "Release", linearRange (10.0f, 1000.0f, 0.1f, 0.3543584f), 150.0f)
            .number ("output", &Settings::output, "Output", linearRange (-24.0f, 24.0f, 0.01f), 0.0f)
            .enabledSwitch();
        return p;
    }();
    return declared;
}
} // namespace tolvar
