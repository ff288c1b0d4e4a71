#pragma once

#include "EffectParameterHost.h"
#include "ModulationEngine.h"
#include "effects/EffectRegistry.h"
#include "ui/AnimatedIcon.h"

#include <gtest/gtest.h>

#include <memory>

namespace tolvar::test
{
// One effect type's real parameters in one slot, with the engine an icon binds to. Values are set
// as a host would set them; the modulated value follows unless a test moves it on its own.
class IconRig
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    explicit IconRig (pid::EffectType effectType, int slotIndex = 0)
        : type (effectType), slot (slotIndex), prefix (pid::effectPrefix (slotIndex, effectType)),
          hostTree (hostProcessor, nullptr, "Host", Layout {}),
          effectTree (effectProcessor, nullptr, "Effects", layoutOf (effectType, slotIndex)),
          modulation (std::make_unique<ModulationEngine> (hostTree, effectTree, tempo))
    {
    }

    ~IconRig() { modulation.reset(); }

    ModulationEngine& engine() { return *modulation; }
    juce::AudioProcessorValueTreeState& tree() { return effectTree; }

    std::unique_ptr<ui::AnimatedIcon> make() { return ui::makeAnimatedIcon (type, slot, effectTree, *modulation); }

    // The type's icon for another slot, whose parameters the rig does not hold (and from 9 on, no live data).
    std::unique_ptr<ui::AnimatedIcon> makeFor (int otherSlot) { return ui::makeAnimatedIcon (type, otherSlot, effectTree, *modulation); }

    template <typename Icon>
    std::unique_ptr<Icon> makeAs()
    {
        auto icon = make();
        auto* typed = dynamic_cast<Icon*> (icon.get());
        if (typed == nullptr)
            return nullptr;
        icon.release();
        return std::unique_ptr<Icon> (typed);
    }

    // Sets the parameter (in its own units, snapped to its range) and its modulated value to it.
    void set (const juce::String& name, float value)
    {
        auto* parameter = effectTree.getParameter (prefix + name);
        ASSERT_NE (parameter, nullptr) << prefix + name;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        if (auto* record = modulation->findRecord (prefix + name))
            record->display = effectTree.getRawParameterValue (prefix + name)->load();
    }

    // The value the tree holds, after the range's snapping.
    float value (const juce::String& name) { return effectTree.getRawParameterValue (prefix + name)->load(); }

    // Moves only the modulated value, as the engine's modulation would.
    void modulate (const juce::String& name, float value)
    {
        auto* record = modulation->findRecord (prefix + name);
        ASSERT_NE (record, nullptr) << prefix + name;
        record->display = value;
    }

    SlotReadouts& readouts() { return modulation->readouts (slot); }
    ModulationEngine::PeakMeters& peaks() { return modulation->peakMeters (slot); }

    // The slot's input and output peaks in dBFS, as its gate measures them.
    void setPeaks (float inDb, float outDb)
    {
        peaks()[0] = inDb;
        peaks()[1] = outDb;
    }

    const pid::EffectType type;
    const int slot;
    const juce::String prefix;
    TempoProvider tempo;

private:
    static Layout layoutOf (pid::EffectType type, int slot)
    {
        Layout layout;
        addEffectParameters (type, layout, pid::effectPrefix (slot, type));
        return layout;
    }

    EffectParameterHost hostProcessor, effectProcessor;
    juce::AudioProcessorValueTreeState hostTree, effectTree;
    std::unique_ptr<ModulationEngine> modulation;
};

// Advances an icon frame by frame until it reports no change; the frames it took, or -1.
inline int framesToSettle (ui::AnimatedIcon& icon, float dt = 1.0f / 60.0f, int limit = 2000)
{
    for (int frame = 0; frame < limit; ++frame)
        if (! icon.advance (dt))
            return frame;
    return -1;
}
} // namespace tolvar::test
