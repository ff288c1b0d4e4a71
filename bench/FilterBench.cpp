#include "effects/Filter.h"

#include "TimeBlocks.h"
#include "SlotBench.h"
#include "support/RegisteredTypes.h"
#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 128;

// One stereo block of 128 samples at 48 kHz; range(0) is the model (types 2, 3, 4, 5, 49), range(1) the
// mode, range(2) the slope index.
void filterBlock (benchmark::State& state)
{
    tolvar::FilterCore core (static_cast<int> (state.range (0)));
    tolvar::FilterControls controls;
    controls.mode = static_cast<float> (state.range (1));
    controls.slope = static_cast<float> (state.range (2));
    controls.resonance = 0.6f;
    controls.drive = 6.0f;
    controls.envAmount = 0.3f;
    core.prepare (48000.0, blockSize, controls);
    tolvar::bench::timeBlocks (state, tolvar::test::noise (2, blockSize, 1),
                               [&] (juce::AudioBuffer<float>& buffer) { core.process (buffer, controls); });
}
BENCHMARK (filterBlock)->ArgsProduct ({ benchmark::CreateDenseRange (0, 4, 1), { 0, 2 }, { 0, 3 } });

// Each filter type alone in a slot with its default settings, through the slot gate.
void filterEffect (benchmark::State& state)
{
    constexpr tolvar::pid::EffectType types[] = { tolvar::pid::FilterClean, tolvar::pid::FilterLadder, tolvar::pid::FilterDiode,
                                                  tolvar::pid::FilterSallenKey, tolvar::pid::Filter101 };
    tolvar::bench::runAloneInSlot (state, types[state.range (0)], tolvar::test::parameterAdderOf (types[state.range (0)]), blockSize);
}
BENCHMARK (filterEffect)->DenseRange (0, 4);
} // namespace
