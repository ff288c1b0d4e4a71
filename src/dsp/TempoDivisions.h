#pragma once

#include <array>
#include <cmath>

namespace tolvar::dsp
{
struct TempoDivision
{
    const char* name;
    float beats; // quarter notes
};

// The tempo divisions every tempo-synced part of the system indexes: each note value straight,
// triplet and dotted, so not sorted by length. The indices are stored in presets and sessions: the
// rows never move.
inline constexpr std::array<TempoDivision, 14> tempoDivisions { {
    { "1/32", 0.125f },
    { "1/16T", 1.0f / 6.0f },
    { "1/16", 0.25f },
    { "1/16D", 0.375f },
    { "1/8T", 1.0f / 3.0f },
    { "1/8", 0.5f },
    { "1/8D", 0.75f },
    { "1/4T", 2.0f / 3.0f },
    { "1/4", 1.0f },
    { "1/4D", 1.5f },
    { "1/2T", 4.0f / 3.0f },
    { "1/2", 2.0f },
    { "1/2D", 3.0f },
    { "1/1", 4.0f },
} };

inline constexpr int lastTempoDivision = static_cast<int> (tempoDivisions.size()) - 1;

// The division indices from shortest to longest. It only swaps neighbours, so it is its own
// inverse: entry d is also the place of division d in the length order.
inline constexpr std::array<int, 14> tempoDivisionsByLength { { 0, 1, 2, 4, 3, 5, 7, 6, 8, 10, 9, 11, 12, 13 } };

// The one lookup of a division: the index clamped to the table.
inline const TempoDivision& tempoDivision (int index) noexcept
{
    return tempoDivisions[static_cast<size_t> (index < 0 ? 0 : (index > lastTempoDivision ? lastTempoDivision : index))];
}

// A division index arriving as a float choice value: the fraction dropped, NaN as the first row.
inline const TempoDivision& tempoDivisionOfChoice (float value) noexcept
{
    if (! (value >= 1.0f))
        return tempoDivisions[0];
    return tempoDivision (value >= static_cast<float> (lastTempoDivision) ? lastTempoDivision : static_cast<int> (value));
}

// The length of a division in seconds, the tempo floored at 20 beats per minute (a host that reports
// no tempo still gives a finite time).
inline double tempoDivisionSeconds (int index, double beatsPerMinute) noexcept
{
    return static_cast<double> (tempoDivision (index).beats) * 60.0 / (beatsPerMinute >= 20.0 ? beatsPerMinute : 20.0);
}
} // namespace tolvar::dsp
