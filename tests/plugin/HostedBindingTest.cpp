#include "HostedChecks.h"
#include "support/OfflineAutomation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

// The slot proxies of the shipped binaries while a host bounces offline on a thread of its own, its
// message loop running and its transport stopped, and automates a slot's type: whatever the host
// hands back of what the proxies announced, and whenever, no effect takes another binding's values,
// and two bounces are the same.
namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
constexpr int crushType = 16, utilityType = 17;   // of the 87 effect types

juce::AudioProcessorParameter* slot1Control (juce::AudioPluginInstance& plugin, int control)
{
    return hostParameter (plugin, "slot.0.ctl." + juce::String (control));
}

// The saved values of one type's parameters in slot 1, by identifier.
std::map<juce::String, juce::String> savedSettings (juce::AudioPluginInstance& plugin, const char* key)
{
    std::map<juce::String, juce::String> settings;
    const auto state = ownState (plugin);
    if (state == nullptr)
        return settings;
    const auto prefix = "slot.0." + juce::String (key) + ".";
    for (auto* param : state->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id").startsWith (prefix))
            settings[param->getStringAttribute ("id")] = param->getStringAttribute ("value");
    return settings;
}

// Chooses a type for slot 1 and, the proxies bound to it, moves its first controls away from their
// defaults, as a user does before the bounce.
void setUpType (juce::AudioPluginInstance& plugin, int type, const std::vector<float>& controls)
{
    hostParameter (plugin, "slot.0.type")->setValueNotifyingHost ((float) type / 87.0f);
    settle (plugin, blockSize);
    for (size_t c = 0; c < controls.size(); ++c)
        slot1Control (plugin, (int) c)->setValueNotifyingHost (controls[c]);
    settle (plugin, blockSize);
}

struct Render
{
    juce::AudioBuffer<float> output;
    std::map<juce::String, juce::String> crushBefore, crushAfter, otherBefore, otherAfter;
};

// A fresh instance set up with both effects' settings, then a bounce on a host thread that switches
// slot 1 between the bit crusher and the other type (0: empty) every `period` blocks while the
// test's thread runs the host's message loop.
Render bounceSwitching (const HostedFormat& format, int otherType, int period)
{
    Render render;
    juce::String error;
    auto plugin = format.load (sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin == nullptr)
        return render;
    plugin->setNonRealtime (true);
    prepareStereo (*plugin, sampleRate, blockSize);
    auto* type = hostParameter (*plugin, "slot.0.type");
    EXPECT_NE (type, nullptr);
    EXPECT_NE (slot1Control (*plugin, 0), nullptr);
    if (type == nullptr || slot1Control (*plugin, 0) == nullptr)
        return render;

    if (otherType != 0)
        setUpType (*plugin, otherType, { 0.35f, 0.8f, 0.15f, 0.6f, 0.45f, 0.9f });
    setUpType (*plugin, crushType, { 0.6f, 0.4f, 1.0f, 0.3f, 0.2f, 0.7f, 1.0f });
    render.crushBefore = savedSettings (*plugin, "crush");
    render.otherBefore = savedSettings (*plugin, "utility");

    const int numBlocks = std::max (256, 4 * period);
    juce::Random random (5);
    juce::AudioBuffer<float> input (2, numBlocks * blockSize);
    fillNoise (input, 2, random);
    input.applyGain (0.5f);

    // Besides what JUCE's hosting hands back by itself, this host writes back, in the block after
    // each type change, what it had heard of the first controls before the change.
    std::vector<juce::AudioProcessorParameter*> controls;
    for (int c = 0; c < 7; ++c)
        controls.push_back (slot1Control (*plugin, c));
    std::vector<float> heard (controls.size());

    std::atomic<bool> done { false };
    std::thread host ([&] {
        render.output = runThrough (*plugin, input, blockSize, [&] (int start) {
            const int block = start / blockSize;
            if (block > 0 && (block - 1) % period == 0)
                for (size_t c = 0; c < controls.size(); ++c)
                    controls[c]->setValue (heard[c]);
            if (block % period == 0)
            {
                for (size_t c = 0; c < controls.size(); ++c)
                    heard[c] = controls[c]->getValue();
                type->setValue ((float) ((block / period) % 2 == 0 ? otherType : crushType) / 87.0f);
            }
        });
        done = true;
    });
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    host.join();

    // Whatever the host still holds of the bounce reaches the plug-in now.
    settle (*plugin, blockSize);
    render.crushAfter = savedSettings (*plugin, "crush");
    render.otherAfter = savedSettings (*plugin, "utility");
    plugin->releaseResources();
    return render;
}

std::string differences (const std::map<juce::String, juce::String>& before, const std::map<juce::String, juce::String>& after)
{
    std::string text;
    for (const auto& [id, value] : before)
    {
        const auto found = after.find (id);
        const auto now = found != after.end() ? found->second : juce::String ("(missing)");
        if (now != value)
            text += " " + id.toStdString() + " " + value.toStdString() + " -> " + now.toStdString() + ";";
    }
    return text;
}

class HostedBinding : public ::testing::TestWithParam<std::tuple<HostedFormat, int>>
{
};

TEST_P (HostedBinding, OfflineTypeSwitchesKeepEachEffectsSettingsAndRenderAlike)
{
    const auto& [format, period] = GetParam();
    for (const int otherType : { 0, utilityType })
    {
        const auto what = std::string (otherType == 0 ? "empty" : "Utility") + " and the bit crusher every "
                          + std::to_string (period) + " blocks:";
        const auto first = bounceSwitching (format, otherType, period);
        const auto second = bounceSwitching (format, otherType, period);

        ASSERT_EQ (first.crushBefore.size(), 7u) << what;
        EXPECT_NE (first.crushBefore.at ("slot.0.crush.bits"), "8") << what << " the set-up reached the crusher";
        for (const auto* render : { &first, &second })
        {
            EXPECT_EQ (differences (render->crushBefore, render->crushAfter), "") << what << " the crusher's settings changed";
            EXPECT_EQ (differences (render->otherBefore, render->otherAfter), "") << what << " the Utility's settings changed";
        }
        EXPECT_EQ (firstDifferingBlock (first.output, second.output, blockSize), std::nullopt) << what << " the renders differ";
    }
}

// Rendering offline with its transport stopped, JUCE's hosting hands every value it sends the
// processor to the edit controller too, from its message thread, and JUCE's wrapper would write that
// copy into the processor there, between two blocks of the render or inside one, late: a slot type
// automated every block then changes in the middle of the wrong block. The processor takes the
// render's values from its blocks alone.
TEST (HostedBindingVst3, OfflineTheProcessorTakesTheHostsValuesFromTheRenderAlone)
{
    auto plugin = loadPreparedExpectingSuccess (hostedVst3(), sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->setNonRealtime (true);
    auto* type = hostParameter (*plugin, "slot.0.type");
    ASSERT_NE (type, nullptr);
    settle (*plugin, blockSize);
    const auto savedType = [&plugin] {
        const auto state = ownState (*plugin);
        auto* param = state != nullptr ? state->getChildByAttribute ("id", "slot.0.type") : nullptr;
        return param != nullptr ? param->getDoubleAttribute ("value", -1.0) : -1.0;
    };
    const auto before = savedType();

    type->setValueNotifyingHost ((float) crushType / 87.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (savedType(), before) << "the type changed outside the render's blocks";

    juce::AudioBuffer<float> buffer (bufferChannels (*plugin), blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    plugin->processBlock (buffer, midi);
    EXPECT_EQ (savedType(), (double) crushType) << "the render's block brought no type";
    plugin->releaseResources();
}

// JUCE's VST3 wrapper hands a value announced on the plug-in's message thread to the host at once
// (performEdit), and the host handles it before it returns. An offline block the host's render
// thread asks for meanwhile must not wait for that: the plug-in tells the host nothing while it
// holds what an offline block waits for.
TEST (HostedBindingVst3, AnOfflineBlockRunsWhileTheHostHandlesABindingsValues)
{
    auto plugin = loadPreparedExpectingSuccess (hostedVst3(), sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->setNonRealtime (true);
    auto* type = hostParameter (*plugin, "slot.0.type");
    auto* control = slot1Control (*plugin, 0);
    ASSERT_NE (type, nullptr);
    ASSERT_NE (control, nullptr);

    // The host's render thread runs one block when asked.
    std::mutex mutex;
    std::condition_variable changed;
    bool blockAsked = false, blockDone = false, quitting = false;
    std::thread render ([&] {
        juce::AudioBuffer<float> buffer (bufferChannels (*plugin), blockSize);
        juce::MidiBuffer midi;
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait (lock, [&] { return blockAsked || quitting; });
        if (! blockAsked)
            return;
        lock.unlock();
        buffer.clear();
        plugin->processBlock (buffer, midi);
        lock.lock();
        blockDone = true;
        changed.notify_all();
    });

    // The host's handling of the first value it hears of: it waits for a block of its render thread.
    struct EditHandling : juce::AudioProcessorParameter::Listener
    {
        std::function<void()> handle;
        std::atomic<bool> heard { false }, handled { false };
        void parameterValueChanged (int, float) override
        {
            if (heard.exchange (true))
                return;
            handle();
            handled = true;
        }
        void parameterGestureChanged (int, bool) override {}
    } host;
    bool blockRanDuringTheEdit = false;
    host.handle = [&] {
        std::unique_lock<std::mutex> lock (mutex);
        blockAsked = true;
        changed.notify_all();
        blockRanDuringTheEdit = changed.wait_for (lock, std::chrono::seconds (10), [&] { return blockDone; });
    };
    control->addListener (&host);

    // The type changes outside any block: the plug-in's message thread rebinds the slot.
    type->setValueNotifyingHost ((float) crushType / 87.0f);
    // The host's handling may still be waiting for its block: the render thread quits only if no
    // block was asked for when that handling is over.
    for (int wait = 0; wait < 2000 && ! host.handled; ++wait)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    {
        std::lock_guard<std::mutex> lock (mutex);
        quitting = true;
        changed.notify_all();
    }
    render.join();
    control->removeListener (&host);

    EXPECT_TRUE (host.heard.load()) << "the host heard of no value of the new binding";
    EXPECT_TRUE (blockRanDuringTheEdit) << "the offline block waited for the host's edit handling";
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedBinding,
                          ::testing::Combine (::testing::Values (hostedVst3(), hostedLv2()), ::testing::Values (1, 8, 512)),
                          [] (const auto& instance) {
                              return std::string (std::get<0> (instance.param).name) + "_every"
                                     + std::to_string (std::get<1> (instance.param));
                          });
} // namespace
} // namespace tolvar::test
