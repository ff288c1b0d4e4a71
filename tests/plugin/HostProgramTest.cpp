#include "HostedChecks.h"
#include "StateDifference.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

// A host stepping through the VST3's programs while audio plays and its message loop runs, as JUCE's
// hosting does it: each change loads the program asked for, and nothing brings an earlier one back.
namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The plug-in's own state, the component state inside JUCE's host state.
std::unique_ptr<juce::XmlElement> componentState (juce::AudioPluginInstance& plugin)
{
    const auto state = stateOf (plugin);
    const auto outer = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock inner;
    inner.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int) inner.getSize());
}

// The preset the plug-in itself says it holds.
juce::String loadedPresetKey (juce::AudioPluginInstance& plugin)
{
    const auto xml = componentState (plugin);
    return xml != nullptr ? xml->getStringAttribute ("presetKey") : juce::String();
}

// Every value the host's program parameter takes, whoever sets it.
struct ProgramValues : juce::AudioProcessorParameter::Listener
{
    std::vector<float> seen;
    void parameterValueChanged (int, float value) override { seen.push_back (value); }
    void parameterGestureChanged (int, bool) override {}
};

juce::AudioProcessorParameter* hostProgramParameter (juce::AudioPluginInstance& plugin)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == "Program")
            return parameter;
    return nullptr;
}

