#pragma once

#include "ui/icons/DynamicsIcons.h"

#include "ModulationEngine.h"

#include <array>
#include <atomic>

namespace tolvar::ui::timefx
{
// The onset detector of the time-based icons. It watches one slot's input peak (published once
// per processed block), keeps its own clock and remembers the last 16 onsets. A level that repeats
// bit for bit on 15 steps means the audio side stopped publishing, which counts as silence.
struct Hits
{
    struct Hit
    {
        float time = -100.0f;   // on the detector's clock, seconds
        float strength = 0.0f;  // 0.25 to 1
    };
    static constexpr int size = 16;

    const std::atomic<float>* level = nullptr;   // dBFS; null for a slot index of 9 or more
    std::array<Hit, size> hits {};
    int head = 0;                                // the next record to write
    float now = 0.0f;
    float smoothedDb = -120.0f;
    float lastRawDb = 1.0f;
    int sameCount = 0;
    float lastHitTime = -100.0f;
    float loudness = 0.0f;                       // 0 to 1, 0 while not live
    bool live = false;

    // Points the detector at the slot's input peak (nothing for a slot index of 9 or more).
    void listen (const ModulationEngine& engine, int slot) noexcept;

    // One frame; true when an onset was recorded.
    bool step (float dtSeconds) noexcept;

    const Hit& newest() const noexcept { return hits[static_cast<size_t> ((head + size - 1) % size)]; }
    float sinceNewest() const noexcept { return now - newest().time; }
};

using dyn::tempoOf;

// The length in seconds of a note value of the given beats at the tempo above.
double noteSeconds (float beats, const TempoProvider* tempo) noexcept;

// The icons' beat clock: the host position while it plays with a valid position; otherwise it runs
// at the tempo while the input sounds and stands still in silence.
void advanceBeats (double& beats, const TempoProvider* tempo, bool inputLive, float dtSeconds) noexcept;
} // namespace tolvar::ui::timefx
