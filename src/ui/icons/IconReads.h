#pragma once

#include "ModulationEngine.h"
#include "ui/icons/DynamicsIcons.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cmath>

namespace tolvar::ui::dyn
{
// What the icons read besides their knobs: raw tree values, engine display values and the slot's
// readouts, each resolved once at construction and read with one relaxed load per frame.
using Value = const std::atomic<float>*;

inline Value rawValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return tree.getRawParameterValue (id);
}

inline Value displayValue (const ModulationEngine& engine, const juce::String& id)
{
    const auto* record = engine.findRecord (id);
    return record != nullptr ? &record->display : nullptr;
}

inline float read (Value value, float fallback) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

inline float readout (const SlotReadouts* readouts, int index) noexcept
{
    return readouts != nullptr ? readouts->get (index) : 0.0f;
}

// Rounds half away from zero, as choice values are read.
inline int rounded (float v) noexcept
{
    return (int) std::lround (v);
}
} // namespace tolvar::ui::dyn
