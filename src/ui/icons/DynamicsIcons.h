#pragma once

#include "ModulationEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>

namespace tolvar::ui::dyn
{
// One effect parameter as an icon sees it: the tree's raw value and the engine's modulated
// display value, both smoothed. A logarithmic knob smooths log2 of the values, so a sweep over
// octaves moves evenly. Bound once at construction; no identifier lookup per frame.
struct Knob
{
    const std::atomic<float>* raw = nullptr;
    const std::atomic<float>* modulated = nullptr;
    float fallback = 0.0f;
    bool logarithmic = false;
    bool magnitude = false;   // a logarithmic knob of a signed value works on its size
    float value = 0.0f;
    float offset = 0.0f;

    void bind (juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine, const juce::String& id);

    // Moves value and offset toward their targets; true when either differed before the move.
    bool step (float cValue, float cMod, float snap) noexcept;

    float current() const noexcept;

private:
    struct Targets
    {
        float value, offset;
    };
    Targets targets() const noexcept;
    float domain (float v) const noexcept;
};

// A soft fade under a curve that runs from left to right, down to the area's bottom.
void fillUnder (juce::Graphics& g, const juce::Path& curve, juce::Rectangle<float> area, juce::Colour accent);

// The icons' line width: thin from 80 pixels up, scaled with the height below.
float strokeWidth (float height) noexcept;

// The accent with its alpha scaled by k (rounded to nearest, ties to even).
juce::Colour withAlpha (juce::Colour accent, float k) noexcept;
} // namespace tolvar::ui::dyn
