#pragma once

#include "ModulationEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <cmath>

// The plain bindings of the icons that smooth their values themselves: a pointer to the tree's raw
// value and one to the engine's modulated display value, each null when absent, and the stepping
// rule they share.
namespace tolvar::ui::lanes
{
using Value = const std::atomic<float>*;

inline Value rawOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return tree.getRawParameterValue (id);
}

inline Value modulatedOf (const ModulationEngine& engine, const juce::String& id)
{
    const auto* record = engine.findRecord (id);
    return record != nullptr ? &record->display : nullptr;
}

inline float read (Value value, float fallback) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

// The nearest whole number to v, for a switch carried as a number (0 for NaN).
inline int wholeOf (float v) noexcept
{
    return v == v ? static_cast<int> (std::lround (std::clamp (v, -1.0e6f, 1.0e6f))) : 0;
}

// Advances a cross-fade by one frame of a morph time; a time of 0 or less ends it at once.
inline float morphStep (float morph, float dtSeconds, float morphMs) noexcept
{
    return morphMs <= 0.0f ? 1.0f : std::min (1.0f, morph + 1000.0f * dtSeconds / morphMs);
}

// The raised-cosine weight of a cross-fade's progress.
inline float eased (float morph) noexcept
{
    return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * morph);
}
} // namespace tolvar::ui::lanes
