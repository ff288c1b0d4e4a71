/*
 * Times motion effects one at a time, without the processor around them: the first benchmark
 * argument picks the type, a rig given that type's parameters creates the effect, and the loop
 * puts the same noise block through it on every pass.
 */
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
        case pid::Chorus: Modulation::parameters (Modulation::Type::chorus).addTo (layout, prefix); break;
        case pid::Flanger: Modulation::parameters (Modulation::Type::flanger).addTo (layout, prefix); break;
        case pid::Phaser: Modulation::parameters (Modulation::Type::phaser).addTo (layout, prefix); break;
        case pid::Tremolo: Tremolo::parameters (Tremolo::Type::tremolo).addTo (layout, prefix); break;
        case pid::AutoPan: Tremolo::parameters (Tremolo::Type::autoPan).addTo (layout, prefix); break;
        case pid::RingMod: RingMod::parameters().addTo (layout, prefix); break;
        case pid::FreqShift: FreqShift::parameters().addTo (layout, prefix); break;
        // A type without a case adds no parameters, so a type newly registered at the end needs
        // its own case here too.
        default: break;
    }
}

// One stereo 128-sample block at 48 kHz through each motion effect at its default settings (the
// auto-pan in its Veerix voicing too, which runs the analog stage).
void processMotionEffect (benchmark::State& state)
{
    const auto type = static_cast<pid::EffectType> (state.range (0));
    test::MotionRig rig (type, [type] (auto& layout, const auto& prefix) { addParametersOf (type, layout, prefix); });
    // Set before the effect is created, so it starts in this voicing; of the runs registered
    // below, one AutoPan run passes 1.
    if (state.range (1) != 0)
        rig.set ("voicing", 1.0f);
    auto effect = rig.create (48000.0, 128);
    const auto input = test::noise (2, 128, 1);
    juce::AudioBuffer<float> buffer (2, 128);
    // As on the audio thread; fresh input each block keeps the signal level steady.
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        // The effect overwrites the buffer, so without this copy each pass would process the
        // previous output. The copy is part of the measured time; true lets it reuse the buffer's
        // memory.
        buffer.makeCopyOf (input, true);
        effect->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // Counts sample frames, not samples per channel: 1000 iterations give 128000 items.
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
