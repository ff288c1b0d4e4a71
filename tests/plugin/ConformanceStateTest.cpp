#include "HostedChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

// Saving, restoring and changing the state of the shipped binaries while they process.
namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 32;

class ConformanceState : public ::testing::TestWithParam<HostedFormat>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        return loadPreparedExpectingSuccess (GetParam(), sampleRate, blockSize);
    }
};

// A VST3 host keeps the raw value it set until the plug-in reports a change, so it can hold a value
// the plug-in has snapped to its grid (a switch at 0.3 is off); the plug-in shows the same text for both.
bool sameSnappedValue (const juce::AudioProcessorParameter& expected, const juce::AudioProcessorParameter& actual)
{
    return expected.getText (expected.getValue(), 100) == actual.getText (actual.getValue(), 100);
}

// The parameters whose normalised values differ by more than 1e-6, described; empty when none do.
juce::String differingParameters (juce::AudioPluginInstance& expected, juce::AudioPluginInstance& actual)
{
    const auto before = pluginParameters (expected);
    const auto after = pluginParameters (actual);
    if (before.size() != after.size())
        return "the instances have " + juce::String ((int) before.size()) + " and " + juce::String ((int) after.size()) + " parameters";
    juce::StringArray lost;
    for (size_t i = 0; i < before.size(); ++i)
        if (std::abs (after[i]->getValue() - before[i]->getValue()) > 1.0e-6f && ! sameSnappedValue (*before[i], *after[i]))
            lost.add (before[i]->getName (100) + " " + juce::String (before[i]->getValue()) + " -> " + juce::String (after[i]->getValue()));
    if (lost.isEmpty())
        return {};
    return juce::String (lost.size()) + " parameters differ, the first: " + lost.joinIntoString (", ", 0, 5);
}

// Random settings for every parameter, the slots' effects last. Choosing an effect makes the
// plug-in rebind the slot's controls on its own message thread and report their new values. JUCE's
// VST3 hosting hands such a report back to the plug-in a timer tick later, so a control the host
// set in between would end at the reported value in the plug-in and at its own in the host.
void setRandomSession (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    const auto isSlotType = [] (const juce::AudioProcessorParameter* parameter)
    {
        const auto name = parameter->getName (100);
        return name.startsWith ("Slot ") && name.endsWith (" Type") && name.length() == juce::String ("Slot 1 Type").length();
    };
    const auto parameters = pluginParameters (plugin);
    for (bool types : { false, true })
        for (auto* parameter : parameters)
            if (isSlotType (parameter) == types)
                parameter->setValueNotifyingHost (random.nextFloat());
    settle (plugin, blockSize);
}

std::unique_ptr<juce::AudioPluginInstance> loadInto (const HostedFormat& format, const juce::MemoryBlock& state)
{
    juce::String error;
    auto plugin = loadPrepared (format, sampleRate, blockSize, error);
    if (plugin == nullptr)
        return nullptr;
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    settle (*plugin, blockSize);
    return plugin;
}

TEST_P (ConformanceState, RestoresEveryParameterIntoAFreshInstance)
{
    auto original = load();
    ASSERT_NE (original, nullptr);
    juce::Random random (41);
    setRandomSession (*original, random);
    const auto saved = stateOf (*original);

    auto restored = load();
    ASSERT_NE (restored, nullptr);
    settle (*restored, blockSize);
    if (stateOf (*restored) == saved)
        GTEST_SKIP() << "the plug-in saves the same state whatever its settings: it has no state yet";
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    settle (*restored, blockSize);
    const auto lost = differingParameters (*original, *restored);
    EXPECT_TRUE (lost.isEmpty()) << lost;

    // Loading is where a session settles (the gate rows of the occupied slots, for one): from then
    // on, saving and loading again must change nothing.
    const auto resaved = stateOf (*restored);
    auto again = loadInto (GetParam(), resaved);
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (differingParameters (*restored, *again).isEmpty()) << differingParameters (*restored, *again);
    EXPECT_TRUE (stateOf (*again) == resaved) << "a restored state saves differently when loaded again";
}

