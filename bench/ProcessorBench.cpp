#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

// Hosts construct an instance to scan it and again for every use; keep construction quick.
static void processorConstruction (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
    {
        auto processor = std::make_unique<tolvar::TolvarAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (processorConstruction)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
