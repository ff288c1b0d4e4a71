#pragma once

#include "ui/SharedPoll.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

namespace tolvar::bench
{
// How often the calling thread has gone to sleep, from the kernel's count.
inline double voluntarySwitches()
{
    std::ifstream status ("/proc/thread-self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
            return std::stod (line.substr (line.find (':') + 1));
    return 0.0;
}

// The idle stretch on its own, for counting instructions without timing noise:
// valgrind --tool=callgrind --separate-threads=yes --toggle-collect='tolvar::bench::runIdleLoop*' ...
[[gnu::noinline]] inline void runIdleLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The message thread's CPU over wall time while the loop runs for three seconds per iteration,
// reported as "core_share_percent", and the kernel's count of its sleeps a second as
// "sleeps_per_second" (a wake-up is one or more, depending on how its locks meet the timer
// thread's). "on_display_frames" is 1 when the editor's timers ride on its window's frames.
inline void measureIdleMessageThread (benchmark::State& state)
{
    const auto cpuSeconds = [] {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    };
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    double share = 0.0, wakes = 0.0;
    for (auto _ : state)
    {
        const auto cpu0 = cpuSeconds();
        const auto switches0 = voluntarySwitches();
        const auto wall0 = std::chrono::steady_clock::now();
        runIdleLoop (3000);
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wall0).count();
        share = (cpuSeconds() - cpu0) / wall;
        wakes = (voluntarySwitches() - switches0) / wall;
        state.SetIterationTime (wall);
    }
    state.counters["core_share_percent"] = share * 100.0;
    state.counters["sleeps_per_second"] = wakes;
    state.counters["on_display_frames"] = ui::SharedTimer::isOnDisplayFrames() ? 1.0 : 0.0;
}
} // namespace tolvar::bench
