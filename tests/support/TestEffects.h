/*
 * Delays up to two channels through one ring buffer per channel, and lets a test override the
 * output, the reported latency or the timing of a call. prepare() sizes the rings, process() swaps
 * samples through them, and reset() silences them without resizing, so a nonzero delay needs
 * prepare() first. The pointer members refer to variables the test owns and must keep alive; null
 * turns the matching feature off.
 */
#pragma once

#include "effects/Effect.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace tolvar::test
{
// A test-only effect: a pure delay of `latency` samples (0 = identity) with switches for the
// behaviours the slot framework has to handle. It records how it was driven.
class ProbeEffect : public Effect
{
public:
    explicit ProbeEffect (int latencyInSamples = 0) : latency (latencyInSamples) {}
    ~ProbeEffect() override
    {
        // With no message manager in existence this check is false too, so such a destruction
        // counts as off the message thread.
        if (destroyedOffMessageThread != nullptr && ! juce::MessageManager::existsAndIsCurrentThread())
            destroyedOffMessageThread->fetch_add (1);
        if (destroyedCount != nullptr)
            destroyedCount->fetch_add (1);
    }

    void prepare (double rate, int maximumBlockSize) override
    {
        preparedRate = rate;
        preparedBlockSize = maximumBlockSize;
        // At least one slot, though process() leaves the rings alone at zero latency.
        const auto length = static_cast<size_t> (std::max (1, latency));
        history.assign (2, std::vector<float> (length, 0.0f));
        position = 0;
        ++prepareCount;
    }

    void process (juce::AudioBuffer<float>& buffer) override
    {
        ++processCount;
        if (held != nullptr)
        {
            // Set before the wait, so another thread that sees it knows this call has begun;
            // nothing in the class clears it.
            entered.store (true);
            while (held->load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        largestBlock = std::max (largestBlock, buffer.getNumSamples());
        if (lastSidechainOffset != nullptr && sidechainOffset != nullptr)
            lastSidechainOffset->push_back (*sidechainOffset);
        const int channels = std::min (buffer.getNumChannels(), 2);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            for (int ch = 0; ch < channels; ++ch)
            {
                float x = buffer.getSample (ch, i);
                if (latency > 0)
                {
                    auto& line = history[static_cast<size_t> (ch)];
                    // The slot gives up its old sample as it takes the new one: with latency 3,
                    // sample 0 goes into slot 0 and comes out at sample 3.
                    std::swap (x, line[static_cast<size_t> (position)]);
                }
                // Replaced after the swap, so the ring still takes the real input; 0 means off,
                // and NaN wins over both.
                if (constantOutput != 0.0f)
                    x = constantOutput;
                if (emitNaN.load())
                    x = std::numeric_limits<float>::quiet_NaN();
                buffer.setSample (ch, i, x);
            }
            // Advances once per frame, after the channels, which share the position.
            if (latency > 0)
                position = (position + 1) % latency;
        }
    }

    void reset() override
    {
        ++resetCount;
        for (auto& line : history)
            std::fill (line.begin(), line.end(), 0.0f);
        position = 0;
    }

    int latencySamples() const override { return reportedLatency != nullptr ? *reportedLatency : latency; }
    double tailSeconds() const override { return tail; }
    bool generatesSound() const override { return generates; }
    void setInputGated (bool gated) override { inputGated = gated; }

    // Raising this needs another prepare(), or position would run past the rings.
    int latency;
    const int* reportedLatency = nullptr;
    double tail = 0.0;
    bool generates = false;
    float constantOutput = 0.0f;
    std::atomic<bool> emitNaN { false };

    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    int prepareCount = 0;
    int processCount = 0;
    int resetCount = 0;
    int largestBlock = 0;
    bool inputGated = false;
    const int* sidechainOffset = nullptr;
    std::vector<int>* lastSidechainOffset = nullptr;
    std::atomic<int>* destroyedOffMessageThread = nullptr;
    std::atomic<int>* destroyedCount = nullptr;
    const std::atomic<bool>* held = nullptr;   // process waits while it is set, as a stalled thread would
    std::atomic<bool> entered { false };

private:
    std::vector<std::vector<float>> history;
    int position = 0;
};
} // namespace tolvar::test
