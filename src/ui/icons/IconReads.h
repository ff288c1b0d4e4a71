#pragma once

#include "ModulationEngine.h"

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

// The slot's readouts; null for a slot outside 0 to 8, which has none.
inline const SlotReadouts* readoutsOf (const ModulationEngine& engine, int slot) noexcept
{
    return static_cast<unsigned> (slot) < static_cast<unsigned> (ModulationEngine::numSlots) ? &engine.readouts (slot) : nullptr;
}

inline float readout (const SlotReadouts* readouts, int index) noexcept
{
    return readouts != nullptr ? readouts->get (index) : 0.0f;
}

// Moves a quantity toward its target by c, or onto it when within snap; true when it differed.
inline bool approach (float& quantity, float target, float c, float snap) noexcept
{
    const bool differed = quantity != target;
    if (std::abs (target - quantity) <= snap)
        quantity = target;
    else
        quantity += (target - quantity) * c;
    return differed;
}

// The accent's lighter companion, for second voices and faded parts.
inline juce::Colour pale (juce::Colour accent) noexcept
{
    return accent.interpolatedWith (juce::Colours::white, 0.4f);
}

// Rounds half away from zero, as choice values are read.
inline int rounded (float v) noexcept
{
    return (int) std::lround (v);
}
} // namespace tolvar::ui::dyn
