#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// The dynamics icons: the effect's static curve, output against input level from -60 to +6 dB,
// over a faint unity diagonal, with a level dot riding on it at the slot's live input level.
// Members state the curve (outDb) and step their knobs; a change of shapeKey morphs the curve.
class CurveLevelIcon : public AnimatedIcon
{
public:
    static constexpr int points = 67;   // inputs -60, -59 ... +6 dB

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    virtual float outDb (float inDb) const = 0;
    virtual bool stepKnobs (float cValue, float cMod) = 0;
    virtual int shapeKey() const { return 0; }
    // Whether the drawn curve is shifted to pass near the measured output level.
    virtual bool alignsToLevel() const { return false; }

    static float inDbAt (int i) noexcept { return -60.0f + 66.0f * (float) i / 66.0f; }

    const std::array<float, points>& shownCurve() const noexcept { return shown; }
    const dyn::LiveLevels& levels() const noexcept { return live; }
    float alignment() const noexcept { return align; }
    float morphProgress() const noexcept { return morph; }

protected:
    // Members call this last in their constructor, once their knobs are bound.
    void start (const ModulationEngine& engine, int slot);

    dyn::LiveLevels live;
    std::array<float, points> target {}, from {}, shown {};
    float morph = 1.0f;
    int key = 0;
    float align = 0.0f;

private:
    void recompute() noexcept;
};

// A knob of the dynamics icons, bound to the slot's parameter of the type.
void bindKnob (dyn::Knob& knob, juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine,
               int slot, pid::EffectType type, const char* name);

// The 6 dB soft knee of the one-knob compressor and the loudness maximiser.
float softKnee (float x, float slope) noexcept;
} // namespace tolvar::ui
