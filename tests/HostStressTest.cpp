#include "PluginProcessor.h"
#include "support/SampleChecks.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

// A host that pushes hard: while its audio thread plays silence and a signal, another of its
// threads sets host parameters of every kind to random values (slot types and routing among them,
// now and then a value outside 0..1, infinite or NaN) and changes the program, with the plug-in's
// message loop running. Each cycle is a fresh instance.
// Nothing may crash, the output stays finite, and every value the effects read stays in its range.
namespace tolvar::test
{
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr int cyclesPerSeed = 10;
constexpr auto cycleLength = std::chrono::milliseconds (300);

struct CycleResult
{
    int blocks = 0, changes = 0, programChanges = 0;
    std::string firstBad, firstBadValue;
};

// Offline, the audio thread itself rebuilds the graph its automation asks for, beside the host
// thread's and the message thread's work.
CycleResult runCycle (juce::Random& random, bool offline)
{
    TolvarAudioProcessor processor;
    processor.setNonRealtime (offline);
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    const auto& all = processor.getParameters();

    CycleResult result;
    std::atomic<bool> stop { false }, hostDone { false };
    const auto hostSeed = random.nextInt64();

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        juce::Random noise (hostSeed + 1);
        for (int b = 0; ! stop.load(); ++b)
        {
            // Half a second of signal (a loud sine with noise), then half a second of silence.
            buffer.clear();
            if ((b * block / 24000) % 2 == 0)
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (c, i, 0.5f * std::sin (0.05f * static_cast<float> (b * block + i))
                                                    + 0.2f * (noise.nextFloat() - 0.5f));
            midi.clear();
            processor.processBlock (buffer, midi);
            if (result.firstBad.empty())
                result.firstBad = findBadSample (buffer, 2, block);
            // What the effects read: every parameter's published value, finite and within its range.
            if (b % 8 == 0 && result.firstBadValue.empty())
                for (const auto& record : processor.modulation.allRecords())
                    if (const float v = record->value.load(); record->raw != nullptr && ! (v >= record->minValue && v <= record->maxValue))
                    {
                        result.firstBadValue = record->id.toStdString() + " = " + std::to_string (v);
                        break;
                    }
            ++result.blocks;
        }
    });

    std::thread host ([&] {
        juce::Random values (hostSeed);
        while (! stop.load())
        {
            if (values.nextInt (500) == 0)
            {
                processor.setCurrentProgram (values.nextInt (processor.getNumPrograms()));
                ++result.programChanges;
                continue;
            }
            // Now and then what a careless host sends: outside 0..1, infinite or NaN.
            constexpr float wild[] = { -1.0f, 2.0f, 1.0e30f, -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
            const float value = values.nextInt (20) == 0 ? wild[values.nextInt (6)] : values.nextFloat();
            all[static_cast<size_t> (values.nextInt (static_cast<int> (all.size())))]->setValueNotifyingHost (value);
            ++result.changes;
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
        hostDone = true;
    });

    const auto end = std::chrono::steady_clock::now() + cycleLength;
    while (std::chrono::steady_clock::now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // A program change waits for the message thread, so the loop runs until the host thread is done.
    stop = true;
    while (! hostDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    host.join();
    audio.join();
    return result;
}

class HostStress : public testing::TestWithParam<int>
{
};

void expectCyclesSurvive (int seed, bool offline)
{
    juce::Random random (seed);
    for (int cycle = 0; cycle < cyclesPerSeed; ++cycle)
    {
        SCOPED_TRACE ("cycle " + std::to_string (cycle));
        const auto result = runCycle (random, offline);
        EXPECT_TRUE (result.firstBad.empty()) << result.firstBad;
        EXPECT_TRUE (result.firstBadValue.empty()) << result.firstBadValue;
        EXPECT_GT (result.blocks, 0);
        EXPECT_GT (result.changes, 0);
    }
}

TEST_P (HostStress, RandomHostParametersAndProgramsFromAHostThreadWhileTheAudioThreadPlays)
{
    expectCyclesSurvive (GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P (Seeds, HostStress, testing::Values (1, 2, 3, 4));

class HostStressOffline : public testing::TestWithParam<int>
{
};

TEST_P (HostStressOffline, RandomHostParametersAndProgramsFromAHostThreadWhileTheHostRendersOffline)
{
    expectCyclesSurvive (GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P (Seeds, HostStressOffline, testing::Values (5, 6));

// A host stepping through its programs far faster than replaced graphs are retired, while its audio
// thread plays through each of the processor's paths in turn: its own bypass switch on, the host's
// bypass, and the effects.
struct SteppingResult
{
    int blocks = 0, programChanges = 0, missed = 0;
    std::string firstBad;
};

SteppingResult stepThroughPrograms (juce::Random& random, int changes, std::chrono::milliseconds length)
{
    TolvarAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    auto* bypass = processor.parameters.getParameter ("bypass");

    SteppingResult result;
    std::atomic<bool> stop { false }, hostDone { false };
    const auto hostSeed = random.nextInt64();

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        const int blocksPerPath = static_cast<int> (rate / 4.0) / block;
        for (int b = 0; ! stop.load(); ++b)
        {
            const int path = (b / blocksPerPath) % 3;
            if (b % blocksPerPath == 0)
                bypass->setValueNotifyingHost (path == 0 ? 1.0f : 0.0f);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, 0.5f * std::sin (0.05f * static_cast<float> (b * block + i)));
            midi.clear();
            if (path == 1)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);
            if (result.firstBad.empty())
                result.firstBad = findBadSample (buffer, 2, block);
            ++result.blocks;
        }
    });

    std::thread host ([&] {
        juce::Random programs (hostSeed);
        const auto pause = length / changes;
        for (int n = 0; n < changes; ++n)
        {
            const int index = programs.nextInt (processor.getNumPrograms());
            processor.setCurrentProgram (index);
            ++result.programChanges;
            if (processor.getCurrentProgram() != index)
                ++result.missed;
            std::this_thread::sleep_for (pause);
        }
        hostDone = true;
    });

    while (! hostDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    stop = true;
    host.join();
    audio.join();
    return result;
}

TEST (HostStress, ProgramsSteppedFasterThanReplacedGraphsRetireWhileTheAudioThreadPlaysEveryPath)
{
    juce::Random random (51);
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        SCOPED_TRACE ("cycle " + std::to_string (cycle));
        const auto result = stepThroughPrograms (random, 200, std::chrono::milliseconds (2000));
        EXPECT_EQ (result.programChanges, 200);
        EXPECT_EQ (result.missed, 0) << "programs the host asked for that did not load";
        EXPECT_GT (result.blocks, 0);
        EXPECT_TRUE (result.firstBad.empty()) << result.firstBad;
    }
}

// A VST3 host asks for the tail on threads of its own, several at once.
class TailReaders : public testing::TestWithParam<int>
{
protected:
    // GetParam() threads asking for the tail until stopReading().
    void startReading (const TolvarAudioProcessor& processor)
    {
        for (int r = 0; r < GetParam(); ++r)
            readers.emplace_back ([this, &processor] {
                while (! stopping.load())
                {
                    const double tail = processor.getTailLengthSeconds();
                    if (! (tail >= 0.0 && tail <= 30.0))
                        outOfRange.fetch_add (1);
                    if (tail > 0.0)
                        ringing.fetch_add (1);
                    reads.fetch_add (1);
                }
            });
    }

    void stopReading()
    {
        for (const auto deadline = juce::Time::getMillisecondCounter() + 10000;
             reads.load() <= GetParam() && juce::Time::getMillisecondCounter() < deadline;)
            std::this_thread::yield();
        stopping = true;
        for (auto& reader : readers)
            reader.join();
        readers.clear();

        EXPECT_GT (reads.load(), GetParam());
        EXPECT_EQ (outOfRange.load(), 0);
    }

    std::atomic<int> ringing { 0 };

private:
    std::atomic<bool> stopping { false };
    std::atomic<int> reads { 0 }, outOfRange { 0 };
    std::vector<std::thread> readers;
};

// Programs change on the plug-in's message thread meanwhile. Each program change replaces the
// graph's core, and the fast ones free the waiting cores at once: none may go while a tail reader
// is still inside it, however many readers there are.
TEST_P (TailReaders, AskTheTailWhileProgramsChange)
{
    TolvarAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    startReading (processor);
    juce::Random programs (7);
    for (int n = 0; n < 300; ++n)
    {
        processor.setCurrentProgram (programs.nextInt (processor.getNumPrograms()));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    stopReading();
}

// The tail also follows what the audio thread is doing: a stutter that repeats, a varispeed head
// that lags behind, a switched-off slot that has rung out and sleeps. Hosts ask for it meanwhile.
TEST_P (TailReaders, AskTheTailWhileTheAudioThreadPlaysAndSlotsSleepAndWake)
{
    TolvarAudioProcessor processor;
    const auto set = [&processor] (const juce::String& id, float plainValue) {
        auto* parameter = processor.parameters.getParameter (id);
        if (parameter == nullptr)
            parameter = processor.effectParameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    };
    const pid::EffectType chain[] = { pid::Stutter, pid::Varispeed };
    for (int slot = 0; slot < 2; ++slot)
        set (pid::slotTypeID (slot), static_cast<float> (chain[slot]));
    set (pid::effectPrefix (0, pid::Stutter) + "repeat", 1.0f);
    set (pid::effectPrefix (0, pid::Stutter) + "fade", 0.5f);
    const auto speed = pid::effectPrefix (1, pid::Varispeed) + "speed";
    set (pid::effectPrefix (1, pid::Varispeed) + "inertia", 0.0f);
    processor.applyPendingUpdates();
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    ASSERT_FALSE (processor.isRebuildPending());

    // Halves of 0.3 s: signal with both slots on and the head falling behind, then silence with both
    // off and the head catching up, long enough for them to ring out and sleep.
    constexpr int halves = 8;
    const int blocksPerHalf = static_cast<int> (0.3 * rate) / block;
    std::atomic<bool> played { false };
    std::array<int, 2> sleeps {}, wakes {};
    startReading (processor);
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        std::array<bool, 2> wasAsleep {};
        for (int b = 0; b < halves * blocksPerHalf; ++b)
        {
            const bool on = (b / blocksPerHalf) % 2 == 0;
            if (b % blocksPerHalf == 0)
            {
                for (int slot = 0; slot < 2; ++slot)
                    set (pid::slotEnabledID (slot), on ? 1.0f : 0.0f);
                set (speed, on ? 0.5f : 2.0f);
            }
            buffer.clear();
            if (on)
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (c, i, 0.5f * std::sin (0.05f * static_cast<float> (b * block + i)));
            midi.clear();
            processor.processBlock (buffer, midi);

            // However fast the blocks run, the readers see each ringing half: its last block waits
            // until they have asked while the tail is up (bounded, so a tail that never rings fails).
            if (on && b % blocksPerHalf == blocksPerHalf - 1)
            {
                const int before = ringing.load();
                const auto deadline = juce::Time::getMillisecondCounter() + 10000;
                while (ringing.load() <= before + GetParam() && juce::Time::getMillisecondCounter() < deadline)
                    std::this_thread::yield();
            }

            const auto& stages = processor.graph.getCurrentCore()->stages;
            for (size_t s = 0; s < 2; ++s)
                if (const bool asleep = stages[s].gate.isAsleep(); asleep != wasAsleep[s])
                {
                    ++(asleep ? sleeps : wakes)[s];
                    wasAsleep[s] = asleep;
                }
        }
        played = true;
    });

    while (! played.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    audio.join();
    stopReading();

    EXPECT_GT (ringing.load(), 0);
    for (size_t s = 0; s < 2; ++s)
    {
        EXPECT_EQ (sleeps[s], halves / 2) << "slot " << s;
        EXPECT_EQ (wakes[s], halves / 2 - 1) << "slot " << s;
    }
}

// Two readers, and more than the graph keeps holds for.
INSTANTIATE_TEST_SUITE_P (Threads, TailReaders, testing::Values (2, EffectGraph::readerHolds + 3));
} // namespace
} // namespace tolvar::test
