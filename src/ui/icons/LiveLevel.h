#pragma once

#include "ModulationEngine.h"

namespace tolvar::ui
{
// A slot's live input and output peaks as the drive icons follow them: smoothed while a signal
// plays, with an activity weight that fades in over 0.1 s and out over 0.3 s once the pair falls
// silent or stops changing (no audio reaches the slot).
struct LiveLevel
{
    const ModulationEngine::PeakMeters* levels = nullptr;   // null outside the chain
    float inDb = -120.0f;
    float outDb = -120.0f;
    float activity = 0.0f;
    float lastIn = 1.0f;
    float lastOut = 1.0f;
    int staleFrames = 0;

    static LiveLevel of (const ModulationEngine& engine, int slot) noexcept;

    // One frame; true when the smoothed levels or the activity moved.
    bool step (float dtSeconds, float cMod) noexcept;
};
} // namespace tolvar::ui
