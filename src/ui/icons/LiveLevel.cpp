/*
 * Follows one slot's peak pair frame by frame, easing the shown levels while the pair is live and
 * holding them while the activity fades out.
 */
#include "ui/icons/LiveLevel.h"

#include "ui/icons/IconLanes.h"

#include <algorithm>

namespace tolvar::ui
{
LiveLevel LiveLevel::of (const ModulationEngine& engine, int slot) noexcept
{
    LiveLevel live;
    if (slot >= 0 && slot < ModulationEngine::numSlots)
        live.levels = &engine.peakMeters (slot);
    return live;
}

bool LiveLevel::step (float dtSeconds, float cMod) noexcept
{
    if (levels == nullptr)
        return false;
    const float in = (*levels)[0].load (std::memory_order_relaxed);
    const float out = (*levels)[1].load (std::memory_order_relaxed);
    // The 15th identical pair in a row ends the live state; the count stops at 1000, so a long
    // silence can't overflow it.
    staleFrames = in == lastIn && out == lastOut ? std::min (staleFrames, 999) + 1 : 0;
    lastIn = in;
    lastOut = out;

    bool moved = false;
    const bool live = staleFrames < 15 && in > -60.0f;
    if (live)
    {
        moved = lanes::approach (inDb, in, cMod, 0.05f);
        // The call stands left of the ||, so the output is eased even when the input has already
        // moved.
        moved = lanes::approach (outDb, out, cMod, 0.05f) || moved;
    }
    const float before = activity;
    activity = live ? std::min (1.0f, activity + dtSeconds / 0.1f) : std::max (0.0f, activity - dtSeconds / 0.3f);
    return moved || activity != before;
}
} // namespace tolvar::ui
