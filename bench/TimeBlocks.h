#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace tolvar::bench
{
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
