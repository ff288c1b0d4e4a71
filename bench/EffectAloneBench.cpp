#include "SlotBench.h"
#include "support/RegisteredTypes.h"

namespace
{
using namespace tolvar;

// Every type the factory builds, alone in a slot at its defaults, 128-sample blocks at 48 kHz; one
// benchmark per type, named by the type's key ("aloneInSlot/comp"), so a new type is measured the
// day it gets its creator.
const bool registered = [] {
    for (const auto& row : effectRegistry())
        if (row.create != nullptr)
            benchmark::RegisterBenchmark ((juce::String ("aloneInSlot/") + row.key).toRawUTF8(),
                                          [type = row.type] (benchmark::State& state) {
                                              bench::runAloneInSlot (state, type, test::parameterAdderOf (type), 128);
                                          });
    return true;
}();
} // namespace
