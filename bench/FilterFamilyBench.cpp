#include "SlotGate.h"
#include "support/EffectRig.h"
#include "support/FilterFamilyTypes.h"
#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tolvar;

constexpr int blockSize = 128;
constexpr int slot = 0;

// One comb, single-band EQ, resonator or special filter type alone in a slot, fully wet, default
// parameters, on a stereo noise block at 48 kHz.
void filterFamilyEffect (benchmark::State& state)
{
    const auto [type, adder] = test::filterFamilyTypes[static_cast<size_t> (state.range (0))];
    const auto prefix = pid::effectPrefix (slot, type);
    test::EffectRig rig ([&, adder = adder] (auto& layout) { adder (layout, prefix); });
    for (auto* record : rig.recordsOf (prefix))
        record->value.store (record->defaultValue);
    auto effect = rig.create (slot, type);
    SlotGate gate;
    const SlotGateStrip strip { 1.0f, 1.0f, 0 };
    gate.prepare (*effect, 48000.0, blockSize, true, strip);

    const auto source = test::noise (2, blockSize, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        gate.processChunk (buffer, *effect, true, strip);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetLabel (pid::effectKeys[type - 1]);
}
BENCHMARK (filterFamilyEffect)->DenseRange (0, static_cast<int> (std::size (test::filterFamilyTypes)) - 1);
} // namespace
