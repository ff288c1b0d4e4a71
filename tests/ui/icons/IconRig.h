#pragma once

#include "EffectParameterHost.h"
#include "ModulationEngine.h"
#include "effects/EffectRegistry.h"
#include "ui/AnimatedIcon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tolvar::test
{
// One effect type's parameters in slots 0 and 1 of a tree of their own, with an engine over it:
// icons made here read what the test writes, as they would read a host's edits and the engine's
// published values. A slot of 9 or more has no parameters and no live data.
class IconRig
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    explicit IconRig (pid::EffectType effectType)
        : type (effectType),
          hostTree (hostProcessor, nullptr, "Host", Layout {}),
          effectTree (effectProcessor, nullptr, "Effects", makeLayout (effectType)),
          modulation (std::make_unique<ModulationEngine> (hostTree, effectTree, tempo))
    {
        for (int slot : { 0, 1 })
            for (const auto& record : modulation->allRecords())
                if (record->id.startsWith (pid::effectPrefix (slot, type)) && record->raw != nullptr)
                    record->display.store (record->raw->load());
    }

    ~IconRig() { modulation.reset(); }

    std::unique_ptr<ui::AnimatedIcon> icon (int slot = 0)
    {
        return ui::makeAnimatedIcon (type, slot, effectTree, *modulation);
    }

    // The raw value and the engine's display value, as after an edit without modulation.
    void set (const juce::String& name, float value, int slot = 0)
    {
        rawOf (name, slot).store (value);
        if (auto* record = modulation->findRecord (pid::effectPrefix (slot, type) + name))
            record->display.store (value);
    }

    // The display value alone, as modulation moves it.
    void modulate (const juce::String& name, float value, int slot = 0)
    {
        auto* record = modulation->findRecord (pid::effectPrefix (slot, type) + name);
        ASSERT_NE (record, nullptr) << name;
        record->display.store (value);
    }

    std::atomic<float>& rawOf (const juce::String& name, int slot = 0)
    {
        auto* raw = effectTree.getRawParameterValue (pid::effectPrefix (slot, type) + name);
        static std::atomic<float> none { 0.0f };
        EXPECT_NE (raw, nullptr) << name;
        return raw != nullptr ? *raw : none;
    }

    ModulationEngine::Slot& record (const juce::String& name, int slot = 0)
    {
        auto* found = modulation->findRecord (pid::effectPrefix (slot, type) + name);
        EXPECT_NE (found, nullptr) << name;
        return *found;
    }

    void peaks (float inDb, float outDb, int slot = 0)
    {
        modulation->peakMeters (slot)[0].store (inDb);
        modulation->peakMeters (slot)[1].store (outDb);
    }

    SlotReadouts& readouts (int slot = 0) { return modulation->readouts (slot); }
    ModulationEngine& engine() { return *modulation; }
    juce::AudioProcessorValueTreeState& tree() { return effectTree; }

    const pid::EffectType type;
    TempoProvider tempo;

private:
    static Layout makeLayout (pid::EffectType effectType)
    {
        Layout layout;
        for (int slot : { 0, 1 })
            addEffectParameters (effectType, layout, pid::effectPrefix (slot, effectType));
        return layout;
    }

    EffectParameterHost hostProcessor, effectProcessor;
    juce::AudioProcessorValueTreeState hostTree, effectTree;
    std::unique_ptr<ModulationEngine> modulation;
};

// The icon drawn on a transparent image of the size.
inline juce::Image render (const ui::AnimatedIcon& icon, int width, int height, juce::Colour accent = juce::Colour (0xff4fd1c5))
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    icon.paint (g, { 0.0f, 0.0f, (float) width, (float) height }, accent);
    return image;
}

inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

// The largest difference between two equally long arrays of values.
template <typename Values>
float largestGap (const Values& a, const Values& b)
{
    float gap = 0.0f;
    for (size_t n = 0; n < a.size(); ++n)
        gap = std::max (gap, std::abs (a[n] - b[n]));
    return gap;
}

// Advances until the icon reports no change, at 60 frames a second; the frames taken, or -1.
inline int settle (ui::AnimatedIcon& icon, int limit = 600)
{
    for (int frame = 0; frame < limit; ++frame)
        if (! icon.advance (1.0f / 60.0f))
            return frame;
    return -1;
}
} // namespace tolvar::test
