// The built VST3 timed as a host meets it, through JUCE's own hosting, side by side with JUCE doing
// the same work on the same XML: the floor the state format sets.
#include "plugin/ComponentState.h"
#include "plugin/PluginHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using tolvar::test::loadVst3;
using tolvar::test::prepareStereo;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

void setByName (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            p->setValueNotifyingHost (normalised);
}

// Parameter changes reach the plug-in with the next process calls and its message loop.
void settle (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 8; ++i)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

std::unique_ptr<juce::AudioPluginInstance> loaded()
{
    juce::String error;
    auto plugin = loadVst3 (sampleRate, blockSize, error);
    if (plugin != nullptr)
        prepareStereo (*plugin, sampleRate, blockSize);
    return plugin;
}

void timeBlocks (benchmark::State& state, juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    tolvar::test::fillNoise (buffer, 2, random);
    const juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        plugin.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    state.counters["realtime_share"] = elapsed / ((double) state.iterations() * blockSize / sampleRate);
}

// Every host parameter away from its default, except the program change (which loads a preset)
// and the host's bypass.
struct BusyState
{
    std::unique_ptr<juce::AudioPluginInstance> plugin = loaded();
    juce::MemoryBlock chunk;         // what JUCE's hosting stores
    juce::MemoryBlock componentChunk;   // what a VST3 host stores: the component's own bytes
    std::unique_ptr<juce::XmlElement> xml;   // the plug-in's own document inside it
    juce::MemoryBlock xmlBinary;     // that document as JUCE stores XML in binary

    BusyState()
    {
        if (plugin == nullptr)
            return;
        juce::Random random (3);
        for (auto* p : plugin->getParameters())
            if (const auto name = p->getName (64); name != "Program" && name != "Bypass")
                p->setValueNotifyingHost (random.nextFloat());
        settle (*plugin);
        plugin->getStateInformation (chunk);
        // JUCE's host keeps the component's state as base-64 inside its own document.
        if (auto outer = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
            if (auto* component = outer->getChildByName ("IComponent"))
            {
                juce::MemoryBlock inner;
                inner.fromBase64Encoding (component->getAllSubText());
                xml = juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int) inner.getSize());
            }
        if (xml != nullptr)
            juce::AudioProcessor::copyXmlToBinary (*xml, xmlBinary);
        const tolvar::bench::ComponentState component (*plugin);
        component.save (componentChunk);
    }

    static BusyState& get()
    {
        static BusyState busy;
        return busy;
    }
};

void vst3ProcessBlockDefaultState (benchmark::State& state)
{
    auto plugin = loaded();
    if (plugin == nullptr)
        return state.SkipWithError ("the VST3 did not load");
    settle (*plugin);
    timeBlocks (state, *plugin);
}
BENCHMARK (vst3ProcessBlockDefaultState)->Unit (benchmark::kMicrosecond);

void vst3ProcessBlockEmptyChain (benchmark::State& state)
{
    auto plugin = loaded();
    if (plugin == nullptr)
        return state.SkipWithError ("the VST3 did not load");
    setByName (*plugin, "Slot 1 Type", 0.0f);
    settle (*plugin);
    timeBlocks (state, *plugin);
}
BENCHMARK (vst3ProcessBlockEmptyChain)->Unit (benchmark::kMicrosecond);

void vst3SaveEveryParameterMoved (benchmark::State& state)
{
    auto& busy = BusyState::get();
    if (busy.plugin == nullptr || busy.xml == nullptr)
        return state.SkipWithError ("no busy state");
    for (auto _ : state)
    {
        juce::MemoryBlock block;
        busy.plugin->getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
    state.counters["bytes"] = (double) busy.chunk.getSize();
}
BENCHMARK (vst3SaveEveryParameterMoved)->Unit (benchmark::kMillisecond);

void juceWritesTheVst3sXml (benchmark::State& state)
{
    auto& busy = BusyState::get();
    if (busy.xml == nullptr)
        return state.SkipWithError ("no busy state");
    for (auto _ : state)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*busy.xml, block);
        benchmark::DoNotOptimize (block.getData());
    }
    state.counters["bytes"] = (double) busy.xmlBinary.getSize();
}
BENCHMARK (juceWritesTheVst3sXml)->Unit (benchmark::kMillisecond);

