/*
 * Measures the cost of EffectGraph::Core itself: the effects in its slots leave the audio
 * untouched, so the time goes to routing and splitting. A core is built and prepared for the block
 * size given as benchmark argument, then run over seeded noise. The two benchmarks differ only in
 * the slots' branches.
 */
#include "EffectGraph.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tolvar;

struct PassThrough : Effect
{
    void prepare (double, int) override {}
    void process (juce::AudioBuffer<float>&) override {}
    void reset() override {}
};

// Nine pass-through slots, all on Main or spread over the three branches of a Frequency split.
std::shared_ptr<EffectGraph::Core> nineSlots (bool split, int blockSize)
{
    std::vector<EffectGraph::Stage> stages;
    stages.reserve (pid::numSlots);
    std::array<EffectGraph::SlotRoute, pid::numSlots> routes {};
    for (int n = 0; n < pid::numSlots; ++n)
    {
        EffectGraph::Stage stage;
        stage.effect = std::make_unique<PassThrough>();
        stages.push_back (std::move (stage));
        routes[static_cast<size_t> (n)].stageIndex = n;
        // With the split, slots 0, 1 and 2 go to branches 1, 2 and 3 and slot 3 starts again at 1,
        // which puts three slots on each branch.
        routes[static_cast<size_t> (n)].branch = split ? n % 3 + 1 : 0;
        routes[static_cast<size_t> (n)].splitMode = 1;
    }
    auto core = EffectGraph::Core::create (std::move (stages), routes, nullptr, nullptr);
    core->prepare (48000.0, blockSize);
    return core;
}

void processNineSlots (benchmark::State& state, bool split)
{
    const int blockSize = static_cast<int> (state.range (0));
    auto core = nineSlots (split, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    // The buffer is processed in place and not refilled, so each iteration takes the previous
    // one's output as input.
    for (auto _ : state)
    {
        core->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}

void BM_NinePassThroughSlotsInSeries (benchmark::State& state) { processNineSlots (state, false); }
void BM_NinePassThroughSlotsInThreeBandSplit (benchmark::State& state) { processNineSlots (state, true); }
} // namespace

BENCHMARK (BM_NinePassThroughSlotsInSeries)->Arg (128)->Arg (512);
BENCHMARK (BM_NinePassThroughSlotsInThreeBandSplit)->Arg (128)->Arg (512);
