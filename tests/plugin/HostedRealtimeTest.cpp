#include "HostedChecks.h"
#include "support/FreshPages.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The shipped binaries on a host's audio thread, with the host's message loop running: what a
// block costs besides its sound, while the host plays and while it automates. A host's automation
// reaches the plug-in inside its process call, so a change is written on the audio thread and the
// guarded block is the one that carries it.
namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// What one guarded block did that the audio thread must never do, and how many parameter values
// and latency changes the plug-in handed the host within it.
struct BlockCalls
{
    std::size_t allocations = 0, frees = 0, locks = 0, systemCalls = 0, throws = 0, valuesToHost = 0, latencyChanges = 0;
    SystemCallCounter::KernelCounts kernel;

    bool onlyLocks() const noexcept { return allocations == 0 && frees == 0 && systemCalls == 0 && throws == 0; }

    std::string describe() const
    {
        return std::to_string (allocations) + " allocations, " + std::to_string (frees) + " frees, "
             + std::to_string (locks) + " locks, " + std::to_string (systemCalls) + " system calls, "
             + std::to_string (throws) + " throws, " + std::to_string (valuesToHost) + " values and "
             + std::to_string (latencyChanges) + " latency changes to the host ("
             + std::to_string (kernel.waits) + " waits, " + std::to_string (kernel.faults) + " page faults, "
             + std::to_string (kernel.majorFaults) + " major)";
    }
};

// JUCE 7.0.5 itself locks uncontended mutexes of its own on the audio thread: its VST3 hosting
// those of its MIDI event lists (four a block) and both plug-in wrappers the processor's callback
// lock (one a block). A host's change that reaches the processor takes the parameter's and the
// processor's listener locks (and the VST3 wrapper one more); a value the plug-in hands back, which
// JUCE's LV2 hosting takes in on the audio thread, the host parameter's listener lock. Those are
// the only locks a block may take.
bool isVst3 (const HostedFormat& format) { return juce::String (format.name) == "VST3"; }
std::size_t juceLocksPerBlock (const HostedFormat& format) { return isVst3 (format) ? 5 : 1; }
std::size_t juceLocksPerChange (const HostedFormat& format) { return isVst3 (format) ? 3 : 2; }
constexpr std::size_t juceLocksPerValueToHost = 1;
// JUCE's LV2 hosting reads the plug-in's latency after each run and tells its own listeners of a
// change there, on the audio thread, each under the instance's listener lock (this test's host
// listens); its VST3 hosting learns of it on its message thread.
std::size_t juceLocksPerLatencyChange (const HostedFormat& format) { return isVst3 (format) ? 0 : 1; }

// What JUCE itself may lock in a block besides its own per-block locks.
std::size_t juceLocksFor (const HostedFormat& format, std::size_t valuesToHost, std::size_t latencyChanges)
{
    return valuesToHost * juceLocksPerValueToHost + latencyChanges * juceLocksPerLatencyChange (format);
}

// Only a new slot type hands the host values inside a block: its rebinding, on the plug-in's
// message thread, announces the slot's new values, and the LV2 passes them on in the block that
// runs meanwhile. JUCE's VST3 hosting takes a plug-in's values in on its message thread, never in
// the block.
bool mayHandValuesToHost (const HostedFormat& format, const char* kind)
{
    return ! isVst3 (format) && juce::String (kind) == "slot type";
}

// One kind of host parameter, the values an automation lane takes it through (normalised) and the
// value the plug-in must then hold under its own identifier, in its own units.
struct Automated
{
    struct Point
    {
        float normalised, plain;
    };

    const char* kind;
    const char* parameter;
    const char* identifier;
    std::vector<Point> points;
};

