#pragma once

#include "support/EffectRig.h"

#include <functional>
#include <map>
#include <memory>
#include <random>

namespace tolvar::test
{
// One effect type in a slot of its own parameter tree, made by the factory; values are set by their
// names after the type's prefix, as the engine's tick would leave them.
struct TypeRig
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using Adder = void (*) (Layout&, const juce::String&);

    TypeRig (pid::EffectType effectType, const std::function<void (Layout&, const juce::String&)>& adder, int slotIndex = 0)
        : rig ([&] (auto& layout) { adder (layout, pid::effectPrefix (slotIndex, effectType)); }),
          prefix (pid::effectPrefix (slotIndex, effectType)),
          type (effectType),
          slot (slotIndex)
    {
    }

    TypeRig (const TypeRig&) = delete;

    // Fails the test for a name the type does not have.
    void set (const juce::String& name, float value) { rig.set (prefix + name, value); }

    // False when the type has no such parameter.
    bool trySet (const juce::String& name, float value)
    {
        auto* record = rig.engine().findRecord (prefix + name);
        if (record != nullptr)
            record->value.store (value);
        return record != nullptr;
    }

    // Sets the record's left and right values as stereo modulation would.
    void setPair (const juce::String& name, float left, float right)
    {
        auto* record = rig.engine().findRecord (prefix + name);
        ASSERT_NE (record, nullptr);
        record->left = left;
        record->right = right;
    }

    // Every parameter of the type at a random value of its range.
    void randomise (std::mt19937& random)
    {
        for (auto* record : rig.recordsOf (prefix))
            record->value.store (record->range.convertFrom0to1 (std::uniform_real_distribution<float> (0.0f, 1.0f) (random)));
    }

    // An effect with the values set, not prepared.
    std::unique_ptr<Effect> make (const std::map<juce::String, float>& values)
    {
        for (const auto& [name, value] : values)
            set (name, value);
        return rig.create (slot, type);
    }

    // A prepared effect.
    std::unique_ptr<Effect> create (double sampleRate = 48000.0, int blockSize = 512, bool lowLatency = false)
    {
        auto effect = createEffect (slot, type, rig.engine(), rig.tempo, &rig.sidechain, lowLatency);
        if (effect != nullptr)
            effect->prepare (sampleRate, blockSize);
        return effect;
    }

    ModulationEngine& engine() { return rig.engine(); }
    SlotReadouts& readouts() { return rig.engine().readouts (slot); }
    float readout (int index) { return readouts().get (index); }

    EffectRig rig;
    juce::String prefix;
    pid::EffectType type;
    int slot;
};
} // namespace tolvar::test
