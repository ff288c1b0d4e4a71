#include "SlotGate.h"
#include "effects/Magnetic.h"
#include "effects/Noise.h"
#include "effects/Valve.h"
#include "effects/Wobble.h"
#include "support/EffectRig.h"
#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

#include <utility>

namespace
{
using namespace tolvar;

constexpr int blockSize = 128;
constexpr int slot = 0;

using Adder = void (*) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);

const std::pair<pid::EffectType, Adder> noiseWearTypes[] = {
    { pid::Noise, NoiseEffect::addParameters },
    { pid::Wobble, WobbleEffect::addParameters },
    { pid::Magnetic, MagneticEffect::addParameters },
    { pid::Valve, ValveEffect::addParameters },
};

// One noise or wear type alone in a slot, fully wet, default parameters, on a stereo noise block at 48 kHz.
void noiseWearEffect (benchmark::State& state)
{
    const auto [type, adder] = noiseWearTypes[static_cast<size_t> (state.range (0))];
    const auto prefix = pid::effectPrefix (slot, type);
    test::EffectRig rig ([&, adder = adder] (auto& layout) { adder (layout, prefix); });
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
BENCHMARK (noiseWearEffect)->DenseRange (0, static_cast<int> (std::size (noiseWearTypes)) - 1);
} // namespace
