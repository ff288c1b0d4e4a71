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
        meetTheDisplay();
        touchTheScopeRings();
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
    // JUCE's X11 layer starts gsettings, a fork, when its first window meets the display. After a
    // fork every page the audio thread writes first takes a copy-on-write fault, which can wait on
    // the kernel. A host's process met its display long before a plug-in's editor opens; this one
    // does too, before the unguarded blocks below touch the processor's pages again.
    static void meetTheDisplay()
    {
        juce::Component window;
        window.setSize (8, 8);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        pump (20);
    }

    // The one memory the guarded blocks write only once a scope shows, and then a page at a time:
    // written here, after the fork above, so its pages take their copy-on-write faults now.
    void touchTheScopeRings()
    {
        for (int slot = 0; slot < pid::numSlots; ++slot)
            for (auto& sample : processor.modulation.scope (slot).ring)
                sample.store (sample.load (std::memory_order_relaxed), std::memory_order_relaxed);
    }

    // A block that meets an effect the message thread has just built writes that effect's
    // memory for the first time, and each fresh page's fault can wait on the kernel while the editor
    // maps memory of its own. Here, where the editor's doings are counted, a wait that a fault of the
    // same block explains is let pass (isCleanButForFaults); the processor's own tests count every
    // wait.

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
            if (! guard.isCleanButForFaults() && dirty++ == 0)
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
