#pragma once

#include "PluginProcessor.h"
#include "support/RealtimeGuard.h"
#include "support/UiHarness.h"

#include <atomic>
#include <string>
#include <thread>

namespace tolvar::test
{
// An audio thread that runs the processor block after block under the real-time guard while the
// message thread does its work; stop() ends it and leaves the findings.
class AudioThreadWatch
{
public:
    explicit AudioThreadWatch (TolvarAudioProcessor& p) : processor (p)
    {
        processor.prepareToPlay (48000.0, 128);
        for (int i = 0; i < 20; ++i)   // let the first rebuilds and ramps settle
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            pump (5);
        }
        audio = std::thread ([this] { run(); });
    }
    ~AudioThreadWatch() { stop(); }

    void stop()
    {
        running = false;
        if (audio.joinable())
            audio.join();
    }

    int blocks() const { return numBlocks.load(); }
    int dirtyBlocks() const { return dirty.load(); }
    const std::string& firstProblem() const { return problem; }

private:
    void run()
    {
        juce::Random random (3);
        while (running.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
            RealtimeGuard guard;
            processor.processBlock (buffer, midi);
            if (! guard.isClean() && dirty++ == 0)
                problem = guard.describe();
            ++numBlocks;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    }

    TolvarAudioProcessor& processor;
    juce::AudioBuffer<float> buffer { 2, 128 };
    juce::MidiBuffer midi;
    std::atomic<bool> running { true };
    std::atomic<int> numBlocks { 0 }, dirty { 0 };
    std::string problem;
    std::thread audio;
};
} // namespace tolvar::test
