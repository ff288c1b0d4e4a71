#include "effects/EchoChamber.h"
#include "effects/EchoChamberStyles.h"
#include "effects/MotionRig.h"
#include "RealtimeShare.h"
#include "support/RegisteredTypes.h"

namespace
{
using namespace tolvar;

// One stereo 128-sample block at 48 kHz through the echo chamber, one case per mode: Single at the
// defaults; Dual with cross-feedback, diffusion in the loop and wobble on both paths; Ping-Pong;
// Rhythm with 15 panned taps in the "AM Radio" voicing.
void processEchoChamber (benchmark::State& state)
{
    test::MotionRig rig (pid::EchoChamber, test::parameterAdderOf (pid::EchoChamber));
    using Setting = std::pair<const char*, float>;
    const std::vector<std::vector<Setting>> cases {
        {},
        { { "mode", 1.0f }, { "fbMix", 0.5f }, { "feedback", 0.6f }, { "diffAmount", 0.6f }, { "diffSize", 0.7f },
          { "diffLoop", 1.0f }, { "wobDepth", 0.5f }, { "wobFB", 1.0f }, { "wobOut", 1.0f } },
        { { "mode", 2.0f } },
        { { "mode", 3.0f }, { "repeats", 16.0f }, { "rhythmLength", 1000.0f }, { "time", 62.5f }, { "panShape", 1.0f } },
    };
    const auto mode = static_cast<size_t> (state.range (0));
    if (mode == 3)
    {
        // What picking the style writes.
        const auto& names = EchoChamberEffect::styleParameterNames();
        for (int i = 0; i < names.size(); ++i)
            rig.set (names[i].toRawUTF8(), echochamber::styleParameterValue (echochamber::styles[20], i));
        rig.set ("style", 20.0f);
    }
    for (const auto& [name, value] : cases[mode])
        rig.set (name, value);
    auto effect = rig.create (48000.0, 128);
    bench::timeEffectBlocks (state, *effect, test::noise (2, 128, 1), 48000.0, [] (long long) {});
}

BENCHMARK (processEchoChamber)->ArgName ("mode")->Arg (0)->Arg (1)->Arg (2)->Arg (3);
} // namespace
