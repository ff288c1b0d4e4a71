#include "effects/Dub.h"
#include "effects/Granular.h"
#include "effects/PitchShift.h"
#include "effects/Reverb.h"
#include "effects/Shimmer.h"
#include "support/EffectRig.h"
#include "support/TestSignals.h"
#include "support/RegisteredTypes.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <initializer_list>
#include <string>
#include <utility>

// The time and space effects alone (no slot gate, no flush-to-zero set here: each effect sets its
// own), at 48 kHz in 128-sample blocks. "budget_percent" is the block time as a percentage of the
// block's duration (2.67 ms). Each type runs on noise and on silence after a full-scale burst and 60 s of
// silence, where a decaying network would be slowest if it let its states turn subnormal.
namespace
{
using namespace tolvar;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

struct SpaceType
{
    const char* label;
    pid::EffectType type;
    void (*addParameters) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);
    std::initializer_list<std::pair<const char*, float>> values;
};

const SpaceType spaceTypes[] = {
    { "reverb", pid::Reverb, test::parameterAdderOf (pid::Reverb), {} },
    { "granular (density 100, size 500)", pid::Granular, test::parameterAdderOf (pid::Granular), { { "density", 100.0f }, { "size", 500.0f } } },
    { "pitch", pid::Pitch, test::parameterAdderOf (pid::Pitch), {} },
    { "shimmer", pid::Shimmer, test::parameterAdderOf (pid::Shimmer), {} },
    { "dubecho", pid::DubEcho, test::parameterAdderOf (pid::DubEcho), {} },
    { "spring", pid::Spring, test::parameterAdderOf (pid::Spring), {} },
};

// The processing time this thread has used, in seconds: unlike the wall clock it leaves out the
// time other programs on a busy machine take.
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

// Times process on a block per iteration and reports the share of the real-time budget.
template <typename Process>
void timeBlocks (benchmark::State& state, Process&& process)
{
    const double start = threadSeconds();
    for (auto _ : state)
        process();
    const double elapsed = threadSeconds() - start;
    state.counters["budget_percent"] = 100.0 * elapsed / (static_cast<double> (state.iterations()) * blockSize / sampleRate);
}

void spaceEffect (benchmark::State& state)
{
    const auto& row = spaceTypes[static_cast<size_t> (state.range (0))];
    const bool afterSilence = state.range (1) != 0;
    const auto prefix = pid::effectPrefix (0, row.type);
    test::EffectRig rig ([&] (auto& layout) { row.addParameters (layout, prefix); });
    for (const auto& [name, value] : row.values)
        if (auto* record = rig.engine().findRecord (prefix + name))
            record->value.store (value);
    auto effect = rig.create (0, row.type);
    effect->prepare (sampleRate, blockSize);

    const auto source = test::noise (2, blockSize, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    if (afterSilence)
    {
        for (int b = 0; b < static_cast<int> (0.5 * sampleRate) / blockSize; ++b)
        {
            test::fillNoise (buffer, 1.0f, static_cast<unsigned> (b));
            effect->process (buffer);
        }
        for (int b = 0; b < static_cast<int> (60.0 * sampleRate) / blockSize; ++b)
        {
            buffer.clear();
            effect->process (buffer);
        }
    }

    timeBlocks (state, [&] {
        if (afterSilence)
            buffer.clear();
        else
            buffer.makeCopyOf (source, true);
        effect->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    });
    state.SetLabel (std::string (row.label) + (afterSilence ? " after 60 s of silence" : " on noise"));
}
BENCHMARK (spaceEffect)->ArgsProduct ({ benchmark::CreateDenseRange (0, static_cast<int> (std::size (spaceTypes)) - 1, 1), { 0, 1 } });

// JUCE's own reverb (a Freeverb) on the same block, for comparison with the eight-line network.
void juceReverb (benchmark::State& state)
{
    juce::Reverb reverb;
    reverb.setSampleRate (sampleRate);
    const auto source = test::noise (2, blockSize, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    timeBlocks (state, [&] {
        buffer.makeCopyOf (source, true);
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    });
    state.SetLabel ("juce::Reverb on noise");
}
BENCHMARK (juceReverb);
} // namespace
