// The editor's cost on the message thread while audio plays: the default state (a clean filter in
// slot 0 with its Spectrum scope) in a window at three widths and with its window unmapped, a tone
// running through the processor on a thread of its own, block by block, so that the meters, the
// scope, the icons and the modulation rings move as with music. Read the figures against the plain
// window (BM_IdlePlainWindowMessageThreadCpu, scene "plain-window") of the same run.
#include "IdleCpu.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
struct PlayingEditor
{
    PlayingEditor (int width, bool shown)
    {
        processor.prepareToPlay (48000.0, 480);
        editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (processor);
        editor->setSize (width, juce::roundToInt ((float) width * 668.0f / 960.0f));
        editor->addToDesktop (0);
        editor->setVisible (true);
        // As a host or window manager hides it: the window unmapped, the editor itself untouched.
        if (! shown)
            if (auto* peer = editor->getPeer())
                peer->setVisible (false);
        audio = std::thread ([this] {
            juce::AudioBuffer<float> block (2, 480);
            juce::MidiBuffer midi;
            int n = 0;
            auto due = std::chrono::steady_clock::now();
            while (! stop.load())
            {
                for (int i = 0; i < block.getNumSamples(); ++i, ++n)
                    for (int c = 0; c < 2; ++c)
                        block.setSample (c, i, 0.3f * std::sin (0.0314f * (float) n) * (n % 24000 < 6000 ? 1.0f : 0.2f));
                processor.processBlock (block, midi);
                due += std::chrono::milliseconds (10);
                std::this_thread::sleep_until (due);
            }
        });
    }

    ~PlayingEditor()
    {
        stop = true;
        audio.join();
        editor.reset();
    }

    tolvar::TolvarAudioProcessor processor;
    std::unique_ptr<tolvar::TolvarAudioProcessorEditor> editor;
    std::atomic<bool> stop { false };
    std::thread audio;
};

tolvar::bench::IdleScene playingScene (int width)
{
    return std::make_shared<PlayingEditor> (width > 0 ? width : 968, width > 0);
}

const bool scenesAdded = tolvar::bench::addIdleScene ("playing-968", [] { return playingScene (968); })
                      && tolvar::bench::addIdleScene ("playing-1200", [] { return playingScene (1200); })
                      && tolvar::bench::addIdleScene ("playing-1550", [] { return playingScene (1550); })
                      && tolvar::bench::addIdleScene ("playing-hidden", [] { return playingScene (0); });

// The width in pixels; 0 is the window at 968 unmapped.
void BM_PlayingEditorMessageThreadCpu (benchmark::State& state)
{
    const auto scene = playingScene ((int) state.range (0));
    tolvar::bench::measureIdleMessageThread (state);
}
BENCHMARK (BM_PlayingEditorMessageThreadCpu)
    ->Arg (968)
    ->Arg (1200)
    ->Arg (1550)
    ->Arg (0)
    ->ArgName ("width")
    ->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
