#pragma once

#include "support/ModulationTrees.h"

#include <functional>

namespace tolvar::test
{
// The modulation fixture with one effect type's own parameters under slot 0 (as the full effect
// layout holds them), that type in the slot and its records published, so an effect can be built
// and driven through the engine as the graph does.
class EffectTrees : public ModulationTrees
{
public:
    using AddParameters = std::function<void (Layout&, const juce::String& prefix)>;

    EffectTrees (pid::EffectType effectType, const AddParameters& addParameters)
        : ModulationTrees (layoutOf (effectType, addParameters)), type (effectType), prefix (pid::effectPrefix (0, effectType))
    {
        set (pid::slotTypeID (0), static_cast<float> (type));
        publish();
    }

    // One engine tick that publishes every record of the slot's type.
    void publish (int numSamples = 128) { engine->tick (numSamples, true); }

    // Sets one of the effect's parameters by its name after the prefix, then publishes.
    void setParameter (const juce::String& name, float v)
    {
        EXPECT_TRUE (set (prefix + name, v)) << name;
        publish();
    }

    ModulationEngine::Slot& record (const juce::String& name) { return *engine->findRecord (prefix + name); }

    const pid::EffectType type;
    const juce::String prefix;

private:
    static Layout layoutOf (pid::EffectType effectType, const AddParameters& addParameters)
    {
        Layout layout;
        addParameters (layout, pid::effectPrefix (0, effectType));
        return layout;
    }
};
} // namespace tolvar::test
