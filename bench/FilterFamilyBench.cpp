#include "SlotBench.h"
#include "support/FilterFamilyTypes.h"

namespace
{
using namespace tolvar;

// One comb, single-band EQ, resonator or special filter type alone in a slot at 48 kHz, 128-sample blocks.
void filterFamilyEffect (benchmark::State& state)
{
    const auto [type, adder] = test::filterFamilyTypes[static_cast<size_t> (state.range (0))];
    bench::runAloneInSlot (state, type, adder, 128);
}
BENCHMARK (filterFamilyEffect)->DenseRange (0, static_cast<int> (std::size (test::filterFamilyTypes)) - 1);
} // namespace
