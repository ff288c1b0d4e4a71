#include "ProcessorChain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

// The worst case a session can ask for: all nine slots holding the heaviest registered effect types,
// every master stage on, at 48 kHz in 128-sample blocks. "realtime_share" is the block time over
// the block's duration (2.67 ms): above 1 the processor cannot keep up on this machine.
namespace
{
using tolvar::test::ProcessorDriver;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

void fill (ProcessorDriver& driver)
{
    juce::Random random (9);
    driver.fillNoise (blockSize, random);
}

// Seconds per block of one type alone in slot 0 with its default settings.
double costOf (ProcessorDriver& driver, int type)
{
    for (int n = 0; n < tolvar::pid::numSlots; ++n)
        driver.set (tolvar::pid::slotTypeID (n), n == 0 ? (float) type : 0.0f);
    driver.settle();
    driver.prepare (sampleRate, blockSize);
    for (int b = 0; b < 20; ++b)
    {
        fill (driver);
        driver.process();
    }
    const auto start = std::chrono::steady_clock::now();
    constexpr int blocks = 100;
    for (int b = 0; b < blocks; ++b)
    {
        fill (driver);
        driver.process();
    }
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / blocks;
}

void fullChainWorstCase (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ProcessorDriver driver;
    auto types = ProcessorDriver::registeredTypes();
    if (types.empty())
    {
        state.SkipWithError ("no effect types registered");
        return;
    }

    std::vector<std::pair<double, int>> costs;
    for (const auto type : types)
        costs.emplace_back (costOf (driver, type), type);
    std::sort (costs.rbegin(), costs.rend());

    std::string chain;
    for (int n = 0; n < tolvar::pid::numSlots; ++n)
    {
        const auto type = costs[(size_t) n % costs.size()].second;
        driver.set (tolvar::pid::slotTypeID (n), (float) type);
        driver.set (tolvar::pid::slotEnabledID (n), 1.0f);
        chain += (n > 0 ? ", " : "") + ProcessorDriver::typeName (type);
    }
    tolvar::bench::switchOnMasterStages (driver);
    driver.settle();
    driver.prepare (sampleRate, blockSize);
    state.SetLabel (chain);

    tolvar::bench::timeProcessorBlocks (state, driver, blockSize, sampleRate);
}
BENCHMARK (fullChainWorstCase)->Unit (benchmark::kMicrosecond)->UseRealTime();
} // namespace
