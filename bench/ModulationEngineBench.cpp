/*
 * Times the modulation engine's tick in three set-ups and the restoring of a saved modulation
 * state in one. The tick benchmarks set up an engine, tick it once untimed with the forced flag
 * on, then time repeated ticks with the flag taken from the benchmark's argument. Two of them also
 * advance the song position by 0.01 a pass, so successive ticks see a moving transport. The
 * restore benchmark captures a fully occupied engine once and applies that state to fresh trees on
 * each pass.
 */
#include "ModulationEngine.h"
#include "ModulationState.h"
#include "PluginProcessor.h"

#include "support/ModulationTrees.h"

#include <benchmark/benchmark.h>

namespace
{
using tolvar::pid::effectPrefix;

// Every slot holds an effect, 64 routes from LFOs and slot envelopes, 32 sequencer rows.
void occupyEverything (tolvar::test::ModulationTrees& trees)
{
    auto& engine = *trees.engine;
    for (int n = 0; n < tolvar::pid::numSlots; ++n)
    {
        trees.set (tolvar::pid::slotTypeID (n), (float) tolvar::pid::FilterLadder);
        trees.set (tolvar::pid::slotGlideID (n), 30.0f);
        trees.set (tolvar::pid::slotDriftID (n), 40.0f);
        trees.set (tolvar::pid::slotStereoID (n), 25.0f);
        engine.bindStereoPair (effectPrefix (n, tolvar::pid::FilterLadder) + "cutoff");
    }
    // Even i goes to cutoff and odd i to resonance, over slots 0 to 8, so the routes share 18
    // destinations and several land on each. Route 10, for example, runs from index 2 of source
    // kind 0 to the cutoff of slot 1.
    for (int i = 0; i < tolvar::ModMatrix::maxRoutes; ++i)
    {
        const auto dest = effectPrefix (i % 9, tolvar::pid::FilterLadder) + (i % 2 == 0 ? "cutoff" : "resonance");
        engine.matrix().addRoute ({ i % 2 == 0 ? 0 : 3, i % 8, dest, trees.index (dest), 0.2f });
    }
    engine.syncSlotGateRows();
    // i walks through the depth, phase and rate of eight LFOs, 24 names, then repeats the rates.
    // The break ends the loop even if the row count never reaches the maximum.
    for (int i = 0; engine.sequencer().rowCount() < tolvar::Sequencer::maxRows; ++i)
    {
        const auto dest = "lfo" + juce::String (i % 8) + (i < 8 ? ".depth" : i < 16 ? ".phase" : ".rate");
        engine.addSequencerRowFor (dest);
        if (i > 64)
            break;
    }
    trees.tempo.playing = true;
    trees.tempo.positionValid = true;
}

void modulationTick (benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the objects that rely on JUCE being
    // initialised.
    const juce::ScopedJuceInitialiser_GUI juce;
    tolvar::test::ModulationTrees trees;
    occupyEverything (trees);
    const bool forced = state.range (0) != 0;
    double ppq = 0.0;
    trees.engine->tick (256, true);
    for (auto _ : state)
    {
        trees.tempo.ppq = ppq;
        ppq += 0.01;
        trees.engine->tick (256, forced);
    }
}
BENCHMARK (modulationTick)->Arg (1)->Arg (0)->ArgNames ({ "forced" });

// The same with the processor's full trees: 9,968 records, 581 of them host records in play.
void modulationTickFullTrees (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    tolvar::TolvarAudioProcessor processor;
    tolvar::TempoProvider tempo;
    tolvar::ModulationEngine engine (processor.parameters, processor.effectParameters, tempo);
    for (int n = 0; n < tolvar::pid::numSlots; ++n)
    {
        auto* type = processor.parameters.getParameter (tolvar::pid::slotTypeID (n));
        // The setter takes a value from 0 to 1, so the type number first goes through the
        // parameter's own range.
        type->setValueNotifyingHost (type->convertTo0to1 ((float) tolvar::pid::FilterLadder));
        engine.bindStereoPair (effectPrefix (n, tolvar::pid::FilterLadder) + "cutoff");
    }
    for (int i = 0; i < tolvar::ModMatrix::maxRoutes; ++i)
    {
        const auto dest = effectPrefix (i % 9, tolvar::pid::FilterLadder) + (i % 2 == 0 ? "cutoff" : "resonance");
        engine.matrix().addRoute ({ i % 2 == 0 ? 0 : 3, i % 8, dest, engine.resolveDestSlot (dest), 0.2f });
    }
    engine.syncSlotGateRows();
    tempo.playing = true;
    tempo.positionValid = true;
    const bool forced = state.range (0) != 0;
    double ppq = 0.0;
    engine.tick (256, true);
    for (auto _ : state)
    {
        tempo.ppq = ppq;
        ppq += 0.01;
        engine.tick (256, forced);
    }
}
BENCHMARK (modulationTickFullTrees)->Arg (1)->Arg (0)->ArgNames ({ "forced" });

// The processor's trees as they stand by default, nothing routed and no sequencer rows: what the
// tick costs an idle instance, per sub-block and per host block (forced).
void modulationTickNothingRouted (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    tolvar::TolvarAudioProcessor processor;
    tolvar::TempoProvider tempo;
    tolvar::ModulationEngine engine (processor.parameters, processor.effectParameters, tempo);
    const bool forced = state.range (0) != 0;
    engine.tick (128, true);
    for (auto _ : state)
        engine.tick (128, forced);
}
BENCHMARK (modulationTickNothingRouted)->Arg (1)->Arg (0)->ArgNames ({ "forced" });

// One restore of a state with 32 rows in all scenes, 64 routes and drawn curves.
void modulationStateApply (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // Outlives the block below; the trees it was captured from are gone before timing starts.
    juce::ValueTree saved;
    {
        tolvar::test::ModulationTrees source;
        occupyEverything (source);
        saved = tolvar::ModulationState::capture (*source.engine);
    }
    for (auto _ : state)
    {
        // Building and freeing the trees stays off the clock, so apply is what gets measured, each
        // time on an engine that nothing has been restored into.
        state.PauseTiming();
        auto trees = std::make_unique<tolvar::test::ModulationTrees>();
        state.ResumeTiming();
        tolvar::ModulationState::apply (*trees->engine, saved);
        state.PauseTiming();
        trees.reset();   // frees the replaced snapshots without waiting for the timers
        state.ResumeTiming();
    }
}
BENCHMARK (modulationStateApply)->Unit (benchmark::kMillisecond)->Iterations (20);
} // namespace
