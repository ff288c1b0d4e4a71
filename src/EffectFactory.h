#pragma once

#include "ParameterIds.h"
#include "effects/Effect.h"

#include <memory>

namespace tolvar
{
class ModulationEngine;
struct SidechainInput;
struct TempoProvider;

// What an effect constructor may take besides its engine and prefix.
struct EffectContext
{
    ModulationEngine& modulation;
    juce::String prefix;
    const TempoProvider& tempo;
    SidechainInput* sidechain;
};

using EffectCreator = std::unique_ptr<Effect> (*) (const EffectContext&);

// The type a slot's raw type value stands for: the fraction dropped, clamped to 0..87.
pid::EffectType effectTypeFromRaw (float rawValue) noexcept;

// The constructor call that serves a type; null for the empty slot and for types without a class.
EffectCreator effectCreatorFor (pid::EffectType type) noexcept;

// A new effect for slot n, already told the latency mode; null leaves the slot empty.
std::unique_ptr<Effect> createEffect (int slot, pid::EffectType type, ModulationEngine& modulation,
                                      const TempoProvider& tempo, SidechainInput* sidechain, bool lowLatency);
} // namespace tolvar
