#pragma once

#include "ModulationEngine.h"

#include <atomic>

namespace tolvar
{
// A bound parameter value, or the fallback when no record carries the parameter.
inline float readOr (const std::atomic<float>* value, float fallback) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

// A record's left/right pair, which stereo modulation sets apart: channel 0 reads the left value,
// channel 1 the right one. Without a record both read the fallback.
class StereoValue
{
public:
    StereoValue (ModulationEngine& modulation, const juce::String& identifier, float fallbackValue)
        : record (modulation.bindStereoPair (identifier)), fallback (fallbackValue)
    {
    }

    float channel (int c) const noexcept
    {
        if (record == nullptr)
            return fallback;
        return c == 0 ? record->left : record->right;
    }

private:
    const ModulationEngine::Slot* record;
    float fallback;
};
} // namespace tolvar
