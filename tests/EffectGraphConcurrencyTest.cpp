#include "EffectGraph.h"

#include "support/GraphRig.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace tolvar
{
namespace
{
    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
} // namespace

TEST (EffectGraphExchange, RebuildingWhileAudioRunsNeverFreesACoreInUse)
{
    // The values the cores point to outlive the graph, as parameters outlive the processor's graph;
    // so do the counters its last effects report their destruction to.
    std::vector<std::unique_ptr<test::Rig>> rigs;
    std::atomic<int> created { 0 }, destroyed { 0 }, offThread { 0 };
    EffectGraph graph;
    graph.prepare (48000.0, 128);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    int blocksSeen = 0;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        int n = 0;
        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (ch, i, std::sin (0.01f * static_cast<float> (n + i)));
            graph.process (buffer);
            n += 128;
            blocks.fetch_add (1);
        }
    });

    const char* layouts[] = { "M M M", "M 1 2 M", "1 2 3 ^1 2", "- M - 1- 2", "3 2 1 M M M M M M" };
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int round = 0; juce::Time::getMillisecondCounterHiRes() - start < 1500.0; ++round)
    {
        auto& rig = *rigs.emplace_back (std::make_unique<test::Rig>());
        auto core = rig.build (layouts[round % 5], round % 4, { round % 3, 0, 7, 0, 1 });
        for (auto* effect : rig.effects)
            if (effect != nullptr)
            {
                effect->destroyedCount = &destroyed;
                effect->destroyedOffMessageThread = &offThread;
                created.fetch_add (1);
            }
        graph.install (std::move (core));
        pumpMessages (3);
        // Stands in for the host's own hand-over between callbacks, so the sanitizer sees that the
        // audio thread's last use of a core comes before the timer frees it.
        blocksSeen = blocks.load();
    }
    running = false;
    audio.join();
    EXPECT_GT (blocksSeen, 10);

    // Everything but the running core goes within two timer periods of the last replacement (a
    // loaded machine may deliver the ticks late).
    const int live = static_cast<int> (graph.getCurrentCore()->stages.size());
    test::pumpUntil ([&] { return destroyed.load() == created.load() - live; });
    EXPECT_EQ (destroyed.load(), created.load() - live);
    EXPECT_EQ (offThread.load(), 0);
}
TEST (EffectGraphExchange, ACoreOutlivesItsRetirementWhileAThreadIsStillInsideIt)
{
    test::Rig rig;
    EffectGraph graph;
    graph.prepare (48000.0, 128);
    std::atomic<int> destroyed { 0 };
    std::atomic<bool> held { true };
    auto core = rig.build ("M");
    rig.effects[0]->destroyedCount = &destroyed;
    rig.effects[0]->held = &held;
    auto* stalled = rig.effects[0];
    graph.install (std::move (core));

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        buffer.clear();
        graph.process (buffer);
    });
    while (! stalled->entered.load())
        std::this_thread::yield();

    // Replaced, and three retirement periods pass while the audio thread is held inside it.
    test::Rig next;
    graph.install (next.build ("M M"));
    pumpMessages (1600);
    EXPECT_EQ (destroyed.load(), 0);

    held = false;
    audio.join();
    EXPECT_TRUE (test::pumpUntil ([&] { return destroyed.load() >= 1; }));
    EXPECT_EQ (destroyed.load(), 1);
}

// Threads other than the audio thread inside the graph at once, as a host's threads asking for the
// tail while another resets, with cores replaced faster than they retire: no core goes while one of
// them is inside it, with fewer threads than holds or more, and every replaced core goes once they
// have left.
TEST (EffectGraphExchange, AnyNumberOfOtherThreadsKeepTheCoresTheyAreInsideAlive)
{
    for (const int readers : { 2, EffectGraph::readerHolds + 2 })
    {
        SCOPED_TRACE (readers);
        std::vector<std::unique_ptr<test::Rig>> rigs;
        std::atomic<int> created { 0 }, destroyed { 0 };
        EffectGraph graph;
        graph.prepare (48000.0, 128);
        std::atomic<bool> running { true };
        std::atomic<int> reads { 0 }, wrong { 0 };

        std::vector<std::thread> threads;
        threads.emplace_back ([&] {
            while (running.load())
                graph.reset();
        });
        for (int r = 0; r < readers; ++r)
            threads.emplace_back ([&] {
                while (running.load())
                {
                    const EffectGraph::ScopedCore inside (graph, EffectGraph::otherUser);
                    const auto& stages = inside.get()->stages;
                    double tail = 0.0;
                    for (const auto& stage : stages)
                        tail += stage.effect->tailSeconds();
                    if (tail != 0.5 * static_cast<double> (stages.size()))
                        wrong.fetch_add (1);
                    reads.fetch_add (1);
                }
            });

        const char* layouts[] = { "M M M", "M 1 2 M", "1 2 3 ^1 2" };
        for (int round = 0; round < 200; ++round)
        {
            auto& rig = *rigs.emplace_back (std::make_unique<test::Rig>());
            auto core = rig.build (layouts[round % 3], round % 4);
            for (auto* effect : rig.effects)
                if (effect != nullptr)
                {
                    effect->tail = 0.5;
                    effect->destroyedCount = &destroyed;
                    created.fetch_add (1);
                }
            graph.install (std::move (core));
            if (round % 20 == 0)
                pumpMessages (1);
        }
        // However the threads were scheduled, each has had its turn before they stop.
        for (const auto deadline = juce::Time::getMillisecondCounter() + 10000;
             reads.load() <= readers && juce::Time::getMillisecondCounter() < deadline;)
            std::this_thread::yield();
        running = false;
        for (auto& thread : threads)
            thread.join();
        EXPECT_GT (reads.load(), readers);
        EXPECT_EQ (wrong.load(), 0);

        // Within two timer periods of the last replacement (a loaded machine may deliver them late).
        const int live = static_cast<int> (graph.getCurrentCore()->stages.size());
        for (int i = 0; i < 100 && destroyed.load() != created.load() - live; ++i)
            pumpMessages (100);
        EXPECT_EQ (destroyed.load(), created.load() - live);
    }
}
} // namespace tolvar
