#pragma once

#include "ModulationEngine.h"
#include "effects/EffectRegistry.h"
#include "support/ModulationTrees.h"
#include "ui/AnimatedIcon.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace tolvar::test
{
// The parameters of a few effect types in slots 0 and 1, the slot types set and an engine that
// ticks over them, so display values, pairs and readouts behave as they do in the program.
class EngineIconRig
{
public:
    explicit EngineIconRig (std::initializer_list<pid::EffectType> types)
    {
        ParameterLayout layout;
        for (int slot = 0; slot < 2; ++slot)
            for (auto type : types)
                addEffectParameters (type, layout, pid::effectPrefix (slot, type));
        hostTree = std::make_unique<juce::AudioProcessorValueTreeState> (hostProcessor, nullptr, "Host",
                                                                          ModulationTrees::makeHostLayout (true));
        effectTree = std::make_unique<juce::AudioProcessorValueTreeState> (effectProcessor, nullptr, "Effects", std::move (layout));
        engine = std::make_unique<ModulationEngine> (*hostTree, *effectTree, tempo);
        engine->prepare (48000.0, 128);
        // The engine publishes the records of the types the slots hold.
        for (int slot = 0; slot < 2; ++slot)
            set (pid::slotTypeID (slot), (float) *types.begin());
    }

    ~EngineIconRig() { engine.reset(); }

    // A parameter in its real units, as the host would set it, then one engine tick publishes it.
    void set (const juce::String& id, float value)
    {
        for (auto* tree : { hostTree.get(), effectTree.get() })
            if (auto* parameter = tree->getParameter (id))
            {
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
                tick();
                return;
            }
        ADD_FAILURE() << "no parameter " << id;
    }

    void tick (int blocks = 1)
    {
        for (int i = 0; i < blocks; ++i)
            engine->tick (128, true);
    }

    std::unique_ptr<ui::AnimatedIcon> make (pid::EffectType type, int slot = 0)
    {
        return ui::makeAnimatedIcon (type, slot, *effectTree, *engine);
    }

    template <typename Icon>
    Icon& as (std::unique_ptr<ui::AnimatedIcon>& icon)
    {
        auto* typed = dynamic_cast<Icon*> (icon.get());
        EXPECT_NE (typed, nullptr);
        return *typed;
    }

    // Advances until the icon reports no change; the frames it took, or -1 when it never settled.
    static int settle (ui::AnimatedIcon& icon, float dt = 1.0f / 60.0f, int limit = 600)
    {
        for (int frame = 0; frame < limit; ++frame)
            if (! icon.advance (dt))
                return frame;
        return -1;
    }

    ParameterOnlyProcessor hostProcessor, effectProcessor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> hostTree, effectTree;
    TempoProvider tempo;
    std::unique_ptr<ModulationEngine> engine;
};

// An icon painted into an image of its own size, for pixel samples.
inline juce::Image paintIcon (const ui::AnimatedIcon& icon, int width, int height, juce::Colour accent = juce::Colours::white)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    icon.paint (g, { 0.0f, 0.0f, (float) width, (float) height }, accent);
    return image;
}

// The topmost row in a column with a pixel at least this opaque, or -1.
inline int firstRowLit (const juce::Image& image, int x, int alpha = 128)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y).getAlpha() >= alpha)
            return y;
    return -1;
}
} // namespace tolvar::test
