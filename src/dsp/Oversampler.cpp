#include "dsp/Oversampler.h"

#include <algorithm>
#include <cmath>

namespace tolvar::dsp
{
namespace
{
    using Oversampling = juce::dsp::Oversampling<float>;
} // namespace

Oversampler::Oversampler (const Config& config)
    : channels (config.channels),
      oversampling (static_cast<size_t> (config.channels), static_cast<size_t> (config.stages),
                    config.fir ? Oversampling::filterHalfBandFIREquiripple : Oversampling::filterHalfBandPolyphaseIIR,
                    config.maxQuality, config.integerLatency)
{
}

void Oversampler::prepare (int maximumBlockSize)
{
    oversampling.initProcessing (static_cast<size_t> (std::max (1, maximumBlockSize)));
    oversampling.reset();
    latency = static_cast<int> (std::lround (oversampling.getLatencyInSamples()));
}

juce::dsp::AudioBlock<float> Oversampler::up (const juce::dsp::AudioBlock<float>& block) noexcept
{
    return oversampling.processSamplesUp (block);
}

void Oversampler::down (juce::dsp::AudioBlock<float>& block) noexcept
{
    oversampling.processSamplesDown (block);
}

juce::dsp::AudioBlock<float> Oversampler::channelsOf (juce::AudioBuffer<float>& buffer) const noexcept
{
    return { buffer.getArrayOfWritePointers(), static_cast<size_t> (std::min (buffer.getNumChannels(), channels)),
             static_cast<size_t> (buffer.getNumSamples()) };
}

juce::dsp::AudioBlock<float> Oversampler::up (juce::AudioBuffer<float>& buffer) noexcept
{
    return up (channelsOf (buffer));
}

void Oversampler::down (juce::AudioBuffer<float>& buffer) noexcept
{
    auto block = channelsOf (buffer);
    down (block);
}
} // namespace tolvar::dsp
