#include "effects/MotionRig.h"
#include "RealtimeShare.h"
#include "support/RegisteredTypes.h"

namespace
{
using namespace tolvar;

// One stereo 128-sample block at 48 kHz through Swirl: at its defaults ("PM 4", analog "Clean"),
// and in "PM 24" (the longest chains, 24 stages and a 24-stage feedback chain) with the analog stage.
void processSwirl (benchmark::State& state)
{
    test::MotionRig rig (pid::Swirl, test::parameterAdderOf (pid::Swirl));
    if (state.range (0) != 0)
        for (const auto& [name, value] : { std::pair { "style", 17.0f }, { "analog", 4.0f }, { "resonance", 0.6f } })
            rig.set (name, value);
    auto effect = rig.create (48000.0, 128);
    bench::timeEffectBlocks (state, *effect, test::noise (2, 128, 1), 48000.0, [] (long long) {});
}

BENCHMARK (processSwirl)->ArgName ("pm24Analog")->Arg (0)->Arg (1);
} // namespace