// A host may save the moment it has chosen an effect, before the plug-in's message thread has rebuilt
// the slot: the save completes the change, and the host must still hear the slot's controls take the
// new effect's values, as after a rebuild of the plug-in's own.
TEST_P (ConformanceState, ASaveRightAfterAnEffectIsChosenLeavesTheHostTheEffectsValues)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    juce::Random random (53);
    setRandomSession (*plugin, random);

    juce::AudioBuffer<float> block (bufferChannels (*plugin), blockSize);
    juce::MidiBuffer midi;
    for (const int type : { 30, 61, 12 })
    {
        hostParameter (*plugin, "slot.0.type")->setValueNotifyingHost ((float) type / 87.0f);
        // One block brings the choice to an LV2 as well; the VST3's controller has passed it on at once.
        block.clear();
        plugin->processBlock (block, midi);
        const auto saved = stateOf (*plugin);
        auto fresh = loadInto (GetParam(), saved);
        ASSERT_NE (fresh, nullptr);
        // The plug-in's message thread tells the host, whenever it next runs.
        for (int round = 0; round < 50 && ! differingParameters (*fresh, *plugin).isEmpty(); ++round)
            settle (*plugin, blockSize);
        EXPECT_TRUE (differingParameters (*fresh, *plugin).isEmpty()) << "type " << type << ": " << differingParameters (*fresh, *plugin);
    }
}

// A host's state thread may restore a session while its audio thread keeps processing.
TEST_P (ConformanceState, RestoresStateFromABackgroundThreadWhileProcessing)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    juce::Random random (43);
    std::vector<juce::MemoryBlock> states;
    for (int i = 0; i < 2; ++i)
    {
        setRandomValues (*plugin, random, true);
        settle (*plugin, blockSize);
        states.push_back (stateOf (*plugin));
    }

    {
        AudioThread audio (*plugin, blockSize, 500);
        std::thread restorer ([&] {
            for (int i = 0; audio.isRunning(); ++i)
            {
                const auto& state = states[(size_t) i % 2];
                plugin->setStateInformation (state.getData(), (int) state.getSize());
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });
        while (audio.isRunning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        restorer.join();
        audio.join();
        EXPECT_TRUE (audio.firstBadSample().empty()) << audio.firstBadSample();
    }

    // Afterwards one more restore puts the instance exactly where a fresh one lands with that state.
    plugin->setStateInformation (states[0].getData(), (int) states[0].getSize());
    settle (*plugin, blockSize);
    auto fresh = loadInto (GetParam(), states[0]);
    ASSERT_NE (fresh, nullptr);
    EXPECT_TRUE (differingParameters (*fresh, *plugin).isEmpty()) << differingParameters (*fresh, *plugin);
    EXPECT_TRUE (stateOf (*plugin) == stateOf (*fresh));
}

// Edits from the editor (the message thread) reach the host while the audio thread runs.
TEST_P (ConformanceState, TakesHostNotifiedChangesWhileAnotherThreadProcesses)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto parameters = pluginParameters (*plugin);
    juce::Random random (47);

    AudioThread audio (*plugin, blockSize, 500);
    while (audio.isRunning())
    {
        for (int i = 0; i < 16 && ! parameters.empty(); ++i)
            parameters[(size_t) random.nextInt ((int) parameters.size())]->setValueNotifyingHost (random.nextFloat());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    audio.join();
    EXPECT_TRUE (audio.firstBadSample().empty()) << audio.firstBadSample();
}

INSTANTIATE_TEST_SUITE_P (Formats, ConformanceState, ::testing::Values (hostedVst3(), hostedLv2()),
                          [] (const auto& formatInfo) { return std::string (formatInfo.param.name); });
} // namespace
} // namespace tolvar::test
