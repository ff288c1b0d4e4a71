#include "PluginProcessor.h"
#include "effects/EffectRegistry.h"
#include "support/EffectRig.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// A host asks for the tail on threads of its own, and may prepare the plug-in at a new rate on another
// meanwhile (the prepare runs on the effects in place). Run under ThreadSanitizer, this finds a tail
// that reads what prepare writes.
namespace tolvar
{
namespace
{
constexpr int readers = 2;

// The counters are relaxed, so that they order nothing between the readers and the preparing thread.
struct TailReads
{
    std::atomic<bool> stopping { false };
    std::atomic<int> reads { 0 }, bad { 0 };

    // Returns once every reader could have asked since the call, or after a generous bound.
    void awaitMoreReads() const
    {
        const int before = reads.load (std::memory_order_relaxed);
        for (const auto deadline = juce::Time::getMillisecondCounter() + 10000;
             reads.load (std::memory_order_relaxed) <= before + readers && juce::Time::getMillisecondCounter() < deadline;)
            std::this_thread::yield();
    }
};

TEST (EffectTails, EveryTypeAnswersWhilePreparedAtChangingRates)
{
    test::EffectRig rig ([] (auto& layout) { layout = TolvarAudioProcessor::makeEffectParameterLayout(); });
    for (const auto& row : effectRegistry())
    {
        if (row.create == nullptr)
            continue;
        SCOPED_TRACE (row.key);
        auto effect = rig.create (0, row.type);
        ASSERT_NE (effect, nullptr);
        effect->prepare (44100.0, 512);

        TailReads tails;
        std::vector<std::thread> threads;
        for (int r = 0; r < readers; ++r)
            threads.emplace_back ([&tails, &effect] {
                while (! tails.stopping.load (std::memory_order_relaxed))
                {
                    if (! (effect->tailSeconds() >= 0.0))
                        tails.bad.fetch_add (1, std::memory_order_relaxed);
                    tails.reads.fetch_add (1, std::memory_order_relaxed);
                }
            });

        tails.awaitMoreReads();
        for (const double rate : { 96000.0, 48000.0, 88200.0, 44100.0 })
        {
            effect->prepare (rate, 512);
            tails.awaitMoreReads();
        }
        tails.stopping = true;
        for (auto& thread : threads)
            thread.join();

        EXPECT_GT (tails.reads.load(), readers);
        EXPECT_EQ (tails.bad.load(), 0);
    }
}
} // namespace
} // namespace tolvar
