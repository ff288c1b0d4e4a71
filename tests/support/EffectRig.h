#pragma once

#include "EffectFactory.h"
#include "EffectParameterHost.h"
#include "ModulationEngine.h"
#include "SidechainInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolvar::test
{
// Sets every entry of a slot's readouts, to show which entries an effect writes.
inline void fillReadouts (SlotReadouts& readouts, float value)
{
    for (int i = 0; i < SlotReadouts::size; ++i)
        readouts.set (i, value);
}

// A modulation engine over a hidden tree holding the parameters a test adds, for running real slot
// effects from the factory. Values go straight into the records' final values, where effects read
// them, as the engine's tick would leave them.
class EffectRig
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    explicit EffectRig (const std::function<void (Layout&)>& addParameters)
        : hostTree (hostProcessor, nullptr, "Host", Layout {}),
          effectTree (effectProcessor, nullptr, "Effects", makeLayout (addParameters)),
          modulation (std::make_unique<ModulationEngine> (hostTree, effectTree, tempo))
    {
    }

    ~EffectRig() { modulation.reset(); }

    ModulationEngine& engine() { return *modulation; }

    std::unique_ptr<Effect> create (int slot, pid::EffectType type)
    {
        return createEffect (slot, type, *modulation, tempo, &sidechain, false);
    }

    void set (const juce::String& id, float value)
    {
        if (auto* record = modulation->findRecord (id))
            record->value.store (value);
        else
            ADD_FAILURE() << "no record " << id;
    }

    // The records of every parameter whose identifier begins with the prefix.
    std::vector<ModulationEngine::Slot*> recordsOf (const juce::String& prefix) const
    {
        std::vector<ModulationEngine::Slot*> found;
        for (const auto& record : modulation->allRecords())
            if (record->id.startsWith (prefix))
                found.push_back (record.get());
        return found;
    }

    TempoProvider tempo;
    SidechainInput sidechain;

private:
    static Layout makeLayout (const std::function<void (Layout&)>& addParameters)
    {
        Layout layout;
        addParameters (layout);
        return layout;
    }

    EffectParameterHost hostProcessor, effectProcessor;
    juce::AudioProcessorValueTreeState hostTree, effectTree;
    std::unique_ptr<ModulationEngine> modulation;
};
} // namespace tolvar::test
