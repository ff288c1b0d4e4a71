#pragma once

#include "ModulationEngine.h"
#include "ParameterIds.h"

namespace tolvar
{
// The four readouts of the slot a prefix names, or null for a prefix that names no slot.
inline float* readoutsFor (ModulationEngine& modulation, const juce::String& prefix)
{
    const int slot = pid::slotOfParameter (prefix);
    return slot >= 0 && slot < ModulationEngine::numSlots ? modulation.readouts[static_cast<size_t> (slot)].data()
                                                          : nullptr;
}

// A bound value, or the fallback for a name that no record carries.
inline float valueOr (const std::atomic<float>* value, float fallback) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}
} // namespace tolvar
