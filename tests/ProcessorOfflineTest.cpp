#include "PluginProcessor.h"

#include "support/OfflineAutomation.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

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
    static const std::vector<test::OfflineAutomation> changes {
        { "slot type", {}, { { "slot.0.type", 16.0f } } },
        { "route branch", { { "slot.1.type", 16.0f } }, { { "route.1.branch", 1.0f } } },
        { "route start", { { "slot.1.type", 16.0f }, { "slot.2.type", 16.0f }, { "route.1.branch", 1.0f }, { "route.2.branch", 1.0f } },
          { { "route.2.start", 1.0f } } },
        { "split mode", { { "slot.1.type", 16.0f }, { "route.1.branch", 1.0f }, { "route.2.branch", 2.0f } },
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

Render render (const test::OfflineAutomation& change, bool withChange, Host host)
{
    TolvarAudioProcessor processor;
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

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
} // namespace
} // namespace tolvar
