#include "PluginProcessor.h"

#include "effects/Bitcrush.h"
#include "effects/Utility.h"
#include "support/OfflineAutomation.h"
#include "support/SampleChecks.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// An offline render (the host's non-realtime mode) with no message loop running: the host renders on
// its message thread, or on a thread of its own while it blocks its message thread until the render
// is done. A change that rebuilds the graph is heard from the block that carries it, and a switch
// that changes the latency reports it before that block ends; nothing waits for the message thread.
namespace tolvar
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int changeBlock = 6;
constexpr int numBlocks = changeBlock + 6;

// By identifier, to plain values. Each change alters the sound at once (a bit crusher placed where
// it is heard differently), or the latency (the master engines delay by a few samples when on).
const std::vector<test::OfflineAutomation>& offlineChanges()
{
    constexpr float crush = pid::Crush;
    static const std::vector<test::OfflineAutomation> changes {
        { "slot type", {}, { { "slot.0.type", crush } } },
        { "route branch", { { "slot.1.type", crush } }, { { "route.1.branch", 1.0f } } },
        { "route start", { { "slot.1.type", crush }, { "slot.2.type", crush }, { "route.1.branch", 1.0f }, { "route.2.branch", 1.0f } },
          { { "route.2.start", 1.0f } } },
        { "split mode", { { "slot.1.type", crush }, { "route.1.branch", 1.0f }, { "route.2.branch", 2.0f } },
          { { "split.1.mode", 3.0f } } },
        { "master drive on", {}, { { "master.drive.on", 1.0f } }, true },
        { "master compress on", {}, { { "master.comp.on", 1.0f } }, true },
    };
    return changes;
}

struct Render
{
    juce::AudioBuffer<float> output { 2, numBlocks * blockSize };
    std::vector<int> reported, actual;   // the latency reported to the host and the real one, after each block
};

// A fresh instance, offline; blocks are rendered on the calling thread with the change's points
// delivered as host automation is, inside the call.
void renderInto (TolvarAudioProcessor& processor, const test::OfflineAutomation& change, bool withChange, Render& render)
{
    const auto deliver = [&processor] (const test::AutomationPoints& points) {
        for (const auto& [id, value] : points)
        {
            auto* parameter = processor.parameters.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
    };

    juce::AudioBuffer<float> input (2, numBlocks * blockSize);
    test::fillNoise (input, 0.5f, 7);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b == 0)
            deliver (change.setUp);
        if (b == changeBlock && withChange)
            deliver (change.change);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, b * blockSize, blockSize);
        midi.clear();
        processor.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            render.output.copyFrom (c, b * blockSize, block, c, 0, blockSize);
        render.reported.push_back (processor.getLatencySamples());
        render.actual.push_back (processor.currentLatency());
    }
}

enum class Host { rendersOnMessageThread, blocksMessageThread };

