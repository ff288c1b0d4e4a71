#include "PluginProcessor.h"
#include "RealtimeShare.h"
#include "effects/EffectRegistry.h"

#include <benchmark/benchmark.h>

#include <chrono>

// What the modulation's ticks cost a host block of 128 samples at 48 kHz: one tick per block, as
// the engine ran before the grid (cell 128), or one per grid cell of 32 (cell 32). Programs: 0 the
// default sound, 1 the first nine registered effects without modulation, 2 the dearest: nine ladders, each
// with glide, drift, stereo and a stereo pair, the most routes and sequencer rows there can be.
namespace
{
using tolvar::pid::effectPrefix;

void set (tolvar::TolvarAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void configure (tolvar::TolvarAudioProcessor& processor, int program)
{
    if (program == 1)
    {
        int slot = 0;
        for (const auto& row : tolvar::effectRegistry())
            if (row.create != nullptr && slot < tolvar::pid::numSlots)
                set (processor, tolvar::pid::slotTypeID (slot++), (float) row.type);
    }
    else if (program == 2)
    {
        auto& engine = processor.modulation;
        for (int n = 0; n < tolvar::pid::numSlots; ++n)
        {
            set (processor, tolvar::pid::slotTypeID (n), (float) tolvar::pid::FilterLadder);
            set (processor, tolvar::pid::slotGlideID (n), 30.0f);
            set (processor, tolvar::pid::slotDriftID (n), 40.0f);
            set (processor, tolvar::pid::slotStereoID (n), 25.0f);
            engine.bindStereoPair (effectPrefix (n, tolvar::pid::FilterLadder) + "cutoff");
        }
        for (int i = 0; i < tolvar::ModMatrix::maxRoutes; ++i)
        {
            const auto dest = effectPrefix (i % 9, tolvar::pid::FilterLadder) + (i % 2 == 0 ? "cutoff" : "resonance");
            engine.matrix().addRoute ({ i % 2 == 0 ? 0 : 3, i % 8, dest, engine.resolveDestSlot (dest), 0.2f });
        }
        engine.syncSlotGateRows();
        for (int i = 0; engine.sequencer().rowCount() < tolvar::Sequencer::maxRows && i <= 64; ++i)
            engine.addSequencerRowFor ("lfo" + juce::String (i % 8) + (i < 8 ? ".depth" : i < 16 ? ".phase" : ".rate"));
    }
    processor.applyPendingUpdates();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    processor.setRateAndBufferSizeDetails (48000.0, 128);
    processor.prepareToPlay (48000.0, 128);
}

void modulationTicksPerHostBlock (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    tolvar::TolvarAudioProcessor processor;
    configure (processor, static_cast<int> (state.range (0)));
    const int cell = static_cast<int> (state.range (1));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int pos = 0; pos < 128; pos += cell)
            processor.modulation.tick (cell, pos == 0);
    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    state.counters["realtime_share"] = elapsed / (static_cast<double> (state.iterations()) * 128.0 / 48000.0);
}
BENCHMARK (modulationTicksPerHostBlock)
    ->ArgsProduct ({ { 0, 1, 2 }, { 128, 32 } })
    ->ArgNames ({ "program", "cell" })
    ->Unit (benchmark::kMicrosecond);

// The whole block of 128 through the processor, for the same programs, as the processor runs it.
void processBlockOfPrograms (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    tolvar::TolvarAudioProcessor processor;
    configure (processor, static_cast<int> (state.range (0)));
    tolvar::bench::timeProcessorBlocks (state, processor, 128, 48000.0);
}
BENCHMARK (processBlockOfPrograms)->DenseRange (0, 2)->ArgName ("program")->Unit (benchmark::kMicrosecond);
} // namespace
