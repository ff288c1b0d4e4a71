#include "PluginProcessor.h"
#include "support/RandomParameters.h"

#include <benchmark/benchmark.h>

namespace
{
// A message manager for the parameter trees' timers, and user data away from the real folder.
// Never shut down: the processors of other benchmarks may outlive any order of static destruction.
void environment()
{
    static const bool done = []
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tolvar-bench");
        folder.createDirectory();
        ::setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
        new juce::ScopedJuceInitialiser_GUI();
        return true;
    }();
    (void) done;
}

// Every slot in use, every parameter away from its default, and four snapshots.
void makeBusy (tolvar::TolvarAudioProcessor& processor, juce::int64 seed = 3)
{
    juce::Random random (seed);
    tolvar::test::randomiseParameters (processor, random);
    processor.snapshots.items.assign (4, { processor.getFullState(), -1 });
}
} // namespace

static void getStateInformation (benchmark::State& state)
{
    environment();
    tolvar::TolvarAudioProcessor processor;
    makeBusy (processor);
    for (auto _ : state)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}
BENCHMARK (getStateInformation)->Unit (benchmark::kMillisecond);

static void setStateInformation (benchmark::State& state)
{
    environment();
    tolvar::TolvarAudioProcessor processor;
    makeBusy (processor);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    for (auto _ : state)
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    state.counters["bytes"] = static_cast<double> (block.getSize());
}
BENCHMARK (setStateInformation)->Unit (benchmark::kMillisecond);

// Two busy sessions in turn, so that every load changes every value.
static void setStateInformationChangingEveryValue (benchmark::State& state)
{
    environment();
    tolvar::TolvarAudioProcessor processor;
    juce::MemoryBlock blocks[2];
    for (int i = 0; i < 2; ++i)
    {
        makeBusy (processor, 3 + i);
        processor.getStateInformation (blocks[i]);
    }
    size_t turn = 0;
    for (auto _ : state)
    {
        const auto& block = blocks[turn++ % 2];
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }
}
BENCHMARK (setStateInformationChangingEveryValue)->Unit (benchmark::kMillisecond);

// The floor of the format: JUCE writing and parsing the same document, with nothing of ours around.
// The session a busy processor writes.
static juce::MemoryBlock busySession()
{
    environment();
    tolvar::TolvarAudioProcessor processor;
    makeBusy (processor);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

static void juceWritesTheSameXml (benchmark::State& state)
{
    const auto block = busySession();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    for (auto _ : state)
    {
        juce::MemoryBlock written;
        juce::AudioProcessor::copyXmlToBinary (*xml, written);
        benchmark::DoNotOptimize (written.getData());
    }
}
BENCHMARK (juceWritesTheSameXml)->Unit (benchmark::kMillisecond);

static void juceParsesTheSameXml (benchmark::State& state)
{
    const auto block = busySession();
    for (auto _ : state)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
        benchmark::DoNotOptimize (xml.get());
    }
}
BENCHMARK (juceParsesTheSameXml)->Unit (benchmark::kMillisecond);