// One block on a thread other than the host's message thread, as its audio thread plays it.
void playOneBlock (juce::AudioPluginInstance& plugin)
{
    std::thread audio ([&plugin] {
        juce::AudioBuffer<float> buffer (bufferChannels (plugin), blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
    });
    audio.join();
}

// A load allocates thousands of times on the host's message thread, where the plug-in loads what
// the host asks; the host's loop, running between changes, allocates only a few times unless it has
// the plug-in load a program once more.
struct LoadCounts
{
    std::size_t fewestInALoad = std::numeric_limits<std::size_t>::max(), betweenLoads = 0;

    void change (juce::AudioPluginInstance& plugin, int program)
    {
        const AllocationCounter allocations;
        plugin.setCurrentProgram (program);
        fewestInALoad = std::min (fewestInALoad, allocations.count());
    }

    void runLoop (int milliseconds)
    {
        const AllocationCounter allocations;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        betweenLoads += allocations.count();
    }

    bool eachChangeLoadedOnce() const noexcept { return betweenLoads < fewestInALoad / 2; }
};

int firstDifferingSample (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            if (a.getSample (c, i) != b.getSample (c, i))
                return i;
    return -1;
}

// Runs the host's message loop, whose timer hands its program parameter to the plug-in, until the
// plug-in says it holds the program, or a generous while has passed.
bool awaitProgram (juce::AudioPluginInstance& plugin, int program)
{
    const auto name = "/" + plugin.getProgramName (program);
    for (int round = 0; round < 250; ++round)
    {
        if (loadedPresetKey (plugin).endsWith (name))
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return false;
}

// A fresh instance plays the Init sound, which is no program. The host's first choice of a program
// loads it whichever program it is: the same sound, latency and values as a change to it from
// another program.
TEST (HostProgram, Vst3FirstChoiceOfAProgramLoadsItInAFreshInstance)
{
    for (const int program : { 0, 1, 40 })
    {
        auto reference = loadPreparedExpectingSuccess (hostedVst3(), sampleRate, blockSize);
        auto fresh = loadPreparedExpectingSuccess (hostedVst3(), sampleRate, blockSize);
        ASSERT_NE (reference, nullptr);
        ASSERT_NE (fresh, nullptr);
        reference->setCurrentProgram (program + 1);
        ASSERT_TRUE (awaitProgram (*reference, program + 1));
        reference->setCurrentProgram (program);
        ASSERT_TRUE (awaitProgram (*reference, program));

        // The host shows what a fresh instance plays.
        EXPECT_EQ (fresh->getProgramName (fresh->getCurrentProgram()), "Init");
        fresh->setCurrentProgram (program);
        EXPECT_TRUE (awaitProgram (*fresh, program)) << "program " << program << " left " << loadedPresetKey (*fresh);
        settle (*reference, blockSize);
        settle (*fresh, blockSize);
        EXPECT_EQ (fresh->getCurrentProgram(), program);
        EXPECT_EQ (fresh->getLatencySamples(), reference->getLatencySamples()) << "program " << program;
        // The values as the plug-in saves them: JUCE's hosting does not follow the plug-in's own changes.
        const auto values = componentState (*fresh), expected = componentState (*reference);
        ASSERT_TRUE (values != nullptr && expected != nullptr);
        EXPECT_EQ (firstDifferingParameter (*expected, *values), "") << "program " << program;

        juce::AudioBuffer<float> noise (2, 16 * blockSize);
        juce::Random random (5);
        fillNoise (noise, 2, random);
        fresh->reset();
        reference->reset();
        const auto heard = runThrough (*fresh, noise, blockSize), meant = runThrough (*reference, noise, blockSize);
        EXPECT_EQ (firstDifferingSample (heard, meant), -1) << "program " << program;
        fresh->releaseResources();
        reference->releaseResources();
    }
}

// The host changes program, plays a block, changes again and runs its loop, whose 60 Hz timer
// hands queued parameter values to the plug-in: the second program stays, loaded once.
TEST (HostProgram, Vst3AChangeAfterABlockStaysThroughTheHostsParameterTimer)
{
    auto plugin = loadPreparedExpectingSuccess (hostedVst3(), sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    ASSERT_GT (plugin->getNumPrograms(), 1000);
    auto* programParameter = hostProgramParameter (*plugin);
    ASSERT_NE (programParameter, nullptr);
    ProgramValues values;
    programParameter->addListener (&values);
    LoadCounts loads;
    for (const auto& [first, second] : { std::pair { 100, 500 }, { 7, 1200 }, { 2000, 30 } })
    {
        loads.change (*plugin, first);
        playOneBlock (*plugin);
        values.seen.clear();
        loads.change (*plugin, second);
        loads.runLoop (60);
        for (const auto value : values.seen)
            EXPECT_EQ (juce::roundToInt (value * (float) (plugin->getNumPrograms() - 1)), second) << first << " then " << second;
        EXPECT_EQ (plugin->getCurrentProgram(), second) << first << " then " << second;
        const auto key = loadedPresetKey (*plugin);
        EXPECT_TRUE (key.endsWith ("/" + plugin->getProgramName (second))) << first << " then " << second << " left " << key;
    }
    EXPECT_TRUE (loads.eachChangeLoadedOnce()) << loads.betweenLoads << " allocations between the changes, a load "
                                              << loads.fewestInALoad;
    programParameter->removeListener (&values);
    plugin->releaseResources();
}

// The host asks for a new program every few milliseconds, faster than its parameter timer, while
// audio plays, as a host stepping through programs does.
TEST (HostProgram, Vst3SteppingWhileAudioPlaysLoadsEachProgramOnceAndKeepsTheLast)
{
    auto plugin = loadPreparedExpectingSuccess (hostedVst3(), sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    const int programs = plugin->getNumPrograms();
    ASSERT_GT (programs, 1000);
    auto* programParameter = hostProgramParameter (*plugin);
    ASSERT_NE (programParameter, nullptr);
    ProgramValues values;
    programParameter->addListener (&values);

    AudioThread audio (*plugin, blockSize, 1 << 30);
    juce::Random random (17);
    LoadCounts loads;
    int program = 0;
    for (int change = 0; change < 40; ++change)
    {
        program = random.nextInt (programs);
        values.seen.clear();
        loads.change (*plugin, program);
        loads.runLoop (random.nextInt (8));
        const auto asked = (float) program / (float) (programs - 1);
        for (const auto value : values.seen)
            EXPECT_NEAR (value, asked, 0.5f / (float) programs)
                << "change " << change << " to program " << program << ": the host's program went to "
                << juce::roundToInt (value * (float) (programs - 1));
    }
    // A few rounds of the host's parameter timer after the last change.
    loads.runLoop (200);
    EXPECT_TRUE (loads.eachChangeLoadedOnce()) << loads.betweenLoads << " allocations between the changes, a load "
                                              << loads.fewestInALoad;
    EXPECT_EQ (plugin->getCurrentProgram(), program);
    const auto key = loadedPresetKey (*plugin);
    EXPECT_TRUE (key.endsWith ("/" + plugin->getProgramName (program))) << "program " << program << " left " << key;

    audio.stop();
    audio.join();
    EXPECT_EQ (audio.firstBadSample(), "");
    programParameter->removeListener (&values);
    plugin->releaseResources();
}
} // namespace
} // namespace tolvar::test
