#include "MessageThreadGuard.h"
#include "support/BusyCores.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// This test's main thread is the message thread; the guards are taken on a thread of their own.
namespace tolvar::test
{
namespace
{
struct Exchange
{
    std::atomic<bool> held { false };
    std::atomic<int> messagesWhileHeld { 0 };
    std::atomic<int> messages { 0 };
    std::atomic<int> guardsTaken { 0 };
    std::atomic<bool> done { false };
};

// Runs the message loop, with a steady stream of messages that note whether a guard was held when
// they ran, until the worker is done or the time is up.
void runMessagesUntilDone (const std::shared_ptr<Exchange>& exchange, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (! exchange->done && std::chrono::steady_clock::now() < end)
    {
        juce::MessageManager::callAsync ([exchange] {
            ++exchange->messages;
            if (exchange->held)
                ++exchange->messagesWhileHeld;
        });
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
}
} // namespace

TEST (MessageThreadGuard, KeepsTheMessageThreadOutWhileHeldAndLetsItRunBetween)
{
    auto exchange = std::make_shared<Exchange>();
    std::thread worker ([exchange] {
        for (int i = 0; i < 40; ++i)
        {
            {
                const MessageThreadGuard guard;
                exchange->held = true;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
                exchange->held = false;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        exchange->done = true;
    });
    runMessagesUntilDone (exchange, std::chrono::seconds (60));
    worker.join();

    EXPECT_TRUE (exchange->done);
    EXPECT_EQ (exchange->messagesWhileHeld, 0);
    EXPECT_GT (exchange->messages, 40);
}

TEST (MessageThreadGuard, NestsAndCostsNothingOnTheMessageThread)
{
    const MessageThreadGuard outer;
    const MessageThreadGuard inner;
    EXPECT_TRUE (juce::MessageManager::existsAndIsLockedByCurrentThread());
}

// The message thread hands the lock over and may still be finishing that hand-over when the
// holder is already done and its guard gone; many short holds on loaded cores meet that moment.
TEST (MessageThreadGuard, SurvivesManyShortHoldsOnBusyCores)
{
    auto exchange = std::make_shared<Exchange>();
    const BusyCores busy;
    std::thread worker ([exchange] {
        for (int i = 0; i < 20000 && ! exchange->done; ++i)
        {
            const MessageThreadGuard guard;
            ++exchange->guardsTaken;
        }
        exchange->done = true;
    });
    runMessagesUntilDone (exchange, std::chrono::seconds (120));
    const bool finished = exchange->done;
    exchange->done = true;
    worker.join();

    EXPECT_TRUE (finished) << "hung after " << exchange->guardsTaken << " holds";
}
} // namespace tolvar::test
