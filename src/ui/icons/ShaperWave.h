#pragma once

#include "ui/icons/DynamicsIcons.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tolvar::ui::shaper
{
// One cycle of 256 samples and the first again, so the plot closes on itself.
using Wave = std::array<float, 257>;

// The wave across the icon, filled toward the centre line: faint at the peaks, clear in the middle.
void paintWave (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, const Wave& wave);

// Fills between a line across the icon and its centre line: faint at the peaks, clear in the middle.
void fillTowardCentre (juce::Graphics& g, const juce::Path& line, juce::Rectangle<float> area, juce::Colour accent);

// The picture part way through a cross-fade from one wave to another.
void blend (const Wave& from, const Wave& to, float morph, Wave& shown) noexcept;

// The two knobs of a waveform icon, each with its modulation offset.
struct KnobPair
{
    std::array<dyn::Bound, 2> knobs {};
    std::array<float, 2> fallback {};
    bool absentKeepsValue = false;   // else an absent parameter heads for its fallback
    std::array<float, 4> lanes {};   // the two values, then their offsets

    void bind (juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine, const juce::String& prefix,
               const char* first, const char* second);

    // True when a value or offset was not yet on its target.
    bool step (float cValue, float cMod, std::array<float, 2> valueSnap, std::array<float, 2> offsetSnap) noexcept;

    float drawn (size_t knob) const noexcept { return lanes[knob] + lanes[knob + 2]; }
};

// The wave on screen and the cross-fade that a change of the icon's choice starts.
struct MorphingWave
{
    int choice = 0;
    float morph = 1.0f;
    Wave fromWave {}, toWave {}, shownWave {};

    // Once per frame, before the target is recomputed; false when nothing needs drawing anew.
    bool begin (int newChoice, bool knobsMoved, float dtSeconds, float morphMs) noexcept;

    // The same for an icon that tells a change of its switches itself.
    bool beginFrame (bool switched, bool knobsMoved, float dtSeconds, float morphMs) noexcept;

    // After toWave was recomputed.
    void finish() noexcept { blend (fromWave, toWave, morph, shownWave); }

    // The first picture, without a fade.
    void rest() noexcept { shownWave = fromWave = toWave; }
};
} // namespace tolvar::ui::shaper
