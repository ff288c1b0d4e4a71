/*
 * Sends each call to one of three oversampling engines, picked from the Config at construction and
 * fixed from then on. Whichever of fir and iir is non-null takes the work, and with both null it
 * falls to the JUCE object. prepare sizes the engine and stores its latency, so it has to run
 * before up and down, and before the latency is read.
 */
#include "dsp/Oversampler.h"

#include <algorithm>
#include <cmath>

namespace tolvar::dsp
{
namespace
{
    using Oversampling = juce::dsp::Oversampling<float>;
} // namespace

namespace
{
    // Exactly one of these three holds for a Config. JUCE's own object is left with zero stages
    // and with the IIR filters at a whole-sample latency.
    bool usesFir (const Oversampler::Config& config) noexcept { return config.fir && config.stages > 0; }
    bool usesIir (const Oversampler::Config& config) noexcept { return ! config.fir && config.stages > 0 && ! config.integerLatency; }
    bool usesJuce (const Oversampler::Config& config) noexcept { return ! usesFir (config) && ! usesIir (config); }
} // namespace

// The JUCE member exists in each set-up, but gets zero stages when another engine does the work.
Oversampler::Oversampler (const Config& config)
    : channels (config.channels),
      fir (usesFir (config) ? std::make_unique<HalfBandFirCascade> (config.channels, config.stages, config.maxQuality,
                                                                    config.integerLatency)
                            : nullptr),
      iir (usesIir (config) ? std::make_unique<HalfBandIirCascade> (config.channels, config.stages, config.maxQuality) : nullptr),
      oversampling (static_cast<size_t> (config.channels), static_cast<size_t> (usesJuce (config) ? config.stages : 0),
                    Oversampling::filterHalfBandPolyphaseIIR, config.maxQuality, config.integerLatency)
{
}

void Oversampler::prepare (int maximumBlockSize)
{
    const int block = std::max (1, maximumBlockSize);
    if (fir != nullptr)
    {
        fir->prepare (block);
        // Rounded to the nearest sample, halves away from zero: 4.6 is reported as 5.
        latency = static_cast<int> (std::lround (fir->latency()));
        return;
    }
    if (iir != nullptr)
    {
        iir->prepare (block);
        latency = static_cast<int> (std::lround (iir->latency()));
        return;
    }
    oversampling.initProcessing (static_cast<size_t> (block));
    oversampling.reset();
    latency = static_cast<int> (std::lround (oversampling.getLatencyInSamples()));
}

void Oversampler::reset() noexcept
{
    if (fir != nullptr)
        fir->reset();
    else if (iir != nullptr)
        iir->reset();
    else
        oversampling.reset();
}

juce::dsp::AudioBlock<float> Oversampler::up (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (fir != nullptr)
        return fir->up (block);
    return iir != nullptr ? iir->up (block) : oversampling.processSamplesUp (block);
}

void Oversampler::down (juce::dsp::AudioBlock<float>& block) noexcept
{
    if (fir != nullptr)
        fir->down (block);
    else if (iir != nullptr)
        iir->down (block);
    else
        oversampling.processSamplesDown (block);
}

juce::dsp::AudioBlock<float> Oversampler::channelsOf (juce::AudioBuffer<float>& buffer) const noexcept
{
    // The block refers to the buffer's own memory, so what down writes lands in the buffer itself.
    // A mono buffer in a stereo set-up gives one channel.
    return { buffer.getArrayOfWritePointers(), static_cast<size_t> (std::min (buffer.getNumChannels(), channels)),
             static_cast<size_t> (buffer.getNumSamples()) };
}

juce::dsp::AudioBlock<float> Oversampler::up (juce::AudioBuffer<float>& buffer) noexcept
{
    return up (channelsOf (buffer));
}

void Oversampler::down (juce::AudioBuffer<float>& buffer) noexcept
{
    // Named because down takes a non-const reference, which a temporary cannot bind to.
    auto block = channelsOf (buffer);
    down (block);
}
} // namespace tolvar::dsp
