#include "effects/FreqShift.h"
#include "effects/Modulation.h"
#include "effects/MotionRig.h"
#include "effects/RingMod.h"
#include "effects/Tremolo.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tolvar;

void addParametersOf (pid::EffectType type, juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                      const juce::String& prefix)
{
    switch (type)
    {
        case pid::Chorus: Modulation::addParameters (layout, prefix, Modulation::Type::chorus); break;
        case pid::Flanger: Modulation::addParameters (layout, prefix, Modulation::Type::flanger); break;
        case pid::Phaser: Modulation::addParameters (layout, prefix, Modulation::Type::phaser); break;
        case pid::Tremolo: Tremolo::addParameters (layout, prefix, Tremolo::Type::tremolo); break;
        case pid::AutoPan: Tremolo::addParameters (layout, prefix, Tremolo::Type::autoPan); break;
        case pid::RingMod: RingMod::addParameters (layout, prefix); break;
        case pid::FreqShift: FreqShift::addParameters (layout, prefix); break;
        default: break;
    }
}

// One stereo 128-sample block at 48 kHz through each motion effect at its default settings (the
// auto-pan in its Veerix voicing too, which runs the analog stage).
void processMotionEffect (benchmark::State& state)
{
    const auto type = static_cast<pid::EffectType> (state.range (0));
    test::MotionRig rig (type, [type] (auto& layout, const auto& prefix) { addParametersOf (type, layout, prefix); });
    if (state.range (1) != 0)
        rig.set ("voicing", 1.0f);
    auto effect = rig.create (48000.0, 128);
    const auto input = test::noise (2, 128, 1);
    juce::AudioBuffer<float> buffer (2, 128);
    // As on the audio thread; fresh input each block keeps the signal level steady.
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        effect->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * 128);
}

BENCHMARK (processMotionEffect)
    ->ArgNames ({ "type", "veerix" })
    ->Args ({ pid::Chorus, 0 })
    ->Args ({ pid::Flanger, 0 })
    ->Args ({ pid::Phaser, 0 })
    ->Args ({ pid::Tremolo, 0 })
    ->Args ({ pid::AutoPan, 0 })
    ->Args ({ pid::AutoPan, 1 })
    ->Args ({ pid::RingMod, 0 })
    ->Args ({ pid::FreqShift, 0 });
} // namespace
