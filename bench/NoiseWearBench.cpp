/*
 * Runs each effect type in a table, paired with the function that adds its parameters, through the
 * shared slot benchmark.
 */
#include "SlotBench.h"
#include "effects/Magnetic.h"
#include "effects/Noise.h"
#include "effects/Valve.h"
#include "effects/Wobble.h"

#include <utility>

namespace
{
using namespace tolvar;

const std::pair<pid::EffectType, bench::ParameterAdder> noiseWearTypes[] = {
    { pid::Noise, NoiseEffect::addParameters },
    { pid::Wobble, WobbleEffect::addParameters },
    { pid::Magnetic, MagneticEffect::addParameters },
    { pid::Valve, ValveEffect::addParameters },
};

// One noise or wear type alone in a slot, 128-sample blocks at 48 kHz.
void noiseWearEffect (benchmark::State& state)
{
    const auto [type, adder] = noiseWearTypes[static_cast<size_t> (state.range (0))];
    bench::runAloneInSlot (state, type, adder, 128);
}
// DenseRange includes its upper end, so four rows give indices 0 to 3, and a row added above runs
// too.
BENCHMARK (noiseWearEffect)->DenseRange (0, static_cast<int> (std::size (noiseWearTypes)) - 1);
} // namespace
