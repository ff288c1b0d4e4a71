#include "SlotGate.h"
#include "support/DynamicsTypes.h"
#include "support/EffectRig.h"
#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tolvar;

constexpr int blockSize = 128;
constexpr int slot = 0;

// One dynamics type alone in a slot, fully wet, default parameters, on a stereo noise block at 48 kHz.
void dynamicsEffect (benchmark::State& state)
{
    const auto [type, adder] = test::dynamicsTypes[static_cast<size_t> (state.range (0))];
    const auto prefix = pid::effectPrefix (slot, type);
    test::EffectRig rig ([&, adder = adder] (auto& layout) { adder (layout, prefix); });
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
    state.SetLabel (pid::effectKeys[type - 1]);
}
BENCHMARK (dynamicsEffect)->DenseRange (0, static_cast<int> (std::size (test::dynamicsTypes)) - 1);
} // namespace
