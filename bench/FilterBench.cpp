#include "effects/Filter.h"

#include "BenchSignals.h"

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
    tolvar::bench::timeBlocks (state, tolvar::bench::noiseBlock (blockSize),
                               [&] (juce::AudioBuffer<float>& buffer) { core.process (buffer, controls); });
}
BENCHMARK (filterBlock)->ArgsProduct ({ benchmark::CreateDenseRange (0, 4, 1), { 0, 2 }, { 0, 3 } });
} // namespace