const std::vector<Automated>& automatedKinds()
{
    static const std::vector<Automated> kinds {
        { "continuous", "Slot 1 Mix", "slot.0.mix", { { 0.25f, 25.0f }, { 0.75f, 75.0f }, { 1.0f, 100.0f } } },
        { "choice", "Mix Law", "mix_law", { { 0.0f, 0.0f }, { 1.0f, 2.0f }, { 0.5f, 1.0f } } },
        { "slot type", "Slot 2 Type", "slot.1.type", { { 9.0f / 87.0f, 9.0f }, { 53.0f / 87.0f, 53.0f }, { 0.0f, 0.0f } } },
        { "route branch", "Slot 2 Branch", "route.1.branch", { { 1.0f / 3.0f, 1.0f }, { 2.0f / 3.0f, 2.0f }, { 0.0f, 0.0f } } },
        { "route start", "Slot 2 Starts Split", "route.1.start", { { 1.0f, 1.0f }, { 0.0f, 0.0f } } },
        { "split mode", "Split at 2 Mode", "split.1.mode", { { 1.0f / 3.0f, 1.0f }, { 1.0f, 3.0f }, { 0.0f, 0.0f } } },
        { "master drive on", "Master Drive On", "master.drive.on", { { 1.0f, 1.0f }, { 0.0f, 0.0f } } },
        { "master compress on", "Master Compress On", "master.comp.on", { { 1.0f, 1.0f }, { 0.0f, 0.0f } } },
        { "bool", "Slot 1 Enabled", "slot.0.enabled", { { 0.0f, 0.0f }, { 1.0f, 1.0f } } },
        // The VST3 wrapper's own program list; an LV2 host loads presets through their state instead.
        // The plug-in then names the program loaded.
        { "program", "Program", nullptr, { { 0.001f, 0.0f }, { 0.002f, 0.0f } } },
    };
    return kinds;
}

// Set while this thread plays a counted block.
thread_local bool inCountedBlock = false;

// Plays noise on one thread, as a host's audio thread does, while the test's thread runs the
// host's message loop. Each step is one block, counted when asked, after the step's own work (an
// automation point the host writes); between steps, uncounted blocks 2 ms apart let the plug-in's
// and the host's message threads catch up. The thread lives as long as the instance, as a host's
// does: a new thread's first touch of the plug-in's thread-local state allocates it.
class HostAudioThread : private juce::AudioProcessorListener
{
public:
    struct Step
    {
        std::function<void()> beforeBlock;
        bool counted = true;
    };

    explicit HostAudioThread (juce::AudioPluginInstance& p)
        : plugin (p), buffer (bufferChannels (p), blockSize), thread ([this] { loop(); })
    {
        plugin.addListener (this);
    }

    ~HostAudioThread() override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quitting = true;
        }
        wake.notify_all();
        thread.join();
        plugin.removeListener (this);
    }

    // The counts of the counted steps, in order.
    std::vector<BlockCalls> run (std::vector<Step> steps, int settlingBlocks)
    {
        std::vector<BlockCalls> counts;
        counts.reserve (steps.size());
        perform ([&] {
            for (auto& step : steps)
            {
                if (step.counted)
                    counts.push_back (countedBlock (step));
                else
                    block (step);
                for (int b = 0; b < settlingBlocks; ++b)
                    pause();
            }
        });
        return counts;
    }

    // Plays until neither side has handed the other a value for a while: every block takes only
    // the locks an idle block takes. False when that never happens.
    bool playUntilQuiet (std::size_t idleLocks)
    {
        constexpr int quietBlocks = 25;
        int quiet = 0;
        perform ([&] {
            for (int b = 0; b < 2000 && quiet < quietBlocks; ++b)
            {
                std::size_t locks = 0;
                {
                    const LockCounter counter;
                    process();
                    locks = counter.count();
                }
                quiet = locks == idleLocks ? quiet + 1 : 0;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });
        return quiet >= quietBlocks;
    }

private:
    // Runs work on the audio thread, and the host's message loop here until it is done.
    void perform (std::function<void()> work)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            job = std::move (work);
            done = false;
        }
        wake.notify_all();
        while (! isDone())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    bool isDone()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return done;
    }

    void loop()
    {
        for (;;)
        {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [this] { return quitting || job != nullptr; });
                if (quitting)
                    return;
                work = std::exchange (job, nullptr);
            }
            work();
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
    }

    BlockCalls countedBlock (Step& step)
    {
        valuesToHost = 0;
        latencyChanges = 0;
        inCountedBlock = true;
        const RealtimeGuard guard;
        block (step);
        inCountedBlock = false;
        return { guard.allocations(), guard.frees(),   guard.locks(),  guard.syscalls(),
                 guard.throws(),      valuesToHost,    latencyChanges, guard.kernelCounts() };
    }

    void block (Step& step)
    {
        if (step.beforeBlock)
            step.beforeBlock();
        process();
    }

    void pause()
    {
        process();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    void process()
    {
        fillNoise (buffer, 2, random);
        buffer.applyGain (0.25f);
        midi.clear();
        plugin.processBlock (buffer, midi);
    }

    // The host's side of a value the plug-in hands it: JUCE's LV2 hosting takes those in on the
    // audio thread, after the plug-in's run.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        if (inCountedBlock)
            ++valuesToHost;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (inCountedBlock && details.latencyChanged)
            ++latencyChanges;
    }

    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random { 5 };
    std::size_t valuesToHost = 0, latencyChanges = 0;
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
    bool done = true, quitting = false;
    std::thread thread;
};

