#include "effects/MotionRig.h"
#include "RealtimeShare.h"
#include "support/RegisteredTypes.h"

#include <algorithm>
#include <chrono>

namespace
{
using namespace tolvar;

// One stereo 128-sample block at 48 kHz through the twin tap at its defaults (1x, Ping-Pong), and
// with the VCO at full depth.
void processTwinTap (benchmark::State& state)
{
    test::MotionRig rig (pid::TwinTap, test::parameterAdderOf (pid::TwinTap));
    if (state.range (0) != 0)
        rig.set ("depth", 1.0f);
    auto effect = rig.create (48000.0, 128);
    bench::timeEffectBlocks (state, *effect, test::noise (2, 128, 1), 48000.0, [] (long long) {});
}

BENCHMARK (processTwinTap)->ArgName ("depth1")->Arg (0)->Arg (1);

// The slowest single 128-sample block at 192 kHz and full depth, over 4 s: long enough for each
// clock to pass its renormalisation twice. "worst_block_share" is that block's time over its
// duration, "realtime_share" the average.
void twinTapWorstBlockAt192k (benchmark::State& state)
{
    constexpr double rate = 192000.0;
    constexpr int block = 128, blocks = static_cast<int> (4.0 * rate / block);
    test::MotionRig rig (pid::TwinTap, test::parameterAdderOf (pid::TwinTap));
    rig.set ("depth", 1.0f);
    rig.set ("rate", 0.0f);
    const auto source = test::noise (2, block, 1);
    juce::AudioBuffer<float> buffer (2, block);
    const juce::ScopedNoDenormals noDenormals;
    double worst = 0.0, total = 0.0;
    for (auto _ : state)
    {
        auto effect = rig.create (rate, block);
        for (int i = 0; i < blocks; ++i)
        {
            buffer.makeCopyOf (source, true);
            const auto start = std::chrono::steady_clock::now();
            effect->process (buffer);
            const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            worst = std::max (worst, seconds);
            total += seconds;
        }
    }
    const double blockSeconds = block / rate;
    state.counters["worst_block_share"] = worst / blockSeconds;
    state.counters["realtime_share"] = total / (static_cast<double> (state.iterations()) * blocks * blockSeconds);
}

BENCHMARK (twinTapWorstBlockAt192k)->Iterations (2)->Unit (benchmark::kMillisecond);
} // namespace
