#include "effects/ParametricEQ.h"

#include "TimeBlocks.h"
#include "SlotBench.h"
#include "support/TestSignals.h"
#include "support/RegisteredTypes.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 128;

// One stereo block of 128 samples at 48 kHz with all four bands on; range(0) is the character, range(1)
// whether the band gains move every block (coefficients recomputed).
void parametricEQBlock (benchmark::State& state)
{
    tolvar::ParametricEQCore core;
    tolvar::ParametricEQControls controls;
    for (auto& band : controls.bands)
        band.gain = 6.0f;
    controls.character = static_cast<float> (state.range (0));
    controls.drive = 6.0f;
    core.prepare (48000.0, blockSize, controls);

    const bool moving = state.range (1) != 0;
    int block = 0;
    tolvar::bench::timeBlocks (state, tolvar::test::noise (2, blockSize, 1), [&] (juce::AudioBuffer<float>& buffer)
    {
        if (moving)
            for (auto& band : controls.bands)
                band.gain = static_cast<float> (++block % 24) - 12.0f;
        core.process (buffer, controls);
    });
}
BENCHMARK (parametricEQBlock)->ArgsProduct ({ { 0, 1 }, { 0, 1 } });

// The EQ alone in a slot with its default settings, through the slot gate.
void parametricEQEffect (benchmark::State& state)
{
    tolvar::bench::runAloneInSlot (state, tolvar::pid::EQ, tolvar::test::parameterAdderOf (tolvar::pid::EQ), blockSize);
}
BENCHMARK (parametricEQEffect);
} // namespace
