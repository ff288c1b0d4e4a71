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
// its heaviest (32 bands, breath on, flatten below 1) when the second argument is 1.
void processCharacterEffect (benchmark::State& state)
{
    const auto type = static_cast<pid::EffectType> (state.range (0));
    test::MotionRig rig (type, [type] (auto& layout, const auto& prefix) { addParametersOf (type, layout, prefix); });
    if (state.range (1) != 0)
        for (const auto& [name, value] : { std::pair { "bands", 4.0f }, { "breath", 0.5f }, { "flatten", 0.5f }, { "chord", 7.0f }, { "shape", 0.7f } })
            rig.set (name, value);
    auto effect = rig.create (48000.0, 128);
    bench::timeEffectBlocks (state, *effect, test::noise (2, 128, 1), 48000.0, [] (long long) {});
    state.SetLabel (pid::effectKeys[type - 1]);
}

BENCHMARK (processCharacterEffect)
    ->ArgNames ({ "type", "heavy" })
    ->Args ({ pid::Reflect, 0 })
    ->Args ({ pid::FM, 0 })
    ->Args ({ pid::Vocoder, 0 })
    ->Args ({ pid::Vocoder, 1 });
} // namespace