void prepareOffline (TolvarAudioProcessor& processor)
{
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

Render render (const test::OfflineAutomation& change, bool withChange, Host host)
{
    TolvarAudioProcessor processor;
    prepareOffline (processor);

    Render result;
    if (host == Host::rendersOnMessageThread)
    {
        renderInto (processor, change, withChange, result);
    }
    else
    {
        // The message thread waits for the render without dispatching anything.
        std::thread renderer ([&] { renderInto (processor, change, withChange, result); });
        renderer.join();
    }
    processor.releaseResources();
    return result;
}

TEST (ProcessorOffline, ChangesTakeEffectInTheirBlockWithNoMessageLoop)
{
    for (const auto& change : offlineChanges())
    {
        const auto unchanged = render (change, false, Host::rendersOnMessageThread);
        for (const auto host : { Host::rendersOnMessageThread, Host::blocksMessageThread })
        {
            const auto where = std::string (change.name)
                             + (host == Host::rendersOnMessageThread ? ", rendered on the message thread"
                                                                     : ", rendered while the message thread waits");
            const auto changed = render (change, true, host);
            ASSERT_EQ (changed.reported.size(), (size_t) numBlocks) << where;

            EXPECT_EQ (test::firstDifferingBlock (unchanged.output, changed.output, blockSize), std::optional<int> (changeBlock)) << where;
            EXPECT_EQ (changed.reported[changeBlock], changed.actual[changeBlock])
                << where << ": the latency is reported in the block that changes it";
            if (change.changesLatency)
            {
                EXPECT_GT (changed.actual[changeBlock], changed.actual[changeBlock - 1]) << where;
            }
        }
    }
}

// An offline render on one thread and a host's calls on another, until the message thread, which
// runs its loop meanwhile (a host thread's calls take its lock), has seen enough of both. The
// audio side is told each block's number before it renders the block and after.
class RenderBesideHost
{
public:
    struct Sides
    {
        std::function<void (int)> beforeBlock, afterBlock;
        std::function<void()> hostCall, messageThreadStep;
    };

    RenderBesideHost (TolvarAudioProcessor& processor, Sides sidesToRun) : sides (std::move (sidesToRun))
    {
        audio = std::thread ([this, &processor] {
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            for (int b = 0; ! stop.load(); ++b)
            {
                sides.beforeBlock (b);
                test::fillNoise (block, 0.5f, (unsigned) b);
                midi.clear();
                processor.processBlock (block, midi);
                if (firstBad.empty())
                    firstBad = test::findBadSample (block, 2, blockSize);
                sides.afterBlock (b);
                ++blocks;
            }
            audioDone = true;
        });
        host = std::thread ([this] {
            for (; ! stop.load(); ++hostCalls)
                sides.hostCall();
            hostDone = true;
        });
    }

    // Runs for at least 400 ms and until both sides did the given number of blocks and calls.
    void run (int minimumBlocks, int minimumHostCalls)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (400);
        while (std::chrono::steady_clock::now() < end || blocks.load() < minimumBlocks || hostCalls.load() < minimumHostCalls)
        {
            if (sides.messageThreadStep)
                sides.messageThreadStep();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        stop = true;
        while (! audioDone.load() || ! hostDone.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        audio.join();
        host.join();
    }

    ~RenderBesideHost()
    {
        if (audio.joinable() || host.joinable())
            run (0, 0);
    }

    std::string firstBad;   // the first output sample that is not a finite normal number

private:
    Sides sides;
    std::atomic<bool> stop { false }, audioDone { false }, hostDone { false };
    std::atomic<int> blocks { 0 }, hostCalls { 0 };
    std::thread audio, host;
};

// An offline render whose automation switches the first slot between two types every few blocks,
// beside what else rebuilds the graph or binds the slot controls: the message thread's own
// rebuilds, swaps and polls, and a host thread saving the session (which applies what is pending
// under the message manager's lock). The block that brings a type runs on a graph built for it
// whoever builds it, and nothing waits for anyone for long.
TEST (ProcessorOffline, RenderBesideRebuildsOnOtherThreads)
{
    TolvarAudioProcessor processor;
    prepareOffline (processor);
    auto* type = processor.parameters.getParameter (pid::slotTypeID (0));
    auto* farBranch = processor.parameters.getParameter ("route.4.branch");
    ASSERT_NE (type, nullptr);
    ASSERT_NE (farBranch, nullptr);

    const auto crushAt = [] (int block) { return (block / 4) % 2 == 0; };
    std::atomic<int> changes { 0 }, wrongGraphs { 0 };
    juce::Random random (3);
    RenderBesideHost threads (processor, {
        [&] (int b) {
            if (b % 4 == 0)
                type->setValueNotifyingHost (type->convertTo0to1 ((float) (crushAt (b) ? pid::Crush : pid::Utility)));
        },
        [&] (int b) {
            if (b % 4 != 0)
                return;
            const EffectGraph::ScopedCore running (processor.graph, EffectGraph::audioUser);
            const auto* core = running.get();
            auto* effect = core != nullptr && ! core->stages.empty() ? core->stages.front().effect.get() : nullptr;
            const bool built = crushAt (b) ? dynamic_cast<Bitcrush*> (effect) != nullptr : dynamic_cast<Utility*> (effect) != nullptr;
            wrongGraphs += built ? 0 : 1;
            ++changes;
        },
        [&] {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        },
        [&] {
            switch (random.nextInt (3))
            {
                case 0: processor.requestRebuild(); break;
                case 1: farBranch->setValueNotifyingHost (random.nextFloat()); break;
                default: processor.swapSlots (5, 6); break;
            }
        } });
    threads.run (160, 20);

    EXPECT_EQ (wrongGraphs.load(), 0) << "of " << changes.load() << " type changes";
    EXPECT_TRUE (threads.firstBad.empty()) << threads.firstBad;
}

// JUCE keeps the latency it tells the host in a plain int, which each format's host reads on one
// thread: while a host renders offline beside a running message loop, the latency is told on the
// render's own thread (JUCE's LV2 client and in-process hosts read it after each block there), or
// under JUCE's VST3 wrapper on the message thread (which reads it there whenever it tells the host
// anything), never on both. Here the message thread switches the master drive on and off meanwhile.
TEST (ProcessorOffline, LatencyIsToldOnOneThreadBesideARender)
{
    struct LatencyReports : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (! details.latencyChanged)
                return;
            const std::lock_guard<std::mutex> lock (mutex);
            threads.insert (std::this_thread::get_id());
        }
        std::mutex mutex;
        std::set<std::thread::id> threads;
    };

    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Undefined, juce::AudioProcessor::wrapperType_VST3 })
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        TolvarAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        prepareOffline (processor);
        auto* drive = processor.parameters.getParameter ("master.drive.on");
        ASSERT_NE (drive, nullptr);
        LatencyReports reports;
        processor.addListener (&reports);

        std::atomic<std::thread::id> renderThread {};
        int switches = 0;
        {
            RenderBesideHost threads (processor, {
                [&] (int) { renderThread = std::this_thread::get_id(); },
                [] (int) {},
                [] { std::this_thread::sleep_for (std::chrono::milliseconds (1)); },
                [&] { drive->setValueNotifyingHost ((++switches % 2) == 1 ? 1.0f : 0.0f); } });
            threads.run (160, 1);
        }
        const bool vst3 = wrapper == juce::AudioProcessor::wrapperType_VST3;
        if (vst3)
        {
            for (int wait = 0; wait < 500 && processor.getLatencySamples() != processor.currentLatency(); ++wait)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        else
        {
            // A switch after the render's last block is told by its next one, which this stands for.
            processor.removeListener (&reports);
            juce::AudioBuffer<float> block (2, 64);
            juce::MidiBuffer midi;
            block.clear();
            processor.processBlock (block, midi);
        }
        processor.removeListener (&reports);

        const auto teller = vst3 ? std::this_thread::get_id() : renderThread.load();
        const auto where = std::string (vst3 ? "under the VST3 wrapper" : "in process");
        EXPECT_EQ (processor.getLatencySamples(), processor.currentLatency()) << where;
        EXPECT_GT (reports.threads.size(), 0u) << where;
        EXPECT_EQ (reports.threads.size(), (size_t) reports.threads.count (teller))
            << where << ": the latency was told on " << reports.threads.size() << " threads";
    }
}

