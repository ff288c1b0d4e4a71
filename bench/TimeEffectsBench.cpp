#include "SlotGate.h"
#include "effects/Stutter.h"
#include "effects/TapeTime.h"
#include "support/EffectRig.h"
#include "support/TestSignals.h"
#include "support/RegisteredTypes.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tolvar;

constexpr int blockSize = 128;
constexpr int slot = 0;

struct TimeType
{
    pid::EffectType type;
    void (*addParameters) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);
    const char* armed; // a switch that has to be on for the effect to do its work, or null
};

constexpr TimeType timeTypes[] = {
    { pid::Slow, test::parameterAdderOf (pid::Slow), nullptr },
    { pid::Reverse, test::parameterAdderOf (pid::Reverse), nullptr },
    { pid::Varispeed, test::parameterAdderOf (pid::Varispeed), nullptr },
    { pid::Stutter, test::parameterAdderOf (pid::Stutter), "repeat" },
};

// One time effect alone in a slot, fully wet, default parameters (a stutter repeating), on a stereo
// noise block at 48 kHz.
void timeEffect (benchmark::State& state)
{
    const auto& entry = timeTypes[static_cast<size_t> (state.range (0))];
    const auto prefix = pid::effectPrefix (slot, entry.type);
    test::EffectRig rig ([&] (auto& layout) { entry.addParameters (layout, prefix); });
    if (entry.armed != nullptr)
        if (auto* record = rig.engine().findRecord (prefix + entry.armed))
            record->value.store (1.0f);
    auto effect = rig.create (slot, entry.type);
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
    state.SetLabel (pid::effectKeys[entry.type - 1]);
}
BENCHMARK (timeEffect)->DenseRange (0, static_cast<int> (std::size (timeTypes)) - 1);
} // namespace