void vst3LoadEveryParameterMoved (benchmark::State& state)
{
    auto& busy = BusyState::get();
    if (busy.plugin == nullptr || busy.xml == nullptr)
        return state.SkipWithError ("no busy state");
    for (auto _ : state)
        busy.plugin->setStateInformation (busy.chunk.getData(), (int) busy.chunk.getSize());
}
BENCHMARK (vst3LoadEveryParameterMoved)->Unit (benchmark::kMillisecond);

void juceParsesTheVst3sXml (benchmark::State& state)
{
    auto& busy = BusyState::get();
    if (busy.xml == nullptr)
        return state.SkipWithError ("no busy state");
    for (auto _ : state)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (busy.xmlBinary.getData(), (int) busy.xmlBinary.getSize());
        benchmark::DoNotOptimize (xml.get());
    }
}
BENCHMARK (juceParsesTheVst3sXml)->Unit (benchmark::kMillisecond);

// The pair above goes through JUCE's hosting, which wraps the component's bytes in base-64 inside
// a document of its own and writes or parses that too; a VST3 host keeps the bytes as they come.
// These two are the plug-in's part alone, the one to hold against JUCE's write and parse.
void vst3ComponentSaveEveryParameterMoved (benchmark::State& state)
{
    auto& busy = BusyState::get();
    if (busy.plugin == nullptr || busy.componentChunk.isEmpty())
        return state.SkipWithError ("no busy state");
    const tolvar::bench::ComponentState component (*busy.plugin);
    for (auto _ : state)
    {
        juce::MemoryBlock block;
        if (! component.save (block))
            return state.SkipWithError ("the component wrote no state");
        benchmark::DoNotOptimize (block.getData());
    }
    state.counters["bytes"] = (double) busy.componentChunk.getSize();
}
BENCHMARK (vst3ComponentSaveEveryParameterMoved)->Unit (benchmark::kMillisecond);

void vst3ComponentLoadEveryParameterMoved (benchmark::State& state)
{
    auto& busy = BusyState::get();
    if (busy.plugin == nullptr || busy.componentChunk.isEmpty())
        return state.SkipWithError ("no busy state");
    const tolvar::bench::ComponentState component (*busy.plugin);
    for (auto _ : state)
        if (! component.load (busy.componentChunk))
            return state.SkipWithError ("the component refused its own state");
}
BENCHMARK (vst3ComponentLoadEveryParameterMoved)->Unit (benchmark::kMillisecond);

// A host stepping through programs while audio plays on a thread of its own: the time of each
// setCurrentProgram on the host's message thread, whose loop runs between the changes as a host's
// does. The counters give the median and the slowest change in milliseconds.
void vst3HostProgramChangeWhileAudioPlays (benchmark::State& state)
{
    auto plugin = loaded();
    if (plugin == nullptr)
        return state.SkipWithError ("the VST3 did not load");
    settle (*plugin);
    std::atomic<bool> playing { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (2);
        while (playing)
        {
            tolvar::test::fillNoise (buffer, 2, random);
            plugin->processBlock (buffer, midi);
            midi.clear();
            std::this_thread::sleep_for (std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate)));
        }
    });
    juce::Random random (7);
    std::vector<double> times;
    for (auto _ : state)
    {
        const int program = random.nextInt (plugin->getNumPrograms());
        const auto start = std::chrono::steady_clock::now();
        plugin->setCurrentProgram (program);
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (elapsed);
        times.push_back (elapsed * 1000.0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
    }
    playing = false;
    audio.join();
    std::sort (times.begin(), times.end());
    if (! times.empty())
    {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["slowest_ms"] = times.back();
    }
}
BENCHMARK (vst3HostProgramChangeWhileAudioPlays)->UseManualTime()->Iterations (200)->Unit (benchmark::kMillisecond);
} // namespace

// Hosting a VST3 on Linux needs JUCE's message manager on this thread. User data stays out of
// the real folder.
int main (int argc, char** argv)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tolvar-plugin-bench");
    folder.createDirectory();
    ::setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The busy instance goes while the message manager still exists.
    BusyState::get().plugin.reset();
    return 0;
}