// A host thread restoring sessions while the host renders offline, the render's automation filling
// and emptying a slot every other block: both the restores and the audio thread's rebuilds edit the
// sequencer's gate rows.
TEST (ProcessorOffline, SessionRestoresBesideARenderThatRebuilds)
{
    TolvarAudioProcessor processor;
    prepareOffline (processor);
    auto* type = processor.parameters.getParameter (pid::slotTypeID (1));
    auto* other = processor.parameters.getParameter (pid::slotTypeID (3));
    ASSERT_NE (type, nullptr);
    ASSERT_NE (other, nullptr);
    // A session whose slots differ from what the render plays.
    juce::MemoryBlock session;
    other->setValueNotifyingHost (other->convertTo0to1 ((float) pid::Utility));
    processor.getStateInformation (session);
    other->setValueNotifyingHost (0.0f);
    processor.applyPendingUpdates();

    RenderBesideHost threads (processor, {
        [&] (int b) {
            if (b % 2 == 0)
                type->setValueNotifyingHost (type->convertTo0to1 ((float) ((b / 2) % 2 == 0 ? pid::Crush : pid::None)));
        },
        [] (int) {},
        [&] { processor.setStateInformation (session.getData(), (int) session.getSize()); },
        {} });
    threads.run (200, 20);

    EXPECT_TRUE (threads.firstBad.empty()) << threads.firstBad;
}
} // namespace
} // namespace tolvar
