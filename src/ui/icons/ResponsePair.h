#pragma once

#include "ModulationEngine.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <complex>

namespace tolvar::ui
{
// The left and right response curves of the filter-shaped icons (heights as fractions of the
// icon, 97 points across 5 % to 95 % of the width), with the cross-fade that runs when a mode,
// slope or style changes and a paler right curve that shows while the channels differ.
struct ResponsePair
{
    using Curve = std::array<float, 97>;

    Curve leftFrom {}, leftTarget {}, leftShown {};
    Curve rightFrom {}, rightTarget {}, rightShown {};
    float stereoWeight = 0.0f;
    float morph = 1.0f;   // 1: no cross-fade running

    // The targets shown at once, as a new icon starts.
    void settle() noexcept;
    // A cross-fade from what is on screen now.
    void startMorph() noexcept;
    // Takes the frame's stereo weight and steps a running cross-fade; false when neither they nor
    // the values moved, so the curves need no recomputing.
    bool update (float weight, bool valuesMoved, float dtSeconds, float morphMs) noexcept;
    // The shown curves from the targets with the cross-fade's raised-cosine ease.
    void blend() noexcept;

    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const;
};

// A band-pass resonator of unit gain at its centre, with quality q, at the frequency f.
inline std::complex<float> resonator (float f, float centre, float q) noexcept
{
    const float u = f / centre, a = u / q, b = 1.0f - u * u;
    const float d = b * b + a * a;
    return { a * a / d, a * b / d };
}

// The engine record's left/right pair, requested once: from then on the engine keeps it updated.
// Null when the engine has no record of the id.
const ModulationEngine::Slot* requestPair (ModulationEngine& engine, const juce::String& id);
} // namespace tolvar::ui
