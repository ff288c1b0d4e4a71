#include "EffectParameterHost.h"
#include "SlotControls.h"
#include "support/ProcessorDriver.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The processor's audio callback over every registered effect type in every slot, with random
// settings, at several rates and block sizes, with the master stages on and off: it must never
// allocate, free, lock or produce a sample that is not a finite normal number.
namespace tolvar::test
{
namespace
{
constexpr int maximumBlock = 512;

TEST (RealtimeSafety, AudioCallbackNeverAllocatesLocksOrMisbehavesForAnyEffectType)
{
    ProcessorDriver driver;
    auto types = ProcessorDriver::registeredTypes();
    const bool defaultStateOnly = types.empty();
    if (defaultStateOnly)
        types.push_back (0);

    const auto masterSwitches = driver.idsMatching ([] (const juce::String& id) {
        return id.startsWith ("master.") && id.endsWith (".on");
    });
    juce::StringArray kept (masterSwitches);
    kept.add ("bypass");
    for (int n = 0; n < pid::numSlots; ++n)
    {
        kept.add (pid::slotTypeID (n));
        kept.add (pid::slotEnabledID (n));
    }

    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const int blockLengths[] = { maximumBlock, 1, 64, 333, 0, maximumBlock };
    juce::Random random (2026);

    for (const auto type : types)
    {
        SCOPED_TRACE (ProcessorDriver::typeName (type));
        const auto resetsBefore = ProcessorDriver::nonFiniteResets();
        if (! defaultStateOnly)
        {
            driver.set ("bypass", 0.0f);
            for (int n = 0; n < pid::numSlots; ++n)
            {
                driver.set (pid::slotTypeID (n), (float) type);
                driver.set (pid::slotEnabledID (n), 1.0f);
            }
            driver.settle();
            // Once more after the rebuild, so that the slot controls reach the new type's parameters.
            driver.randomise (random, kept);
            driver.settle();
        }

        for (const auto rate : rates)
        {
            driver.prepare (rate, maximumBlock);
            for (const bool mastersOn : { false, true })
            {
                for (const auto& id : masterSwitches)
                    driver.set (id, mastersOn ? 1.0f : 0.0f);
                driver.settle();

                for (int round = 0; round < 2; ++round)
                    for (const auto length : blockLengths)
                    {
                        driver.fillNoise (length, random);
                        RealtimeGuard guard;
                        driver.process();
                        ASSERT_TRUE (guard.isClean()) << guard.describe() << " at " << rate << " Hz, block of "
                                                      << length << ", master stages " << (mastersOn ? "on" : "off");
                        const auto bad = driver.findBadSample();
                        ASSERT_TRUE (bad.empty()) << bad << " at " << rate << " Hz, block of " << length;
                    }
            }
        }
        EXPECT_EQ (ProcessorDriver::nonFiniteResets(), resetsBefore) << "a slot's output was not finite";
    }
}

// The locks JUCE itself takes to deliver one change of a tree's parameter to a listener that does
// nothing (the parameter's listener lock and the tree's): a host's automation costs those whatever
// the plug-in does with it.
std::size_t locksOfJucesOwnDelivery()
{
    struct Silent : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float) override {}
    } silent;
    EffectParameterHost host;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "x", 1 }, "X", 0.0f, 1.0f, 0.0f));
    juce::AudioProcessorValueTreeState tree (host, nullptr, "T", std::move (layout));
    tree.addParameterListener ("x", &silent);
    auto* parameter = tree.getParameter ("x");
    LockCounter locks;
    parameter->setValueNotifyingHost (0.5f);
    const auto count = locks.count();
    tree.removeParameterListener ("x", &silent);
    return count;
}

// A host's automation arrives inside process, on the audio thread, just before the block it applies
// to. Every host parameter in turn, twice over, while the message thread runs and rebuilds what the
// changes ask for: the guarded call never allocates, frees, makes a system call or throws, and
// locks only as JUCE's own deliveries of the change do.
TEST (RealtimeSafety, HostAutomationInsideTheAudioCallbackTakesNothingBeyondJucesOwnDelivery)
{
    const auto deliveryLocks = locksOfJucesOwnDelivery();
    ASSERT_GT (deliveryLocks, 0u);

    TolvarAudioProcessor processor;
    constexpr int block = 128;
    processor.setRateAndBufferSizeDetails (48000.0, block);
    processor.prepareToPlay (48000.0, block);
    const auto& parameters = processor.getParameters();

    std::vector<std::string> problems;
    std::atomic<bool> done { false };
    std::atomic<size_t> delivered { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        juce::Random noise (51);
        for (int round = 0; round < 2; ++round)
            for (auto* parameter : parameters)
            {
                const float now = parameter->getValue();
                const float next = now < 0.5f ? now + 0.37f : now - 0.37f;
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (c, i, 0.5f * noise.nextFloat() - 0.25f);
                midi.clear();

                // A slot's host control hands the value on to the effect parameter it stands for,
                // which JUCE delivers once more. The message thread may bind or unbind it meanwhile.
                const auto* control = dynamic_cast<const SlotControl*> (parameter);
                const auto isBound = [control] { return control != nullptr && control->getBound() != nullptr; };
                const bool boundBefore = isBound();

                std::size_t allocations, frees, locks, syscalls, throws;
                {
                    RealtimeGuard guard;
                    parameter->setValueNotifyingHost (next);
                    processor.processBlock (buffer, midi);
                    allocations = guard.allocations();
                    frees = guard.frees();
                    locks = guard.locks();
                    // A wait for one of those JUCE locks is JUCE's own too: the message thread holds
                    // a control's while it tells the host of the control's value after a rebinding.
                    const auto calls = guard.syscalls();
                    syscalls = calls - std::min (calls, guard.lockWaits());
                    throws = guard.throws();
                }
                const std::size_t deliveries = boundBefore || isBound() ? 2 : 1;
                if (allocations + frees + syscalls + throws > 0 || locks > deliveries * deliveryLocks)
                    problems.push_back (parameter->getName (64).toStdString() + ": " + std::to_string (allocations)
                                        + " allocations, " + std::to_string (frees) + " frees, " + std::to_string (locks)
                                        + " locks, " + std::to_string (syscalls) + " system calls, "
                                        + std::to_string (throws) + " throws");
                ++delivered;
                // Room for the message thread to take up what the change asked for.
                std::this_thread::sleep_for (std::chrono::microseconds (300));
            }
        done = true;
    });
    while (! done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    audio.join();

    EXPECT_EQ (delivered.load(), 2 * parameters.size());
    std::string listed;
    for (size_t i = 0; i < problems.size() && i < 12; ++i)
        listed += "\n  " + problems[i];
    EXPECT_TRUE (problems.empty()) << problems.size() << " deliveries with more than JUCE's own " << deliveryLocks
                                   << " locks or anything else forbidden:" << listed;
}
} // namespace
} // namespace tolvar::test
