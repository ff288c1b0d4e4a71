#pragma once

#include "EffectGraph.h"
#include "ModulationEngine.h"
#include "SidechainInput.h"
#include "support/TestEffects.h"

#include <array>

namespace tolvar::test
{
// Slot settings a test owns; the graph reads them through pointers as it reads parameters.
struct SlotValues
{
    std::atomic<float> on { 1.0f };
    std::atomic<float> mix { 100.0f };
    std::atomic<float> gain { 0.0f };
    std::atomic<float> law { 0.0f };
};

// Builds cores from a compact layout, one token per slot: "M" an occupied Main slot, "-" an empty
// one, "1" to "3" an occupied slot on that branch, "1-" an empty slot on it, a leading "^" the
// starts-split flag. Occupied slots get probe effects with the given latencies.
struct Rig
{
    std::array<SlotValues, pid::numSlots> values;
    std::array<test::ProbeEffect*, pid::numSlots> effects {};
    std::array<std::atomic<float>, 3> levels { { { 0.0f }, { 0.0f }, { 0.0f } } };
    std::array<std::atomic<float>, 2> crossovers { { { 200.0f }, { 2500.0f } } };
    SidechainInput sidechain;
    TempoProvider tempo;
    bool connectLevels = true;
    bool connectCrossovers = false;

    std::shared_ptr<EffectGraph::Core> build (const juce::String& layout, int splitMode = 0,
                                 std::array<int, pid::numSlots> latencies = {})
    {
        auto tokens = juce::StringArray::fromTokens (layout, " ", "");
        std::array<EffectGraph::SlotRoute, pid::numSlots> routes {};
        std::vector<EffectGraph::Stage> stages;
        stages.reserve (pid::numSlots);
        for (int n = 0; n < pid::numSlots; ++n)
        {
            auto token = n < tokens.size() ? tokens[n] : juce::String ("-");
            auto& route = routes[static_cast<size_t> (n)];
            route.startsSplit = token.startsWithChar ('^');
            token = token.trimCharactersAtStart ("^");
            route.branch = token.containsAnyOf ("123") ? token.getIntValue() : 0;
            route.splitMode = splitMode;
            for (size_t b = 0; b < 3; ++b)
                route.levels[b] = connectLevels ? &levels[b] : nullptr;
            for (size_t k = 0; k < 2; ++k)
                route.crossovers[k] = connectCrossovers ? &crossovers[k] : nullptr;
            if (token.endsWithChar ('-'))
                continue;

            auto effect = std::make_unique<test::ProbeEffect> (latencies[static_cast<size_t> (n)]);
            effects[static_cast<size_t> (n)] = effect.get();
            EffectGraph::Stage stage;
            stage.effect = std::move (effect);
            auto& v = values[static_cast<size_t> (n)];
            stage.slotOn = &v.on;
            stage.mix = &v.mix;
            stage.gain = &v.gain;
            stage.slotLaw = &v.law;
            route.stageIndex = static_cast<int> (stages.size());
            stages.push_back (std::move (stage));
        }
        return EffectGraph::Core::create (std::move (stages), routes, &sidechain, &tempo);
    }
};

// "[0 1] {2 4|3} [6]": serial runs in brackets, splits in braces with their branches split by bars.
inline juce::String describe (const EffectGraph::Core& core)
{
    auto slotOf = [] (int stageIndex) { return juce::String (stageIndex); };
    juce::StringArray parts;
    for (const auto& block : core.blocks)
    {
        juce::StringArray inner;
        if (block.branches.empty())
        {
            for (int s : block.slots)
                inner.add (slotOf (s));
            parts.add ("[" + inner.joinIntoString (" ") + "]");
            continue;
        }
        for (const auto& branch : block.branches)
        {
            juce::StringArray members;
            for (int s : branch.slots)
                members.add (slotOf (s));
            inner.add (members.joinIntoString (" "));
        }
        parts.add ("{" + inner.joinIntoString ("|") + "}");
    }
    return parts.joinIntoString (" ");
}


// Runs a whole signal through a prepared core in blocks of the given length.
} // namespace tolvar::test
