/*
 * Times each entry of test::characterTypes alone in a slot, in 128-sample blocks; the benchmark
 * argument is the table index.
 */
#include "SlotBench.h"
#include "support/CharacterTypes.h"

namespace
{
using namespace tolvar;

void characterEffect (benchmark::State& state)
{
    const auto [type, adder] = test::characterTypes[static_cast<size_t> (state.range (0))];
    bench::runAloneInSlot (state, type, adder, 128);
}
BENCHMARK (characterEffect)->DenseRange (0, static_cast<int> (std::size (test::characterTypes)) - 1);
} // namespace
