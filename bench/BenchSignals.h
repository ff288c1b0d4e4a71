#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

namespace tolvar::bench
{
// A stereo block of uniform noise at half scale, the same for every run.
inline juce::AudioBuffer<float> noiseBlock (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, uniform (random));
    return buffer;
}

// Times process (buffer) on a fresh copy of the source per iteration, with denormals off as in the
// audio callback.
template <typename Process>
void timeBlocks (benchmark::State& state, const juce::AudioBuffer<float>& source, Process&& process)
{
    juce::AudioBuffer<float> buffer (source.getNumChannels(), source.getNumSamples());
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
} // namespace tolvar::bench
