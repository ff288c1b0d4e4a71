/*
 * Turns the current slot and routing parameters into a list of stages plus one route per slot, and
 * hands both to Core::create, whose result goes to install. Stages exist only for slots that yield
 * an effect, so a route finds its stage by index, not by slot number. Type, branch and split mode
 * are read once here and stay fixed in the new core, while levels, mixes and switches are kept as
 * pointers to atomics that can be read while it runs.
 */
#include "EffectGraph.h"

#include "EffectFactory.h"
#include "ModulationEngine.h"
#include "dsp/Conversions.h"

// Reading the slot and routing parameters into a new core; kept apart from the exchange and the
// processing, which do not depend on the effect classes.
namespace tolvar
{
void EffectGraph::rebuildFromAPVTS (juce::AudioProcessorValueTreeState& parameters, ModulationEngine& modulation,
                                    TempoProvider& tempo)
{
    auto raw = [&] (const juce::String& identifier) -> Value { return parameters.getRawParameterValue (identifier); };
    // A parameter that does not exist counts as choice 0, which for a branch is Main.
    auto choice = [] (Value value, int count) { return value != nullptr ? dsp::choiceIndex (value->load(), count) : 0; };
    const Value globalLaw = raw ("mix_law");

    std::array<SlotRoute, pid::numSlots> routes {};
    std::vector<Stage> stages;
    stages.reserve (pid::numSlots);

    for (int n = 0; n < pid::numSlots; ++n)
    {
        auto& route = routes[static_cast<size_t> (n)];
        const juce::String slot (n);
        route.branch = choice (raw ("route." + slot + ".branch"), 4);
        const Value starts = raw ("route." + slot + ".start");
        route.startsSplit = starts != nullptr && dsp::isOn (starts->load());
        for (int b = 0; b < 3; ++b)
            route.levels[static_cast<size_t> (b)] = modulation.bindValue (pid::splitLevelID (n, b));
        route.splitMode = choice (raw ("split." + slot + ".mode"), 4);
        for (int k = 0; k < 2; ++k)
            route.crossovers[static_cast<size_t> (k)] = modulation.bindValue (pid::splitCrossoverID (n, k));

        // The route is already filled in by now, so a slot skipped below still passes on its
        // branch and split settings, with stageIndex left at -1.
        const Value typeValue = raw (pid::slotTypeID (n));
        if (typeValue == nullptr)
            continue;
        const auto type = effectTypeFromRaw (typeValue->load());
        auto effect = createEffect (n, type, modulation, tempo, sidechainInput, lowLatency);
        if (effect == nullptr)
            continue;

        Stage stage;
        stage.effect = std::move (effect);
        stage.slotOn = modulation.bindValue (pid::slotEnabledID (n));
        stage.effectOn = modulation.bindValue (pid::effectPrefix (n, type) + "enabled");
        stage.mix = modulation.bindValue (pid::slotMixID (n));
        stage.gain = modulation.bindValue (pid::slotGainID (n));
        stage.globalLaw = globalLaw;
        stage.slotLaw = raw (pid::slotLawID (n));
        auto& meters = modulation.peakMeters (n);
        stage.gate.connect (&meters[0], &meters[1], &modulation.scope (n));
        // Taken before the push, so it is the index this stage is about to get: if slot 0 has no
        // effect and slot 1 has one, slot 1 gets index 0.
        route.stageIndex = static_cast<int> (stages.size());
        stages.push_back (std::move (stage));
    }

    install (Core::create (std::move (stages), routes, sidechainInput, &tempo));
}
} // namespace tolvar
