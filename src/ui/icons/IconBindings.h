#pragma once

#include "ModulationEngine.h"
#include "ui/icons/DynamicsIcons.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <limits>

namespace tolvar::ui
{
// The knob binding of the icons outside the dynamics family: the same record, the same smoothing.
using ScaledKnob = dyn::Knob;

// Binds a knob with its fallback for an absent parameter.
ScaledKnob makeKnob (juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine,
                     const juce::String& id, float fallback, bool logarithmic = false);

// One float of a slot's readouts, watched frame by frame: it counts as live while it keeps changing.
struct LiveFeed
{
    const SlotReadouts* source = nullptr;
    int index = 0;
    float last = 0.0f;
    int staleFrames = 16;

    static constexpr int staleAfter = 16;

    // The readout `index` of `slot`, or no source for a slot outside the chain.
    static LiveFeed of (const ModulationEngine& engine, int slot, int index) noexcept;

    float read() const noexcept { return dyn::readoutOf (source, index); }

    // Once per frame; returns the value read.
    float step() noexcept
    {
        const float v = read();
        staleFrames = v == last ? std::min (staleFrames, 999) + 1 : 0;
        last = v;
        return v;
    }

    bool live() const noexcept { return source != nullptr && staleFrames < staleAfter; }
    // True on the one frame the feed stops being live: a picture drawn from it changes then too.
    bool wentStale() const noexcept { return source != nullptr && staleFrames == staleAfter; }
};

// A parameter's raw value read unsmoothed at every use, for switches and choices.
struct RawValue;

// One cycle per note of the division (an index into the tempo divisions) at the host tempo as
// dyn::tempoOf holds it.
float divisionHz (const RawValue& division, const TempoProvider* tempo) noexcept;

struct RawValue
{
    dyn::Value value = nullptr;
    float fallback = 0.0f;
    juce::Range<float> range { -std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };

    static RawValue of (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float fallback = 0.0f)
    {
        return { dyn::rawOf (tree, id), fallback, dyn::rangeOf (tree, id) };
    }

    float get() const noexcept { return dyn::saneOf (dyn::load (value, fallback), fallback, range.getStart(), range.getEnd()); }
    bool on() const noexcept { return get() > 0.5f; }
    int index() const noexcept { return dyn::wholeOf (get()); }
};
} // namespace tolvar::ui
