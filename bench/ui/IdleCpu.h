#pragma once

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <ctime>

namespace tolvar::bench
{
// The message thread's CPU over wall time while the loop runs for three seconds per iteration,
// reported as "core_share_percent".
inline void measureIdleMessageThread (benchmark::State& state)
{
    const auto cpuSeconds = [] {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    };
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    double share = 0.0;
    for (auto _ : state)
    {
        const auto cpu0 = cpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (3000);
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wall0).count();
        share = (cpuSeconds() - cpu0) / wall;
        state.SetIterationTime (wall);
    }
    state.counters["core_share_percent"] = share * 100.0;
}
} // namespace tolvar::bench
