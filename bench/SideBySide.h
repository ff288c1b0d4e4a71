#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tolvar::bench
{
// One block through one side, kept out of line so that an instruction count can be taken of each
// side alone: in `callgrind_annotate --inclusive=yes`, runSide<...{lambda...#1}> is ours (the first
// processor given to sideBySide) and the other instance the counterpart, each call one block.
template <typename Process>
[[gnu::noinline]] void runSide (Process& process, juce::AudioBuffer<float>& buffer)
{
    process (buffer);
}

// Times two processors of the same block, ours and a counterpart, taking turns in batches so both
// see the same machine load, each on a fresh copy of the same input with denormals off as on the
// audio thread. Reports the median µs per block of each ("ours_us", "juce_us"), their ratio
// ("ratio", below 1 means ours is faster) and ours as a share of the block's duration
// ("ours_share", "juce_share").
template <typename Ours, typename Theirs>
void sideBySide (benchmark::State& state, const juce::AudioBuffer<float>& input, double sampleRate, Ours&& ours,
                 Theirs&& theirs)
{
    constexpr int batch = 8;
    juce::AudioBuffer<float> buffer (input.getNumChannels(), input.getNumSamples());
    const juce::ScopedNoDenormals noDenormals;
    std::vector<double> oursTimes, theirTimes;
    oursTimes.reserve (1 << 16);
    theirTimes.reserve (1 << 16);

    const auto timeBatch = [&] (auto& process, std::vector<double>& times) {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < batch; ++b)
        {
            buffer.makeCopyOf (input, true);
            runSide (process, buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        times.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count() / batch);
    };

    bool oursFirst = true;
    for (auto _ : state)
    {
        if (oursFirst)
        {
            timeBatch (ours, oursTimes);
            timeBatch (theirs, theirTimes);
        }
        else
        {
            timeBatch (theirs, theirTimes);
            timeBatch (ours, oursTimes);
        }
        oursFirst = ! oursFirst;
    }

    const auto median = [] (std::vector<double>& v) {
        if (v.empty())
            return 0.0;
        std::nth_element (v.begin(), v.begin() + static_cast<std::ptrdiff_t> (v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double oursUs = median (oursTimes), theirUs = median (theirTimes);
    const double blockUs = 1.0e6 * input.getNumSamples() / sampleRate;
    state.counters["ours_us"] = oursUs;
    state.counters["juce_us"] = theirUs;
    state.counters["ratio"] = theirUs > 0.0 ? oursUs / theirUs : 0.0;
    state.counters["ours_share"] = oursUs / blockUs;
    state.counters["juce_share"] = theirUs / blockUs;
}
} // namespace tolvar::bench
