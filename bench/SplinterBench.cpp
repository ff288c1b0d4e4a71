#include "effects/MotionRig.h"
#include "RealtimeShare.h"
#include "support/RegisteredTypes.h"

namespace
{
using namespace tolvar;

// One stereo 128-sample block at 48 kHz through Splinter: at its defaults (synced reverse splices,
// analog on), and pitched up free-running with long crossfades, so that both voices spend most
// samples reading twice.
void processSplinter (benchmark::State& state)
{
    test::MotionRig rig (pid::Splinter, test::parameterAdderOf (pid::Splinter));
    if (state.range (0) != 0)
        for (const auto& [name, value] : { std::pair { "sync", 0.0f }, { "reverse", 0.0f }, { "pitch", 0.6f },
                                           { "smoothing", 1.0f }, { "gateDuck", 0.2f }, { "fbMode", 2.0f } })
            rig.set (name, value);
    auto effect = rig.create (48000.0, 128);
    bench::timeEffectBlocks (state, *effect, test::noise (2, 128, 1), 48000.0, [] (long long) {});
}

BENCHMARK (processSplinter)->ArgName ("crossfading")->Arg (0)->Arg (1);
} // namespace
