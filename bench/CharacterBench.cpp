#include "effects/Character.h"
#include "effects/MotionRig.h"
#include "RealtimeShare.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tolvar;

void addParametersOf (pid::EffectType type, juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                      const juce::String& prefix)
{
    if (type == pid::Reflect)
        ReflectEffect::parameters().addTo (layout, prefix);
    else if (type == pid::FM)
        FMEffect::parameters().addTo (layout, prefix);
    else
        VocoderEffect::parameters().addTo (layout, prefix);
}

// One stereo 128-sample block at 48 kHz through the reflect, FM or vocoder effect; the vocoder at
// its heaviest (32 bands, breath on, flatten below 1) when the second argument is 1, and with its
// formant moved every block as a 2 Hz LFO would, so that its bands always glide, when it is 2.
void processCharacterEffect (benchmark::State& state)
{
    const auto type = static_cast<pid::EffectType> (state.range (0));
    test::MotionRig rig (type, [type] (auto& layout, const auto& prefix) { addParametersOf (type, layout, prefix); });
    if (state.range (1) != 0)
        for (const auto& [name, value] : { std::pair { "bands", 4.0f }, { "breath", 0.5f }, { "flatten", 0.5f }, { "chord", 7.0f }, { "shape", 0.7f } })
            rig.set (name, value);
    auto effect = rig.create (48000.0, 128);
    const bool moving = state.range (1) == 2;
    bench::timeEffectBlocks (state, *effect, test::noise (2, 128, 1), 48000.0, [&rig, moving] (long long block) {
        if (moving)
            rig.set ("formant", 0.6f * static_cast<float> (std::sin (2.0 * 3.14159265358979 * 2.0 * 128.0 * static_cast<double> (block) / 48000.0)));
    });
    state.SetLabel (pid::effectKeys[type - 1]);
}

BENCHMARK (processCharacterEffect)
    ->ArgNames ({ "type", "heavy" })
    ->Args ({ pid::Reflect, 0 })
    ->Args ({ pid::FM, 0 })
    ->Args ({ pid::Vocoder, 0 })
    ->Args ({ pid::Vocoder, 1 })
    ->Args ({ pid::Vocoder, 2 });
} // namespace
