#pragma once

#include "ModulationEngine.h"
#include "effects/EffectRegistry.h"
#include "EffectParameterHost.h"
#include "ui/AnimatedIcon.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <memory>

namespace tolvar::test
{
// The real parameters of some effect types in slot 0, with the engine over them: what an icon
// factory binds to. Values are set in real units; the engine's display values stand in for what a
// tick would publish.
class IconTypeRig
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    explicit IconTypeRig (std::initializer_list<pid::EffectType> types)
    {
        hostTree = std::make_unique<juce::AudioProcessorValueTreeState> (hostProcessor, nullptr, "Host", Layout {});
        Layout layout;
        for (auto type : types)
            addEffectParameters (type, layout, pid::effectPrefix (0, type));
        effectTree = std::make_unique<juce::AudioProcessorValueTreeState> (effectProcessor, nullptr, "Effects",
                                                                            std::move (layout));
        engine = std::make_unique<ModulationEngine> (*hostTree, *effectTree, tempo);
    }

    ~IconTypeRig() { engine.reset(); }

    std::unique_ptr<ui::AnimatedIcon> make (pid::EffectType type, int slot = 0)
    {
        return ui::makeAnimatedIcon (type, slot, *effectTree, *engine);
    }

    // Sets the tree's value and the engine's display value alike, as a settled tick leaves them.
    void set (pid::EffectType type, const char* name, float value)
    {
        const auto id = pid::effectPrefix (0, type) + name;
        auto* parameter = effectTree->getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        modulate (type, name, effectTree->getRawParameterValue (id)->load());
    }

    // The engine's display value alone: what modulation adds on top of the knob.
    void modulate (pid::EffectType type, const char* name, float value)
    {
        if (auto* record = engine->findRecord (pid::effectPrefix (0, type) + name))
            record->display.store (value);
    }

    SlotReadouts& readouts (int slot = 0) { return engine->readouts (slot); }
    ModulationEngine::PeakMeters& peaks (int slot = 0) { return engine->peakMeters (slot); }

    EffectParameterHost hostProcessor, effectProcessor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> hostTree, effectTree;
    TempoProvider tempo;
    std::unique_ptr<ModulationEngine> engine;
};

// Steps an icon through frames of 1/60 s until advance reports no change (at most the limit);
// the number of frames that reported a change.
inline int settle (ui::AnimatedIcon& icon, int limit = 600)
{
    int frames = 0;
    while (frames < limit && icon.advance (1.0f / 60.0f))
        ++frames;
    return frames;
}
} // namespace tolvar::test
