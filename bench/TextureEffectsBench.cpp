/*
 * Registers one benchmark per row of a table pairing an effect type with its parameter adder, and
 * hands the row picked by the argument to the shared slot runner.
 */
#include "SlotBench.h"
#include "effects/Motion.h"
#include "effects/Texture.h"

#include <array>
#include <utility>

namespace
{
using namespace tolvar;

// Row order sets the benchmark argument: 0 runs Vinyl, 4 runs Rotary.
const std::array<std::pair<pid::EffectType, bench::ParameterAdder>, 5> textureTypes { {
    { pid::Vinyl, VinylEffect::addParameters },
    { pid::Ensemble, EnsembleEffect::addParameters },
    { pid::Octaver, OctaverEffect::addParameters },
    { pid::Shuffle, ShuffleEffect::addParameters },
    { pid::Rotary, RotaryEffect::addParameters },
} };

// One texture or motion effect at its defaults, 128-sample blocks at 48 kHz.
void textureEffect (benchmark::State& state)
{
    const auto [type, adder] = textureTypes[static_cast<size_t> (state.range (0))];
    bench::runAloneInSlot (state, type, adder, 128);
}
BENCHMARK (textureEffect)->DenseRange (0, static_cast<int> (textureTypes.size()) - 1);
} // namespace
