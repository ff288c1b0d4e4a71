#pragma once

#include "ui/SharedPoll.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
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

inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

// The idle stretch on its own, for counting instructions without timing noise:
// valgrind --tool=callgrind --separate-threads=yes --toggle-collect='tolvar::bench::runIdleLoop*' ...
[[gnu::noinline]] inline void runIdleLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The message thread's CPU over wall time while the loop runs for three seconds per iteration,
// reported as "core_share_percent", and the kernel's count of its sleeps a second as
// "sleeps_per_second". JUCE's runDispatchLoopUntil sleeps a millisecond whenever nothing is due, so
// this loop wakes about a thousand times a second where the application's own loop waits: read
// these against the plain window of the same run, or measure a scene with --idle_scene.
// "on_display_frames" is 1 when the editor's timers ride on its window's frames.
inline void measureIdleMessageThread (benchmark::State& state)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    double share = 0.0, wakes = 0.0;
    for (auto _ : state)
    {
        const auto cpu0 = threadCpuSeconds();
        const auto switches0 = voluntarySwitches();
        const auto wall0 = std::chrono::steady_clock::now();
        runIdleLoop (3000);
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wall0).count();
        share = (threadCpuSeconds() - cpu0) / wall;
        wakes = (voluntarySwitches() - switches0) / wall;
        state.SetIterationTime (wall);
    }
    state.counters["core_share_percent"] = share * 100.0;
    state.counters["sleeps_per_second"] = wakes;
    state.counters["on_display_frames"] = ui::SharedTimer::isOnDisplayFrames() ? 1.0 : 0.0;
}

// A view held open while the message thread idles: what a maker returns lives for the measurement.
using IdleScene = std::shared_ptr<void>;
using SceneMaker = std::function<IdleScene()>;

inline std::map<std::string, SceneMaker>& idleScenes()
{
    static std::map<std::string, SceneMaker> scenes;
    return scenes;
}

// Names a scene for `tolvar_editor_bench --idle_scene=<name>`, which measures it in the
// application's own message loop (IdleSceneRun).
inline bool addIdleScene (const std::string& name, SceneMaker make)
{
    idleScenes()[name] = std::move (make);
    return true;
}

// One scene in the running application: half a second to settle, then the message thread's CPU
// over the given seconds, printed, and the process ends.
class IdleSceneRun : private juce::Timer
{
public:
    IdleSceneRun (const std::string& sceneName, double measuredSeconds)
        : name (sceneName), seconds (measuredSeconds), scene (idleScenes().at (sceneName)())
    {
        startTimer (500);
    }

private:
    void timerCallback() override
    {
        const auto now = std::chrono::steady_clock::now();
        if (! started)
        {
            started = true;
            cpu0 = threadCpuSeconds();
            switches0 = voluntarySwitches();
            wall0 = now;
            startTimer ((int) (seconds * 1000.0));
            return;
        }
        const auto wall = std::chrono::duration<double> (now - wall0).count();
        std::printf ("%-28s message thread %.2f %% of a core, %.0f sleeps a second, over %.0f s\n", name.c_str(),
                     100.0 * (threadCpuSeconds() - cpu0) / wall, (voluntarySwitches() - switches0) / wall, wall);
        std::fflush (stdout);
        std::_Exit (0);
    }

    std::string name;
    double seconds;
    IdleScene scene;
    bool started = false;
    double cpu0 = 0.0, switches0 = 0.0;
    std::chrono::steady_clock::time_point wall0;
};
} // namespace tolvar::bench
