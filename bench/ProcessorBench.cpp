#include "PluginProcessor.h"
#include "PresetManager.h"
#include "RealtimeShare.h"

#include <BinaryData.h>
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

// The part of construction that reads the factory archive: every entry parsed into a tree.
static void factoryArchiveRead (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto presets = tolvar::PresetManager::readArchive (BinaryData::TolvarFactoryPresets_zip,
                                                           static_cast<size_t> (BinaryData::TolvarFactoryPresets_zipSize));
        benchmark::DoNotOptimize (presets.data());
    }
}
BENCHMARK (factoryArchiveRead)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);

namespace
{
// One 128-sample stereo block at 48 kHz through a prepared processor, its parameters set first.
void processBlocks (benchmark::State& state, const std::vector<std::pair<const char*, float>>& settings)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tolvar::TolvarAudioProcessor processor;
    for (const auto& [id, value] : settings)
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    processor.prepareToPlay (48000.0, 128);

    tolvar::bench::timeProcessorBlocks (state, processor, 128, 48000.0);
}
} // namespace

static void processBlockDefaultState (benchmark::State& state)
{
    processBlocks (state, {});
}
BENCHMARK (processBlockDefaultState)->Unit (benchmark::kMicrosecond)->Repetitions (5)->ReportAggregatesOnly (true);

// Nothing in any slot and the master stages off: the floor every idle instance costs a host.
static void processBlockEmptyChain (benchmark::State& state)
{
    processBlocks (state, { { "slot.0.type", 0.0f } });
}
BENCHMARK (processBlockEmptyChain)->Unit (benchmark::kMicrosecond)->Repetitions (5)->ReportAggregatesOnly (true);

static void processBlockAllMasterStages (benchmark::State& state)
{
    processBlocks (state, { { "master.drive.on", 1.0f }, { "master.comp.on", 1.0f }, { "master.bass.on", 1.0f },
                            { "master.mix", 70.0f }, { "master.recycle", 20.0f }, { "output_gain", -3.0f } });
}
BENCHMARK (processBlockAllMasterStages)->Unit (benchmark::kMicrosecond)->Repetitions (5)->ReportAggregatesOnly (true);