class HostedRealtime : public ::testing::TestWithParam<HostedFormat>
{
protected:
    void SetUp() override
    {
        plugin = loadPreparedExpectingSuccess (GetParam(), sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        // Delay, chorus and plate behind one another, so the automated slots hold effects and a split
        // has something to divide.
        for (const auto& [name, type] : { std::pair { "Slot 1 Type", 8 }, { "Slot 2 Type", 11 }, { "Slot 3 Type", 81 } })
        {
            auto* parameter = parameterNamed (*plugin, name);
            ASSERT_NE (parameter, nullptr) << name;
            parameter->setValueNotifyingHost ((float) type / 87.0f);
        }
        settle (*plugin, blockSize);
        audio = std::make_unique<HostAudioThread> (*plugin);
        // The effects' own first blocks (buffers sized on first use) and a first automation point
        // are not the ones counted.
        auto* warmUp = parameterNamed (*plugin, "Slot 1 Gain");
        ASSERT_NE (warmUp, nullptr);
        audio->run ({ { [warmUp] { warmUp->setValue (0.6f); }, false }, { {}, false } }, 20);
        ASSERT_TRUE (audio->playUntilQuiet (juceLocksPerBlock (GetParam())));
    }

    void TearDown() override
    {
        audio.reset();
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostAudioThread> audio;
};

TEST_P (HostedRealtime, SteadyPlaybackMakesNoForbiddenCall)
{
    const auto counts = audio->run (std::vector<HostAudioThread::Step> (200), 0);
    ASSERT_EQ (counts.size(), 200u);
    for (size_t b = 0; b < counts.size(); ++b)
    {
        ASSERT_TRUE (counts[b].onlyLocks()) << "block " << b << ": " << counts[b].describe();
        ASSERT_EQ (counts[b].locks, juceLocksPerBlock (GetParam())) << "block " << b << ": " << counts[b].describe();
        ASSERT_EQ (counts[b].valuesToHost, 0u) << "block " << b << ": " << counts[b].describe();
    }
}

// A block that faults in fresh pages still shows a wait made inside it, however many pages it
// touched: what the blocks above count would otherwise hide as many waits as the plug-in faults.
TEST_P (HostedRealtime, AWaitBesideFreshPagesIsCounted)
{
    for (const int pages : { 1, 4, 64 })
    {
        FreshPages fresh (pages);
        ASSERT_TRUE (fresh.isMapped());
        const auto counts = audio->run ({ { [&fresh] {
                                              fresh.touch();
                                              sleepInTheKernel();
                                          } } },
                                        0);
        ASSERT_EQ (counts.size(), 1u);
        EXPECT_GE (counts.front().systemCalls, 1u) << pages << " fresh pages: " << counts.front().describe();
    }
}

// The master compressor's look-ahead changes the latency, which the plug-in's message thread tells
// shortly after the switch reaches it: the block that hands the new latency to the host takes only
// the lock JUCE takes for it, and nothing else.
TEST_P (HostedRealtime, ABlockThatHandsTheHostANewLatencyMakesNoForbiddenCall)
{
    const auto& format = GetParam();
    auto* compressor = parameterNamed (*plugin, "Master Compress On");
    ASSERT_NE (compressor, nullptr);
    const int latencyBefore = plugin->getLatencySamples();
    audio->run ({ { [compressor] { compressor->setValue (1.0f); }, false } }, 0);

    std::optional<BlockCalls> carrier;
    for (int b = 0; b < 500 && ! carrier.has_value(); ++b)
    {
        const auto counts = audio->run ({ {} }, 0);
        ASSERT_EQ (counts.size(), 1u);
        if (plugin->getLatencySamples() != latencyBefore)
            carrier = counts.front();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    ASSERT_TRUE (carrier.has_value()) << "the host never learnt a new latency";
    const auto allowed = juceLocksPerBlock (format) + juceLocksFor (format, 0, carrier->latencyChanges);
    EXPECT_TRUE (carrier->onlyLocks() && carrier->locks <= allowed)
        << carrier->describe() << " where JUCE takes " << allowed << " locks";
    EXPECT_EQ (carrier->valuesToHost, 0u) << carrier->describe();
}

// Every kind of host parameter, automated: the block that carries a change takes no lock beyond
// those JUCE takes for the values passing through it, and nothing else; the plug-in then holds the
// value. A new slot type rebinds the slot's 24 host controls on the plug-in's message thread, and
// their new values pass between plug-in and host in the blocks after (in the LV2's counted block
// itself when the rebinding runs while it plays, and then they are counted). Each point waits for
// that to be over, so that no counted block carries an earlier point's rebinding.
TEST_P (HostedRealtime, HostAutomationOfEveryKindMakesNoForbiddenCall)
{
    const auto& format = GetParam();
    int automated = 0;
    for (const auto& kind : automatedKinds())
    {
        auto* parameter = parameterNamed (*plugin, kind.parameter);
        if (parameter == nullptr && kind.identifier == nullptr && ! isVst3 (format))
            continue;
        ASSERT_NE (parameter, nullptr) << kind.parameter;
        ++automated;

        for (size_t i = 0; i < kind.points.size(); ++i)
        {
            const auto point = kind.points[i];
            const auto where = std::string (kind.kind) + " (" + kind.parameter + ") point " + std::to_string (i);
            // About 100 ms of blocks follow the change, as a lane's points lie apart.
            const auto counts = audio->run ({ { [parameter, point] { parameter->setValue (point.normalised); } } }, 40);
            ASSERT_EQ (counts.size(), 1u);
            const auto& calls = counts.front();
            // A master stage's switch changes the latency: told by the plug-in's message thread
            // while the block runs, it reaches the host in the same block.
            const auto passed = mayHandValuesToHost (format, kind.kind) ? calls.valuesToHost : 0;
            const auto allowed = juceLocksPerBlock (format) + juceLocksPerChange (format)
                               + juceLocksFor (format, passed, calls.latencyChanges);
            EXPECT_TRUE (calls.onlyLocks() && calls.locks <= allowed)
                << where << ": " << calls.describe() << " where JUCE takes " << allowed << " locks";
            EXPECT_EQ (calls.valuesToHost, passed) << where << ": " << calls.describe();

            // Saving applies a rebuild still waiting, and its new values pass before the next point.
            const auto state = ownState (*plugin);
            ASSERT_NE (state, nullptr) << where;
            if (kind.identifier != nullptr)
            {
                const auto* saved = state->getChildByAttribute ("id", kind.identifier);
                ASSERT_NE (saved, nullptr) << where << ": no " << kind.identifier << " in the saved state";
                EXPECT_NEAR (saved->getDoubleAttribute ("value"), point.plain, 1.0e-3) << where;
            }
            else
            {
                // The program JUCE's VST3 wrapper loads for a value (its parameter's text rounds otherwise).
                const int programs = plugin->getNumPrograms();
                const int program = std::min (programs - 1, (int) (point.normalised * (float) programs));
                EXPECT_EQ (state->getStringAttribute ("presetName"), plugin->getProgramName (program)) << where;
            }
            ASSERT_TRUE (audio->playUntilQuiet (juceLocksPerBlock (format))) << where << ": values never stop passing";
        }
    }
    EXPECT_GE (automated, (int) automatedKinds().size() - 1);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedRealtime, ::testing::Values (hostedVst3(), hostedLv2()),
                          [] (const auto& instance) { return std::string (instance.param.name); });
} // namespace
} // namespace tolvar::test
