#include "effects/Delay.h"

#include "TimeBlocks.h"
#include "SlotBench.h"
#include "support/TestSignals.h"
#include "support/RegisteredTypes.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 128;

// One stereo block of 128 samples at 48 kHz; range(0) is the stereo mode, range(1) the tone switch.
void delayBlock (benchmark::State& state)
{
    tolvar::DelayCore core;
    tolvar::DelayControls controls;
    controls.mode = static_cast<float> (state.range (0));
    controls.toneOn = static_cast<float> (state.range (1));
    controls.tone = 0.3f;
    core.prepare (48000.0, blockSize, controls);

    tolvar::bench::timeBlocks (state, tolvar::test::noise (2, blockSize, 1),
                               [&] (juce::AudioBuffer<float>& buffer) { core.process (buffer, controls); });
}
BENCHMARK (delayBlock)->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });

// The delay alone in a slot with its default settings, through the slot gate.
void delayEffect (benchmark::State& state)
{
    tolvar::bench::runAloneInSlot (state, tolvar::pid::Delay, tolvar::test::parameterAdderOf (tolvar::pid::Delay), blockSize);
}
BENCHMARK (delayEffect);
} // namespace
