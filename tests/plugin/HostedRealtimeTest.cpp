#include "HostedChecks.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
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

// What one guarded block did that the audio thread must never do.
struct BlockCalls
{
    std::size_t allocations = 0, frees = 0, locks = 0, systemCalls = 0, throws = 0;

    bool onlyLocks() const noexcept { return allocations == 0 && frees == 0 && systemCalls == 0 && throws == 0; }

    std::string describe() const
    {
        return std::to_string (allocations) + " allocations, " + std::to_string (frees) + " frees, "
             + std::to_string (locks) + " locks, " + std::to_string (systemCalls) + " system calls, "
             + std::to_string (throws) + " throws";
    }
};

// JUCE 7.0.5 itself locks uncontended mutexes of its own on the audio thread: its VST3 hosting
// those of its MIDI event lists (four a block) and both plug-in wrappers the processor's callback
// lock (one a block); a parameter change that reaches the processor takes the parameter's and the
// processor's listener locks. Those are the only locks a block may take.
std::size_t juceLocksPerBlock (const HostedFormat& format) { return juce::String (format.name) == "VST3" ? 5 : 1; }

// One kind of host parameter and the values an automation lane takes it through, normalised.
struct Automated
{
    const char* kind;
    const char* parameter;
    std::vector<float> values;
};

const std::vector<Automated>& automatedKinds()
{
    static const std::vector<Automated> kinds {
        { "continuous", "Slot 1 Mix", { 0.25f, 0.75f, 1.0f } },
        { "choice", "Mix Law", { 0.0f, 1.0f, 0.5f } },
        { "slot type", "Slot 2 Type", { 9.0f / 87.0f, 53.0f / 87.0f, 0.0f } },
        { "route branch", "Slot 2 Branch", { 1.0f / 3.0f, 2.0f / 3.0f, 0.0f } },
        { "route start", "Slot 2 Starts Split", { 1.0f, 0.0f } },
        { "split mode", "Split at 2 Mode", { 1.0f / 3.0f, 1.0f, 0.0f } },
        { "master drive on", "Master Drive On", { 0.0f, 1.0f } },
        { "master compress on", "Master Compress On", { 0.0f, 1.0f } },
        { "bool", "Slot 1 Enabled", { 0.0f, 1.0f } },
        // The VST3 wrapper's own program list; an LV2 host loads presets through their state instead.
        { "program", "Program", { 0.001f, 0.002f } },
    };
    return kinds;
}

juce::AudioProcessorParameter* named (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// Plays noise on one thread, as a host's audio thread does, while the test's thread runs the
// host's message loop. Each step is one block, counted when asked, after the step's own work (an
// automation point the host writes); between steps, uncounted blocks 2 ms apart let the plug-in's
// and the host's message threads catch up. The thread lives as long as the instance, as a host's
// does: a new thread's first touch of the plug-in's thread-local state allocates it.
class HostAudioThread
{
public:
    struct Step
    {
        std::function<void()> beforeBlock;
        bool counted = true;
    };

    explicit HostAudioThread (juce::AudioPluginInstance& p)
        : plugin (p), buffer (bufferChannels (p), blockSize), thread ([this] { loop(); }) {}

    ~HostAudioThread()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quitting = true;
        }
        wake.notify_all();
        thread.join();
    }

    // The counts of the counted steps, in order.
    std::vector<BlockCalls> run (std::vector<Step> steps, int settlingBlocks)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            pending = std::move (steps);
            settling = settlingBlocks;
            results.clear();
            done = false;
        }
        wake.notify_all();
        while (! isDone())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        const std::lock_guard<std::mutex> lock (mutex);
        return results;
    }

