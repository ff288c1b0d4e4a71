#include "effects/MotionRig.h"
#include "RealtimeShare.h"
#include "support/RegisteredTypes.h"

namespace
{
using namespace tolvar;

// One stereo 128-sample block at 48 kHz through Throb: at its defaults ("Dirt"), and with "Clean"
// (the level term and both DC blockers) under rate and depth modulation (the follower's powers).
void processThrob (benchmark::State& state)
{
    test::MotionRig rig (pid::Throb, test::parameterAdderOf (pid::Throb));
    if (state.range (0) != 0)
        for (const auto& [name, value] : { std::pair { "style", 1.0f }, { "rateMod", 3.0f }, { "depthMod", 0.5f }, { "width", 0.5f } })
            rig.set (name, value);
    auto effect = rig.create (48000.0, 128);
    bench::timeEffectBlocks (state, *effect, test::noise (2, 128, 1), 48000.0, [] (long long) {});
}

BENCHMARK (processThrob)->ArgName ("everything")->Arg (0)->Arg (1);
} // namespace
