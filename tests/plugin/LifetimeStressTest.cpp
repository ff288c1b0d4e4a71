#include "HostedChecks.h"
#include "../support/BusyCores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <tuple>
#include <vector>

// Instances made, used and destroyed on host threads while the plug-in's own message thread runs
// its timers, as real hosts do it.
namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

// The cycle under way, for a debugger looking at a crashed or hung run.
std::atomic<int> currentCycle { -1 };

// Runs work on a thread of its own while this thread, the host's message thread, keeps its loop going.
// The loop looks at the work's end only when the message queue runs empty, which it never does while
// another thread takes the message manager lock again and again: such a thread must stop by itself.
template <typename Work>
void runOnHostThread (Work&& work)
{
    std::atomic<bool> done { false };
    std::thread worker ([&] {
        work();
        done = true;
    });
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    worker.join();
}

class Lifetime : public ::testing::Test
{
protected:
    virtual const HostedFormat& format() const = 0;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        return loadPreparedExpectingSuccess (format(), sampleRate, blockSize);
    }

    // A state away from the defaults: other effects in the slots, so a restore rebuilds the graph.
    juce::MemoryBlock randomState (int seed)
    {
        auto plugin = load();
        if (plugin == nullptr)
            return {};
        juce::Random random (seed);
        setRandomValues (*plugin, random, true);
        settle (*plugin, blockSize);
        return stateOf (*plugin);
    }

    // Create, prepare, process a few blocks, save, restore and destroy, on the calling thread.
    void cycles (int count, const juce::MemoryBlock& state)
    {
        juce::Random random (7);
        juce::AudioBuffer<float> buffer;
        for (int cycle = 0; cycle < count; ++cycle)
        {
            currentCycle = cycle;
            auto plugin = load();
            ASSERT_NE (plugin, nullptr) << "cycle " << cycle;
            for (int b = 0; b < 4; ++b)
                ASSERT_TRUE (processNoise (*plugin, buffer, blockSize, random).empty()) << "cycle " << cycle;
            const auto saved = stateOf (*plugin);
            const auto& restored = cycle % 2 == 0 ? state : saved;
            plugin->setStateInformation (restored.getData(), (int) restored.getSize());
            ASSERT_TRUE (processNoise (*plugin, buffer, blockSize, random).empty()) << "cycle " << cycle;
            destroyOnHostMessageThread (std::move (plugin));
        }
        currentCycle = -1;
    }
};

// 200 cycles, in shards that run as processes of their own so they can run side by side.
constexpr int cycleShards = 4;
constexpr int cyclesPerShard = 200 / cycleShards;

class LifetimeCycles : public Lifetime,
                       public ::testing::WithParamInterface<std::tuple<HostedFormat, int>>
{
protected:
    const HostedFormat& format() const override { return std::get<0> (GetParam()); }
};

TEST_P (LifetimeCycles, SurviveOnAHostThread)
{
    const auto state = randomState (61);
    runOnHostThread ([&] { cycles (cyclesPerShard, state); });
}

TEST_P (LifetimeCycles, SurviveOnAHostThreadWhileEveryCoreIsBusy)
{
    const auto state = randomState (67);
    BusyCores busy;
    runOnHostThread ([&] { cycles (cyclesPerShard, state); });
}

class LifetimeOfOne : public Lifetime, public ::testing::WithParamInterface<HostedFormat>
{
protected:
    const HostedFormat& format() const override { return GetParam(); }
};

// One host thread restores the state of one instance again and again while another makes and
// destroys instances: every destruction meets a restore in the middle of its work.
TEST_P (LifetimeOfOne, DestroysWhileAnotherInstanceRestoresItsState)
{
    const std::vector<juce::MemoryBlock> states { randomState (71), randomState (73) };
    // The restoring instance lives in a second host: JUCE's LV2 hosting shares one lilv world among a
    // format's instances and guards none of its calls, so the two host threads would race in it.
    auto restoring = loadPreparedExpectingSuccess (format().inASecondHost(), sampleRate, blockSize);
    ASSERT_NE (restoring, nullptr);

    // Every restore takes the host's message manager lock, so the restorer is stopped by the thread
    // that ran the cycles, not by the message thread, whose loop cannot return while it restores.
    std::atomic<bool> cyclesDone { false };
    std::thread restorer ([&] {
        for (int i = 0; ! cyclesDone; ++i)
        {
            const auto& state = states[(size_t) i % 2];
            restoring->setStateInformation (state.getData(), (int) state.getSize());
        }
    });
    runOnHostThread ([&] {
        cycles (12, states[0]);
        cyclesDone = true;
    });
    runOnHostThread ([&] { restorer.join(); });

    juce::Random random (79);
    juce::AudioBuffer<float> buffer;
    EXPECT_TRUE (processNoise (*restoring, buffer, blockSize, random).empty());
}

// A second thread moves every host parameter, the program change included, while the audio thread
// processes and the message loop runs; then the instance is destroyed on the message thread.
TEST_P (LifetimeOfOne, SurvivesEveryParameterMovingOnAnotherThreadUntilDestroyed)
{
    for (int cycle = 0; cycle < 8; ++cycle)
    {
        currentCycle = cycle;
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        const auto& parameters = plugin->getParameters();

        AudioThread audio (*plugin, blockSize, std::numeric_limits<int>::max());
        std::atomic<bool> stopping { false };
        std::thread mover ([&] {
            juce::Random random (cycle + 83);
            while (! stopping)
            {
                for (int i = 0; i < 32; ++i)
                    parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat());
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
        const auto end = juce::Time::getMillisecondCounter() + 500;
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        stopping = true;
        mover.join();
        audio.stop();
        audio.join();
        EXPECT_TRUE (audio.firstBadSample().empty()) << audio.firstBadSample() << " in cycle " << cycle;
        plugin.reset();
    }
    currentCycle = -1;
}

// After slots change their types, the plug-in tells the host of its renamed controls from the
// plug-in's own message thread. A host that destroys the instance from its own thread meanwhile, as
// hosts do, must find the instance whole until it is gone; the pauses sweep the destruction over
// the moments that telling can take, with every core busy to draw them out.
TEST_P (LifetimeOfOne, DestroysWhileThePlugInTellsTheHostOfRenamedControls)
{
    juce::Random random (89);
    juce::AudioBuffer<float> buffer;
    BusyCores busy;
    for (int cycle = 0; cycle < 128; ++cycle)
    {
        currentCycle = cycle;
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        for (int slot = 0; slot < 9; ++slot)
            if (auto* type = hostParameter (*plugin, "slot." + juce::String (slot) + ".type"))
                type->setValueNotifyingHost ((float) (1 + (cycle + 9 * slot) % 86) / 87.0f);   // of 0 (none) to 87
        ASSERT_TRUE (processNoise (*plugin, buffer, blockSize, random).empty()) << "cycle " << cycle;
        std::this_thread::sleep_for (std::chrono::microseconds (500 * (cycle % 64)));
        plugin.reset();
    }
    currentCycle = -1;
}

INSTANTIATE_TEST_SUITE_P (Formats, LifetimeCycles,
                          ::testing::Combine (::testing::Values (hostedVst3(), hostedLv2()), ::testing::Range (0, cycleShards)),
                          [] (const auto& shard) {
                              return std::string (std::get<0> (shard.param).name) + "_" + std::to_string (std::get<1> (shard.param));
                          });
INSTANTIATE_TEST_SUITE_P (Formats, LifetimeOfOne, ::testing::Values (hostedVst3(), hostedLv2()),
                          [] (const auto& formatInfo) { return std::string (formatInfo.param.name); });
} // namespace
} // namespace tolvar::test
