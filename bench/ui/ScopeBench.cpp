// The slot scope on the message thread: one display frame per mode (analysis and paint), its
// transform beside JUCE's frequency-only FFT, and the open editor's idle CPU with a scope on
// Spectrum while audio flows through the slot.
#include "ModulationEngine.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ui/FxScope.h"
#include "DrumChordLoop.h"
#include "IdleCpu.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr double frameBudgetSeconds = 1.0 / 60.0;

// The tap as the slot gate fills it: the drum-and-chord loop, or a sine whose spectrum settles.
void feed (tolvar::ScopeTap& tap, int count, juce::uint32& phase, const std::vector<float>& music)
{
    const auto start = tap.writePosition.load();
    for (juce::uint32 i = 0; i < (juce::uint32) count; ++i, ++phase)
        tap.ring[(start + i) & tolvar::ScopeTap::ringMask] =
            music.empty() ? 0.5f * (float) std::sin (0.07 * (double) phase) : music[phase % music.size()];
    tap.writePosition.store (start + (juce::uint32) count, std::memory_order_release);
}

// One frame at 60 a second: 800 new samples, the analysis and a paint at twice the size, with the
// loop (music:1) or the sine (music:0).
void BM_ScopeFrame (benchmark::State& state)
{
    tolvar::ScopeTap tap;
    tolvar::ui::FxScope scope (&tap, nullptr, juce::Colour (0xff4fd1c5), (int) state.range (0), {});
    scope.setSize (236, 188);
    juce::Image image (juce::Image::ARGB, 472, 376, true);
    const auto music = state.range (1) != 0 ? tolvar::bench::drumChordLoop (48000.0) : std::vector<float>();
    juce::uint32 phase = 0;
    for (auto _ : state)
    {
        feed (tap, 800, phase, music);
        scope.analyse (1.0f / 60.0f);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        scope.paintEntireComponent (g, false);
    }
    static const char* const modes[] = { "off", "spectrum", "sonogram", "level" };
    state.SetLabel (modes[state.range (0)]);   // frame_share: of a 60 Hz frame
    state.counters["frame_share"] = benchmark::Counter ((double) state.iterations() * frameBudgetSeconds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_ScopeFrame)->ArgsProduct ({ { 0, 1, 2, 3 }, { 1, 0 } })->ArgNames ({ "mode", "music" })->Unit (benchmark::kMicrosecond);

// The scope's 4096-point magnitude transform on our FFTW wrapper and on juce::dsp::FFT.
void BM_ScopeTransformRealFft (benchmark::State& state)
{
    tolvar::dsp::RealFft fft (4096);
    for (int i = 0; i < 4096; ++i)
        fft.time()[i] = (float) std::sin (0.05 * i);
    std::vector<float> magnitudes (2048);
    for (auto _ : state)
    {
        fft.forward();
        for (size_t k = 0; k < 2048; ++k)
            magnitudes[k] = std::abs (fft.spectrum()[k]);
        benchmark::DoNotOptimize (magnitudes.data());
    }
}
BENCHMARK (BM_ScopeTransformRealFft)->Unit (benchmark::kMicrosecond);

void BM_ScopeTransformJuceFft (benchmark::State& state)
{
    juce::dsp::FFT fft (12);
    std::vector<float> buffer (8192), input (4096);
    for (int i = 0; i < 4096; ++i)
        input[(size_t) i] = (float) std::sin (0.05 * i);
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), buffer.begin());
        fft.performFrequencyOnlyForwardTransform (buffer.data(), true);
        benchmark::DoNotOptimize (buffer.data());
    }
}
BENCHMARK (BM_ScopeTransformJuceFft)->Unit (benchmark::kMicrosecond);

// The open editor with a Spectrum scope over slot 0 while another thread plays audio through it.
void BM_IdleEditorWithSpectrumScopeMessageThreadCpu (benchmark::State& state)
{
    tolvar::TolvarAudioProcessor processor;
    for (const auto& [id, value] : { std::pair { tolvar::pid::slotTypeID (0), (float) tolvar::pid::Sat },
                                     std::pair { tolvar::pid::slotEnabledID (0), 1.0f } })
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    processor.rebuildGraph();
    processor.prepareToPlay (48000.0, 128);

    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        juce::Random random (1);
        while (! stop.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (2667));
        }
    });

    // The slot panel's own scope, as the musician sees it; a second scope laid over it would double
    // what is measured.
    processor.scopeMode = tolvar::ui::FxScope::spectrumMode;
    auto editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (processor);
    editor->addToDesktop (0);
    editor->setVisible (true);
    tolvar::bench::measureIdleMessageThread (state);
    stop = true;
    audio.join();
    editor.reset();
}
BENCHMARK (BM_IdleEditorWithSpectrumScopeMessageThreadCpu)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
