#pragma once

#include "support/EffectRig.h"
#include "support/RegisteredTypes.h"
#include "support/TestSignals.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

// What the effects' JUCE-built counterparts share: the block they run on and the JUCE pieces.
namespace tolvar::bench::twins
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
inline const juce::dsp::ProcessSpec stereo { sampleRate, static_cast<juce::uint32> (blockSize), 2 };
inline const juce::dsp::ProcessSpec mono { sampleRate, static_cast<juce::uint32> (blockSize), 1 };

// Full-scale stereo noise, one block.
inline juce::AudioBuffer<float> input() { return test::noise (2, blockSize, 1); }

template <typename Processor>
void runJuce (Processor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    processor.process (juce::dsp::ProcessContextReplacing<float> (block));
}

using Oversampling = juce::dsp::Oversampling<float>;
using Coefficients = juce::dsp::IIR::Coefficients<float>;
using StereoIir = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, Coefficients>;

// Every sample of the buffer, raised to the oversampled rate, through shape, and back.
template <typename Shape>
void shapeUpsampled (Oversampling& oversampling, juce::AudioBuffer<float>& buffer, Shape&& shape)
{
    juce::dsp::AudioBlock<float> block (buffer);
    auto up = oversampling.processSamplesUp (block);
    for (size_t c = 0; c < up.getNumChannels(); ++c)
    {
        auto* data = up.getChannelPointer (c);
        for (size_t i = 0; i < up.getNumSamples(); ++i)
            data[i] = shape (data[i]);
    }
    oversampling.processSamplesDown (block);
}

// A registered type alone at its defaults, run as its slot runs it.
struct Alone
{
    explicit Alone (pid::EffectType type)
        : rig ([type] (auto& layout) { test::parameterAdderOf (type) (layout, pid::effectPrefix (0, type)); }),
          effect (rig.create (0, type))
    {
        effect->prepare (sampleRate, blockSize);
    }

    test::EffectRig rig;
    std::unique_ptr<Effect> effect;
};
} // namespace tolvar::bench::twins
