#include "effects/MotionRig.h"
#include "effects/Plate.h"
#include "RealtimeShare.h"
#include "support/RegisteredTypes.h"

namespace
{
using namespace tolvar;

// One stereo 128-sample block at 48 kHz through the plate: at its defaults, and with the solid
// electronics driven, the gate on and both EQ bands in (the most a block asks of it).
void processPlate (benchmark::State& state)
{
    test::MotionRig rig (pid::Plate, test::parameterAdderOf (pid::Plate));
    if (state.range (0) != 0)
        for (const auto& [name, value] : { std::pair { "electronics", 1.0f }, { "drive", 12.0f }, { "gate", 0.5f }, { "eq", 1.0f },
                                           { "lowSlope", 2.0f }, { "highSlope", 2.0f } })
            rig.set (name, value);
    auto effect = rig.create (48000.0, 128);
    bench::timeEffectBlocks (state, *effect, test::noise (2, 128, 1), 48000.0, [] (long long) {});
}

BENCHMARK (processPlate)->ArgName ("everything")->Arg (0)->Arg (1);
} // namespace
