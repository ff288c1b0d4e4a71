#pragma once

#include "effects/Effect.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>

namespace tolvar::bench
{
// Runs an effect on a fresh copy of the input per iteration, with denormals off as on the audio
// thread, calling beforeBlock (iteration) first, and reports "realtime_share": the time per block
// over the block's duration at the sample rate.
template <typename BeforeBlock>
void timeEffectBlocks (benchmark::State& state, Effect& effect, const juce::AudioBuffer<float>& input, double sampleRate,
                       BeforeBlock&& beforeBlock)
{
    juce::AudioBuffer<float> buffer (input.getNumChannels(), input.getNumSamples());
    const juce::ScopedNoDenormals noDenormals;
    long long iteration = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        beforeBlock (iteration++);
        buffer.makeCopyOf (input, true);
        effect.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    state.counters["realtime_share"] = elapsed / (static_cast<double> (state.iterations()) * input.getNumSamples() / sampleRate);
}

// Runs the same stereo block of noise through a prepared processor per iteration (the copy costs a
// few tens of nanoseconds) and reports "realtime_share" as above.
inline void timeProcessorBlocks (benchmark::State& state, juce::AudioProcessor& processor, int blockSize, double sampleRate)
{
    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (c, i, random.nextFloat() - 0.5f);
    juce::MidiBuffer midi;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        midi.clear();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    state.counters["realtime_share"] = elapsed / (static_cast<double> (state.iterations()) * blockSize / sampleRate);
}
} // namespace tolvar::bench
