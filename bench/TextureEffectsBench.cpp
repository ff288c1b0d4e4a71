#include "effects/Motion.h"
#include "effects/Texture.h"
#include "support/EffectRig.h"
#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

#include <array>
#include <utility>

namespace
{
using namespace tolvar;

constexpr int blockSize = 128;
constexpr int slot = 0;

using Adder = void (*) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);

const std::array<std::pair<pid::EffectType, Adder>, 5> textureTypes { {
    { pid::Vinyl, VinylEffect::addParameters },
    { pid::Ensemble, EnsembleEffect::addParameters },
    { pid::Octaver, OctaverEffect::addParameters },
    { pid::Shuffle, ShuffleEffect::addParameters },
    { pid::Rotary, RotaryEffect::addParameters },
} };

// One texture or motion effect at its defaults on a stereo noise block at 48 kHz.
void textureEffect (benchmark::State& state)
{
    const auto [type, adder] = textureTypes[static_cast<size_t> (state.range (0))];
    const auto prefix = pid::effectPrefix (slot, type);
    test::EffectRig rig ([&, adder = adder] (auto& layout) { adder (layout, prefix); });
    auto effect = rig.create (slot, type);
    effect->prepare (48000.0, blockSize);

    const auto source = test::noise (2, blockSize, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        effect->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetLabel (pid::effectKeys[type - 1]);
}
BENCHMARK (textureEffect)->DenseRange (0, static_cast<int> (textureTypes.size()) - 1);
} // namespace
