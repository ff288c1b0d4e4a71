// Host program changes and the user preset library: what a program change costs in time and in
// memory kept, and what user presets cost an instance before any of them is loaded.

#include "PluginProcessor.h"
#include "support/RandomParameters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <malloc.h>

namespace
{
constexpr int programChanges = 500;
constexpr double programChangeBudgetMs = 5.0;
constexpr int userPresetCount = 500;

// Bytes the allocator hands out now, and the process's resident set: the first is what the
// program holds, the second what a host's memory meter shows (freed memory may stay resident).
double heapMB() { return static_cast<double> (mallinfo2().uordblks) / (1024.0 * 1024.0); }

double residentMB()
{
    long pages = 0, resident = 0;
    if (auto* file = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (file);
    }
    return static_cast<double> (resident) * static_cast<double> (::sysconf (_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

// The user's data folder of one benchmark, holding `count` user presets, each a full state with
// every parameter away from its default: what the save dialog writes.
juce::File userData (int count)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("tolvar-bench-users-" + juce::String (count));
    ::setenv ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8(), 1);
    const auto folder = root.getChildFile ("Tolvar9").getChildFile ("Presets");
    if (folder.findChildFiles (juce::File::findFiles, true, "*.tolvar").size() == count)
        return folder;

    folder.deleteRecursively();
    folder.createDirectory();
    if (count > 0)
    {
        tolvar::TolvarAudioProcessor processor;
        juce::Random random (7);
        tolvar::test::randomiseParameters (processor, random);
        const auto state = processor.getFullState();
        for (int i = 0; i < count; ++i)
            tolvar::PresetManager::writePresetFile (folder.getChildFile ("User " + juce::String (i) + ".tolvar"),
                                                    "User " + juce::String (i), i % 2 == 0 ? "Bass" : "Keys", state);
    }
    return folder;
}

// One run of program changes on a fresh, prepared instance: the time of each change, and memory
// after them beside memory before.
struct ProgramChangeRun
{
    ProgramChangeRun()
    {
        processor->prepareToPlay (48000.0, 512);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        heapStart = heapMB();
        residentStart = residentMB();
        times.reserve (programChanges);
    }

    // The factory presets in a stride through the list, so that one change follows another of a
    // different category, as a validator or a host's program list steps through them.
    void change (int i)
    {
        const auto start = std::chrono::steady_clock::now();
        processor->setCurrentProgram ((i * 97) % processor->getNumPrograms());
        times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }

    void report (benchmark::State& state)
    {
        const auto mid = median (times);
        state.counters["median_ms"] = mid;
        state.counters["max_ms"] = times.empty() ? 0.0 : *std::max_element (times.begin(), times.end());
        state.counters["budget_share"] = mid / programChangeBudgetMs;
        state.counters["heap_growth_MB"] = heapMB() - heapStart;
        state.counters["resident_growth_MB"] = residentMB() - residentStart;
        // What the undo history holds of it: the rest is what the loads left elsewhere.
        const auto beforeClearing = heapMB();
        state.counters["undo_steps"] = processor->undoManager.getUndoDescriptions().size();
        processor->undoManager.clearUndoHistory();
        state.counters["undo_MB"] = beforeClearing - heapMB();
    }

    std::unique_ptr<tolvar::TolvarAudioProcessor> processor = std::make_unique<tolvar::TolvarAudioProcessor>();
    double heapStart = 0.0, residentStart = 0.0;
    std::vector<double> times;
};

// Fresh runs timed as a whole; makeChanges (run) makes the 500 changes.
template <typename MakeChanges>
void timeRuns (benchmark::State& state, MakeChanges&& makeChanges)
{
    juce::ScopedJuceInitialiser_GUI juce;
    userData (0);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto run = std::make_unique<ProgramChangeRun>();
        state.ResumeTiming();
        makeChanges (*run);
        state.PauseTiming();
        run->report (state);
        run.reset();
        state.ResumeTiming();
    }
}
} // namespace

// 500 program changes on the message thread, as a host's program list makes them. The budget is
// 5 ms for the median change, and memory after the 500 within 50 MB of what it was before.
static void programChangesOnTheMessageThread (benchmark::State& state)
{
    timeRuns (state, [] (ProgramChangeRun& run) {
        for (int i = 0; i < programChanges; ++i)
            run.change (i);
    });
}
BENCHMARK (programChangesOnTheMessageThread)->Unit (benchmark::kMillisecond)->Iterations (1)->Repetitions (3);

// The same from a host thread while the message thread runs its loop, as a validator does: each
// change waits for the message thread to let it in.
static void programChangesFromAHostThread (benchmark::State& state)
{
    timeRuns (state, [] (ProgramChangeRun& run) {
        std::atomic<bool> done { false };
        std::thread host ([&] {
            for (int i = 0; i < programChanges; ++i)
                run.change (i);
            done = true;
        });
        while (! done)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        host.join();
    });
}
BENCHMARK (programChangesFromAHostThread)->Unit (benchmark::kMillisecond)->Iterations (1)->Repetitions (3);

// Construction with no user presets and with 500 full-state ones; the instance's memory is what
// the allocator holds for it once it is built. The two should be within 10 % of each other.
static void constructionWithUserPresets (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    userData (static_cast<int> (state.range (0)));
    { tolvar::TolvarAudioProcessor warm; } // the shared factory presets, read once per process
    std::vector<double> heldMB;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto heapStart = heapMB();
        state.ResumeTiming();
        auto processor = std::make_unique<tolvar::TolvarAudioProcessor>();
        state.PauseTiming();
        heldMB.push_back (heapMB() - heapStart);
        benchmark::DoNotOptimize (processor.get());
        processor.reset();
        state.ResumeTiming();
    }
    state.counters["instance_MB"] = median (heldMB);
}
BENCHMARK (constructionWithUserPresets)->Arg (0)->Arg (userPresetCount)->Unit (benchmark::kMillisecond)->Iterations (5)->Repetitions (3);
