/*
 * Times one effect behind a slot gate: a rig holding only that effect's parameters creates it, the
 * gate prepares it, and each iteration sends a fresh copy of the noise through renderMidi and then
 * processChunk.
 */
#pragma once

#include "SlotGate.h"
#include "support/EffectRig.h"
#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

namespace tolvar::bench
{
using ParameterAdder = void (*) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);

// One effect type alone in a slot, fully wet, default parameters, on a stereo noise block at 48 kHz.
inline void runSlotEffect (benchmark::State& state, pid::EffectType type, ParameterAdder adder, int blockSize)
{
    constexpr int slot = 0;
    const auto prefix = pid::effectPrefix (slot, type);
    test::EffectRig rig ([&] (auto& layout) { adder (layout, prefix); });
    auto effect = rig.create (slot, type);
    SlotGate gate;
    const SlotGateStrip strip { 1.0f, 1.0f, 0 };
    gate.prepare (*effect, 48000.0, blockSize, true, strip);

    const auto source = test::noise (2, blockSize, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        midi.clear();
        effect->renderMidi (midi, 0);
        gate.processChunk (buffer, *effect, true, strip);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // Types count from 1 here and effectKeys from 0, so type 1 reads key 0; a type of 0 would
    // index before the table.
    state.SetLabel (pid::effectKeys[type - 1]);
}
} // namespace tolvar::bench
