#include "SlotBench.h"
#include "support/DynamicsTypes.h"

namespace
{
using namespace tolvar;

// One dynamics type alone in a slot at 48 kHz, 128-sample blocks.
void dynamicsEffect (benchmark::State& state)
{
    const auto [type, adder] = test::dynamicsTypes[static_cast<size_t> (state.range (0))];
    bench::runAloneInSlot (state, type, adder, 128);
}
BENCHMARK (dynamicsEffect)->DenseRange (0, static_cast<int> (std::size (test::dynamicsTypes)) - 1);
} // namespace
