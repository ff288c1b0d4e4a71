/*
 * Turns a slot's published input level into onset records, and tempo plus transport state into a
 * beat position, for animated icons. listen chooses the level source; step then runs once a frame,
 * advancing the clock, judging whether the level is live and testing for an onset before the
 * smoothed level catches up.
 */
#include "ui/icons/TimeIcons.h"

#include "ui/icons/DynamicsIcons.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui::timefx
{
void Hits::listen (const ModulationEngine& engine, int slot) noexcept
{
    const auto* pair = dyn::levelsOf (engine, slot);
    level = pair != nullptr ? &(*pair)[0] : nullptr;
}

bool Hits::step (float dtSeconds) noexcept
{
    now += dtSeconds;
    if (level == nullptr)
        return false;

    float e = dyn::heldLevel (level->load (std::memory_order_relaxed));
    sameCount = e == lastRawDb ? sameCount + 1 : 0;
    lastRawDb = e;
    live = e > -60.0f && sameCount < 15;   // false for NaN too

    bool hit = false;
    if (live)
    {
        loudness = std::clamp ((e + 45.0f) / 45.0f, 0.0f, 1.0f);
        if (e > -45.0f && e - smoothedDb > 6.0f && now - lastHitTime > 0.06f)
        {
            // Strength spans 34 dB: -6 dBFS gives 34/34 = 1, -23 dBFS gives 0.5, and readings
            // below -31.5 dBFS stay at 0.25.
            hits[static_cast<size_t> (head)] = { now, std::clamp ((e + 40.0f) / 34.0f, 0.25f, 1.0f) };
            head = (head + 1) % size;
            lastHitTime = now;
            hit = true;
        }
    }
    else
    {
        loudness = 0.0f;
        e = -120.0f;
    }
    // The fast 20 ms rise soon closes the 6 dB gap on a held sound, so it stops triggering; the
    // slow 300 ms fall keeps ripple in a decay from looking like an onset.
    const float t = e > smoothedDb ? 0.02f : 0.3f;
    smoothedDb += (1.0f - std::exp (-dtSeconds / t)) * (e - smoothedDb);
    return hit;
}

double noteSeconds (float beats, const TempoProvider* tempo) noexcept
{
    return static_cast<double> (beats) * 60.0 / tempoOf (tempo);
}

void advanceBeats (double& beats, const TempoProvider* tempo, bool inputLive, float dtSeconds) noexcept
{
    // A position that is no number or past a billion beats is no position: the beats run on as
    // without one, as their pictures turn them into floats.
    const double ppq = tempo != nullptr ? tempo->ppq.load (std::memory_order_relaxed) : 0.0;
    if (tempo != nullptr && tempo->playing.load (std::memory_order_relaxed)
        && tempo->positionValid.load (std::memory_order_relaxed) && std::abs (ppq) < 1.0e9)
        beats = ppq;
    else if (inputLive)
        beats += static_cast<double> (dtSeconds) * tempoOf (tempo) / 60.0;
}
} // namespace tolvar::ui::timefx
