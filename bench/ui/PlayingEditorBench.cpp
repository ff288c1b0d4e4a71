// The editor's cost on the message thread while audio plays: the default state (a clean filter in
// slot 0 with its Spectrum scope) in a window at three widths and with its window unmapped, audio
// running through the processor on a thread of its own, block by block, so that the meters, the
// scope, the icons and the modulation rings move. Two signals: the drum-and-chord loop, whose
// spectrum moves on every frame as music's does, and a gated tone, whose spectrum settles between
// its steps. Read the figures against the plain window (BM_IdlePlainWindowMessageThreadCpu, scene
// "plain-window") of the same run.
#include "DrumChordLoop.h"
#include "IdleCpu.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace
{
struct PlayingEditor
{
    PlayingEditor (int width, bool shown, bool music)
    {
        const auto loop = music ? tolvar::bench::drumChordLoop (48000.0) : std::vector<float>();
        processor.prepareToPlay (48000.0, 480);
        editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (processor);
        editor->setSize (width, juce::roundToInt ((float) width * 668.0f / 960.0f));
        editor->addToDesktop (0);
        editor->setVisible (true);
        // As a host or window manager hides it: the window unmapped, the editor itself untouched.
        if (! shown)
            if (auto* peer = editor->getPeer())
                peer->setVisible (false);
        audio = std::thread ([this, loop] {
            juce::AudioBuffer<float> block (2, 480);
            juce::MidiBuffer midi;
            int n = 0;
            auto due = std::chrono::steady_clock::now();
            while (! stop.load())
            {
                for (int i = 0; i < block.getNumSamples(); ++i, ++n)
                {
                    const float x = loop.empty() ? 0.3f * std::sin (0.0314f * (float) n) * (n % 24000 < 6000 ? 1.0f : 0.2f)
                                                 : loop[(size_t) n % loop.size()];
                    for (int c = 0; c < 2; ++c)
                        block.setSample (c, i, x);
                }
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

tolvar::bench::IdleScene playingScene (int width, bool music)
{
    return std::make_shared<PlayingEditor> (width > 0 ? width : 968, width > 0, music);
}

// "playing-<width>" plays the tone, "music-<width>" the loop.
const bool scenesAdded = [] {
    for (const bool music : { false, true })
        for (const int width : { 968, 1200, 1550, 0 })
            tolvar::bench::addIdleScene (std::string (music ? "music-" : "playing-") + (width > 0 ? std::to_string (width) : "hidden"),
                                         [=] { return playingScene (width, music); });
    return true;
}();

// The width in pixels (0 is the window at 968 unmapped), and the signal: 1 the loop, 0 the tone.
void BM_PlayingEditorMessageThreadCpu (benchmark::State& state)
{
    const auto scene = playingScene ((int) state.range (0), state.range (1) != 0);
    tolvar::bench::measureIdleMessageThread (state);
}
BENCHMARK (BM_PlayingEditorMessageThreadCpu)
    ->ArgsProduct ({ { 968, 1200, 1550, 0 }, { 1, 0 } })
    ->ArgNames ({ "width", "music" })
    ->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
