#include "ParameterIds.h"

#include <benchmark/benchmark.h>

// Identifier lookups run on the message thread for every binding; keep them cheap.
static void slotOfParameter (benchmark::State& state)
{
    const juce::String identifier ("slot.8.echochamber.time");
    for (auto _ : state)
        benchmark::DoNotOptimize (tolvar::pid::slotOfParameter (identifier));
}
BENCHMARK (slotOfParameter);

static void effectPrefix (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (tolvar::pid::effectPrefix (4, tolvar::pid::Throb));
}
BENCHMARK (effectPrefix);
