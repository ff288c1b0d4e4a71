#include "SlotEnvelope.h"
#include "effects/MotionRig.h"
#include "RealtimeShare.h"
#include "support/RegisteredTypes.h"

namespace
{
using namespace tolvar;

// One stereo 128-sample block at 48 kHz through the twin filter: at its defaults, and with both
// filters at 8 poles side by side, a compressor drive and the ADSR envelope moving all of them.
void processTwinFilter (benchmark::State& state)
{
    test::MotionRig rig (pid::TwinFilter, test::parameterAdderOf (pid::TwinFilter));
    static std::atomic<float> adsr { 4.0f };
    if (state.range (0) != 0)
    {
        for (const auto& [name, value] : { std::pair { "filter2", 1.0f }, { "parallel", 1.0f }, { "poles1", 3.0f }, { "poles2", 3.0f },
                                           { "style", 1.0f }, { "res1", 0.8f }, { "res2", 0.6f }, { "freqMod1", 2.0f },
                                           { "resMod1", 6.0f }, { "levelMod2", -6.0f } })
            rig.set (name, value);
        rig.engine().envelope (0).modeValue = &adsr;
    }
    auto effect = rig.create (48000.0, 128);
    bench::timeEffectBlocks (state, *effect, test::noise (2, 128, 1), 48000.0, [] (long long) {});
}

BENCHMARK (processTwinFilter)->ArgName ("everything")->Arg (0)->Arg (1);
} // namespace