private:
    bool isDone()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return done;
    }

    void loop()
    {
        for (;;)
        {
            std::vector<Step> steps;
            int settlingBlocks = 0;
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [this] { return quitting || ! pending.empty(); });
                if (quitting)
                    return;
                steps = std::exchange (pending, {});
                settlingBlocks = settling;
            }
            std::vector<BlockCalls> counts;
            counts.reserve (steps.size());
            for (auto& step : steps)
            {
                if (step.counted)
                    counts.push_back (countedBlock (step));
                else
                    block (step);
                for (int b = 0; b < settlingBlocks; ++b)
                {
                    process();
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
            }
            const std::lock_guard<std::mutex> lock (mutex);
            results = std::move (counts);
            done = true;
        }
    }

    BlockCalls countedBlock (Step& step)
    {
        const RealtimeGuard guard;
        block (step);
        return { guard.allocations(), guard.frees(), guard.locks(), guard.syscalls(), guard.throws() };
    }

    void block (Step& step)
    {
        if (step.beforeBlock)
            step.beforeBlock();
        process();
    }

    void process()
    {
        fillNoise (buffer, 2, random);
        buffer.applyGain (0.25f);
        midi.clear();
        plugin.processBlock (buffer, midi);
    }

    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random { 5 };
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Step> pending;
    std::vector<BlockCalls> results;
    int settling = 0;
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
            auto* parameter = named (*plugin, name);
            ASSERT_NE (parameter, nullptr) << name;
            parameter->setValueNotifyingHost ((float) type / 87.0f);
        }
        settle (*plugin, blockSize);
        audio = std::make_unique<HostAudioThread> (*plugin);
        // The effects' own first blocks (buffers sized on first use) and a first automation point
        // are not the ones counted.
        auto* warmUp = named (*plugin, "Slot 1 Gain");
        ASSERT_NE (warmUp, nullptr);
        audio->run ({ { [warmUp] { warmUp->setValue (0.6f); }, false }, { {}, false } }, 20);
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
    }
}

// Every kind of host parameter, automated: its blocks take no lock beyond those a continuous
// parameter's change takes inside JUCE, and nothing else.
TEST_P (HostedRealtime, HostAutomationOfEveryKindMakesNoForbiddenCall)
{
    std::size_t juceLocksPerChange = 0;
    int automated = 0;
    for (const auto& kind : automatedKinds())
    {
        auto* parameter = named (*plugin, kind.parameter);
        if (parameter == nullptr && juce::String (kind.kind) == "program" && juce::String (GetParam().name) == "LV2")
            continue;
        ASSERT_NE (parameter, nullptr) << kind.parameter;
        ++automated;

        std::vector<HostAudioThread::Step> steps;
        for (const auto value : kind.values)
            steps.push_back ({ [parameter, value] { parameter->setValue (value); } });
        // Each change settles for about 100 ms of blocks, as a lane's points lie apart.
        const auto counts = audio->run (std::move (steps), 40);
        ASSERT_EQ (counts.size(), kind.values.size());
        if (juceLocksPerChange == 0)
            for (const auto& count : counts)
                juceLocksPerChange = std::max (juceLocksPerChange, count.locks);
        ASSERT_LE (juceLocksPerChange, juceLocksPerBlock (GetParam()) + 3);
        // A new slot type rebinds the slot's 24 host controls on the plug-in's message thread, which
        // may happen while the counted block still runs (a loaded machine): JUCE then passes their
        // new values between its LV2 client and host within the block, each with the change's locks.
        const std::size_t deliveries = juce::String (kind.kind) == "slot type" ? 1 + 24 : 1;
        const auto allowedLocks = juceLocksPerBlock (GetParam()) + deliveries * (juceLocksPerChange - juceLocksPerBlock (GetParam()));
        for (size_t i = 0; i < counts.size(); ++i)
        {
            EXPECT_TRUE (counts[i].onlyLocks() && counts[i].locks <= allowedLocks)
                << kind.kind << " (" << kind.parameter << ") point " << i << ": " << counts[i].describe();
        }

        // The changes reached the plug-in.
        EXPECT_NEAR (parameter->getValue(), kind.values.back(), 0.01f) << kind.parameter;
    }
    EXPECT_GE (automated, (int) automatedKinds().size() - 1);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedRealtime, ::testing::Values (hostedVst3(), hostedLv2()),
                          [] (const auto& instance) { return std::string (instance.param.name); });
} // namespace
} // namespace tolvar::test
