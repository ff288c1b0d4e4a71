#include "effects/Doubler.h"
#include "effects/MotionRig.h"
#include "RealtimeShare.h"
#include "support/RegisteredTypes.h"

namespace
{
using namespace tolvar;

// One stereo 128-sample block at 48 kHz through the doubler at its defaults; with the second
// argument 1 the delay knob swings end to end every block, which makes both voices splice in every
// block (the dearest block there is).
void processDoubler (benchmark::State& state)
{
    test::MotionRig rig (pid::Doubler, test::parameterAdderOf (pid::Doubler));
    auto effect = rig.create (48000.0, 128);
    const bool splicing = state.range (0) != 0;
    bench::timeEffectBlocks (state, *effect, test::noise (2, 128, 1), 48000.0, [&] (long long block) {
        if (splicing)
            rig.set ("delay", block % 2 == 0 ? 1.0f : 0.0f);
    });
}

BENCHMARK (processDoubler)->ArgName ("splicing")->Arg (0)->Arg (1);
} // namespace
