#pragma once

#include "Generator.h"

#include <cmath>
#include <vector>

namespace tolvar::factory
{
// What the tool hears of a preset on the level loop (the drum loop and chord peaking at -3 dBFS), a
// held pad as loud and a run through every key at another tempo, as the library test hears it
// (tests/support/PresetLevels.h).
struct Heard
{
    double levelDb = 0.0;   // K-weighted loudness on the loop, once built up, over the dry loop's
    double peakDb = 0.0;    // dBFS, the highest of the three signals'
    bool sounding = true;   // finite, and not silent on the loop or the pad
};

// Plays every state with `jobs` processors at a time: they load on this (the message) thread while
// as many others play on worker threads.
// `turn` shifts which player plays which state.
std::vector<Heard> hear (const std::vector<juce::ValueTree>& states, int jobs, int turn = 0);

// Every preset's loudness on the level loop is matched to the dry loop's by its output gain, aiming
// within this much of it so that later changes to the effects keep it inside what the library test
// allows; its peak aims below -1.5 dBFS where -1 dBFS is allowed.
constexpr double levelAimDb = 1.5, levelLimitDb = 3.0, peakAimDb = -1.5, peakLimitDb = -1.0;

inline bool withinAim (const Heard& h) { return h.sounding && std::abs (h.levelDb) <= levelAimDb && h.peakDb <= peakAimDb; }
inline bool withinLimits (const Heard& h) { return h.sounding && std::abs (h.levelDb) <= levelLimitDb && h.peakDb <= peakLimitDb; }

// Sets every preset's output gain so that it meets the aim. A preset whose peaks stand so far above
// its loudness that the gain cannot reach the aim without them passing it gets a limiter at the end
// of its chain (or drives the limiter it ends with) up to the aim. Returns what was heard of the
// presets as drawn; `matched` gets what is heard of them now.
std::vector<Heard> matchLevels (std::vector<GeneratedPreset>& presets, const Generator& generator,
                                const ParameterTable& table, int jobs, std::vector<Heard>& matched);
} // namespace tolvar::factory
