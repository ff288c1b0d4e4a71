#pragma once

#include "support/ProcessorDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>

// What the whole-chain benchmarks share: every master stage on, and timing the processor on one
// block of noise against the real-time budget.
namespace tolvar::bench
{
inline void switchOnMasterStages (test::ProcessorDriver& driver)
{
    for (const auto& id : driver.idsMatching ([] (const juce::String& id) { return id.startsWith ("master.") && id.endsWith (".on"); }))
        driver.set (id, 1.0f);
}

// Processes the same block of noise per iteration and reports "realtime_share": the time per block
// over the block's duration.
inline void timeProcessorBlocks (benchmark::State& state, test::ProcessorDriver& driver, int blockSize, double sampleRate)
{
    juce::Random random (9);
    driver.fillNoise (blockSize, random);
    juce::AudioBuffer<float> input;
    input.makeCopyOf (driver.buffer);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int c = 0; c < input.getNumChannels(); ++c)
            driver.buffer.copyFrom (c, 0, input, c, 0, blockSize);
        driver.process();
        benchmark::DoNotOptimize (driver.buffer.getReadPointer (0));
    }
    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    state.counters["realtime_share"] = elapsed / ((double) state.iterations() * blockSize / sampleRate);
}
} // namespace tolvar::bench
