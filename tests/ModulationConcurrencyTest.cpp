// The lock-free hand-overs between the message thread and the audio thread. Also built into a
// small ThreadSanitizer binary (see tests/CMakeLists.txt).

#include "ModulationEngine.h"

#include "support/MessageLoop.h"
#include "support/ModulationTrees.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace tolvar
{
namespace
{
    using Clock = std::chrono::steady_clock;

    // Records when and on which thread a snapshot was freed.
    struct FreeLog
    {
        // The deleter raises this count last, after it has written the other two fields. A reader
        // that sees the new count through the atomic therefore also sees the matching lastFreed,
        // which is a plain field with no protection of its own.
        std::atomic<int> freed { 0 };
        std::atomic<bool> allOnMessageThread { true };
        Clock::time_point lastFreed;
    };

    // Makes a snapshot whose custom deleter runs on whichever thread drops the last reference,
    // which is how the log learns the thread. The log is captured by reference, so it must outlive
    // every holder of the snapshot, retire lists included.
    template <typename Core>
    std::shared_ptr<Core> loggedCore (FreeLog& log)
    {
        return std::shared_ptr<Core> (new Core(), [&log] (Core* core) {
            if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                log.allOnMessageThread = false;
            log.lastFreed = Clock::now();
            ++log.freed;
            delete core;
        });
    }

    double msSince (Clock::time_point start, Clock::time_point end)
    {
        return std::chrono::duration<double, std::milli> (end - start).count();
    }
} // namespace

TEST (ModulationSnapshots, AReplacedSnapshotIsFreedOnTheMessageThreadHalfASecondToASecondLater)
{
    for (bool sequencerScene : { false, true })
    {
        // Declared outside the inner scope because the owners' destructors free the last logged
        // snapshots and still write to this log.
        FreeLog log;
        Clock::time_point replacedAt;
        {
            ModMatrix matrix;
            Sequencer sequencer;
            auto publishPair = [&] {
                // Two logged snapshots are followed by a plain one. The third publish retires the
                // second logged one, and what stays in place is unlogged, so each call accounts
                // for exactly two frees.
                if (sequencerScene)
                {
                    sequencer.publish (4, loggedCore<Sequencer::Core> (log));
                    sequencer.publish (4, loggedCore<Sequencer::Core> (log));
                    // Taken before the publish that retires the second snapshot, so the measured
                    // time cannot come out shorter than the real wait.
                    replacedAt = Clock::now();
                    sequencer.publish (4, std::make_shared<Sequencer::Core>());
                }
                else
                {
                    matrix.publish (loggedCore<ModMatrix::Core> (log));
                    matrix.publish (loggedCore<ModMatrix::Core> (log));
                    replacedAt = Clock::now();
                    matrix.publish (std::make_shared<ModMatrix::Core>());
                }
            };
            publishPair();

            test::pumpUntil ([&] { return log.freed.load() == 2; });
            ASSERT_EQ (log.freed.load(), 2);
            const double ms = msSince (replacedAt, log.lastFreed);
            // An early free is the fault; a late one only means the message thread ran late on a
            // loaded machine, so the upper bound leaves room for that.
            EXPECT_GE (ms, 450.0);
            EXPECT_LE (ms, 2400.0);
            EXPECT_TRUE (log.allOnMessageThread.load());

            publishPair();   // these wait in the retire lists when the owners go away
        }
        // Two frees came during the wait above and two from the destructors, with no messages
        // pumped in between.
        EXPECT_EQ (log.freed.load(), 4);
    }
}

// Every generation carries its own check: its eight routes share one amount, and a curve's node
// count follows from its level. A mixture of two generations breaks that match. One thread edits,
// one ticks and reads, and the test's own thread runs the message loop.
TEST (ModulationSnapshots, TickNeverSeesATornCurveOrAFreedRouteList)
{
    constexpr int numRoutes = 8;
    test::ModulationTrees trees;
    auto& engine = *trees.engine;
    for (int n = 0; n < pid::numSlots; ++n)
        trees.set (pid::slotTypeID (n), (float) pid::FilterLadder);
    const int dest = trees.index ("slot.0.filterladder.resonance");
    // Level 0.01 gives 3 nodes, 1.99 gives 201 and 2.0 wraps back to 2, so neighbouring
    // generations differ in length. The starting curve, two nodes at level 0, obeys the rule as
    // well, so the check holds before the first edit.
    auto expectedCount = [] (float level) { return 2 + (int) (std::lround (level * 100.0f) % 200); };
    const SlotEnvelope::Node flat[] = { { 0.0f, 0.0f, 0.0f, 0 }, { 1.0f, 0.0f, 0.0f, 0 } };
    engine.envelope (0).setNodes (flat, 2);

    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 }, inconsistent { 0 }, ticks { 0 };

    std::thread audio ([&] {
        while (! stop.load())
        {
            // As the processor's block does: what it loads stays alive until the span ends.
            const AudioReaders::Scope routesRead (engine.matrix().readers());
            engine.tick (64, ticks.load() % 8 == 0);
            const auto* core = engine.matrix().published();
            // The list may still be empty before the editor's first publish, and front() needs an
            // element.
            if (! core->routes.empty())
            {
                const float amount = core->routes.front().amount;
                for (const auto& route : core->routes)
                    if (route.amount != amount || (int) core->routes.size() != numRoutes)
                        ++inconsistent;
            }
            const auto& curve = engine.envelope (0).readCurve();
            for (int i = 1; i < curve.count; ++i)
                if (curve.nodes[(size_t) i].y != curve.nodes[0].y || curve.count != expectedCount (curve.nodes[0].y))
                    ++torn;
            ++ticks;
        }
    });

    std::thread editor ([&] {
        for (int generation = 1; generation <= 400; ++generation)
        {
            auto core = engine.matrix().cloneOwner();
            core->routes.clear();
            for (int r = 0; r < numRoutes; ++r)
                core->routes.push_back ({ ModRoute::slotEnvSource, r, "slot.0.filterladder.resonance", dest,
                                          (float) generation * 0.001f });
            engine.matrix().publish (core);

            const float level = (float) generation * 0.01f;

            // The count is at least 2, so the divisor below is never zero and the positions run
            // from 0 to 1.
            std::vector<SlotEnvelope::Node> nodes ((size_t) expectedCount (level));
            for (size_t i = 0; i < nodes.size(); ++i)
                nodes[i] = { (float) i / (float) (nodes.size() - 1), level, 0.0f, 0 };
            engine.envelope (0).setNodes (nodes.data(), (int) nodes.size());
            std::this_thread::sleep_for (std::chrono::microseconds (2500));
        }
    });

    const auto start = Clock::now();
    test::pumpUntil ([&] { return msSince (start, Clock::now()) > 1200.0; }, 3000);
    // The editor is joined before stop is raised, so the audio thread goes on reading through all
    // 400 generations.
    editor.join();
    stop = true;
    audio.join();

    // With hardly any ticks, the two zero counts below would prove nothing.
    EXPECT_GT (ticks.load(), 100);
    EXPECT_EQ (torn.load(), 0);
    EXPECT_EQ (inconsistent.load(), 0);
}
// Values set on another thread while the audio thread ticks: after the setter stops, the next
// forced tick publishes every last value, whichever tick the setter's changes landed in.
TEST (ModulationSnapshots, AValueSetDuringTicksIsPublishedByTheNextForcedTick)
{
    test::ModulationTrees trees;
    auto& engine = *trees.engine;
    std::vector<juce::String> ids;
    for (int n = 0; n < pid::numSlots; ++n)
        for (const char* name : { "shuffle", "followGain", "smooth" })
            ids.push_back (pid::slotEnvPrefix (n, n % 2) + name);
    engine.tick (64, true);

    std::atomic<bool> setterDone { false };
    std::thread audio ([&] {
        int ticks = 0;
        while (! setterDone.load())
            engine.tick (32, ticks++ % 4 == 0);
    });
    std::thread host ([&] {
        juce::Random random (7);
        for (int round = 0; round < 2000; ++round)
            trees.set (ids[(size_t) random.nextInt ((int) ids.size())], random.nextFloat());
        // Each identifier ends on a value of its own, 0.001, 0.002 and so on, so a leftover random
        // value or one meant for another record shows up.
        for (size_t i = 0; i < ids.size(); ++i)
            trees.set (ids[i], 0.001f * (float) (i + 1));
        setterDone = true;
    });
    host.join();
    audio.join();

    // Both threads are joined, so this tick runs alone and is the last chance for a pending change
    // to be published.
    engine.tick (32, true);
    for (const auto& id : ids)
    {
        auto* record = engine.findRecord (id);
        ASSERT_NE (record, nullptr) << id;
        EXPECT_EQ (record->value.load(), record->raw->load()) << id;
    }
}
} // namespace tolvar
