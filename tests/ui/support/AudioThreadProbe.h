#pragma once

#include "PluginProcessor.h"
#include "support/RealtimeGuard.h"
#include "support/UiHarness.h"

#include <atomic>
#include <string>
#include <thread>

namespace tolvar::test
{
// Runs the processor's audio callback on its own thread under the real-time guard while the
// message thread does what the test does; finish() stops it.
class AudioThreadProbe
{
public:
    explicit AudioThreadProbe (TolvarAudioProcessor& p) : processor (p)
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

    ~AudioThreadProbe() { finish(); }

    void finish()
    {
        stop = true;
        if (audio.joinable())
            audio.join();
    }

    std::atomic<int> blocks { 0 }, dirty { 0 };
    std::string firstProblem;

private:
    void run()
    {
        juce::Random random (3);
        while (! stop.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
            RealtimeGuard guard;
            processor.processBlock (buffer, midi);
            if (! guard.isClean() && dirty++ == 0)
                firstProblem = guard.describe();
            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    }

    TolvarAudioProcessor& processor;
    juce::AudioBuffer<float> buffer { 2, 128 };
    juce::MidiBuffer midi;
    std::atomic<bool> stop { false };
    std::thread audio;
};
} // namespace tolvar::test
