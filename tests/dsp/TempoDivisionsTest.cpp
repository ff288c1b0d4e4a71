/*
 * Checks the table of note lengths in beats: lookup by index, lookup by a float choice value,
 * conversion to seconds at a tempo, and the order that sorts the table by length. The lookups
 * accept out-of-range input, and the conversion clamps its index in the same way.
 */
#include "dsp/TempoDivisions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
TEST (TempoDivisions, LookupsClampTheIndexAndTruncateChoiceValues)
{
    const std::pair<int, float> indices[] = { { -5, 0.125f }, { 0, 0.125f }, { 8, 1.0f }, { 13, 4.0f }, { 99, 4.0f } };
    for (auto [index, beats] : indices)
        EXPECT_EQ (tempoDivision (index).beats, beats) << index;

    // Fractions are cut, not rounded: 8.9 reads entry 8. NaN and infinity have no int value, so
    // they must be dealt with before the conversion; NaN gives the first entry and infinity the
    // last.
    const std::pair<float, float> choices[] = { { 0.0f, 0.125f }, { 8.9f, 1.0f },       { 13.0f, 4.0f },
                                                { 1e9f, 4.0f },   { -2.0f, 0.125f },    { std::nanf (""), 0.125f },
                                                { 2.5f, 0.25f },  { INFINITY, 4.0f } };
    for (auto [value, beats] : choices)
        EXPECT_EQ (tempoDivisionOfChoice (value).beats, beats) << value;
}

TEST (TempoDivisions, SecondsFollowTheTempoFlooredAtTwentyBeatsPerMinute)
{
    // Seconds are beats x 60 / bpm with bpm raised to at least 20: entry 8 is one beat, so 120 bpm
    // gives 0.5 and 10 bpm gives 60 / 20 = 3. NaN counts as 20 as well.
    struct Row { int index; double bpm; double seconds; };
    const Row rows[] = {
        { 8, 120.0, 0.5 }, { 13, 60.0, 4.0 }, { 0, 240.0, 0.03125 }, { 8, 10.0, 3.0 }, { 8, 0.0, 3.0 },
        { 8, -50.0, 3.0 }, { 8, std::nan (""), 3.0 }, { 40, 120.0, 2.0 },
    };
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ (tempoDivisionSeconds (row.index, row.bpm), row.seconds) << row.index << " at " << row.bpm;
}

TEST (TempoDivisions, TheLengthOrderSortsTheTableAndIsItsOwnInverse)
{
    for (size_t place = 0; place < tempoDivisionsByLength.size(); ++place)
    {
        const auto division = static_cast<size_t> (tempoDivisionsByLength[place]);
        // One array therefore serves both ways, from place to table index and from table index to
        // place, and no index can appear twice.
        EXPECT_EQ (static_cast<size_t> (tempoDivisionsByLength[division]), place);
        if (place > 0)
        {
            // Strictly less, so two divisions of equal length would fail.
            EXPECT_LT (tempoDivisions[static_cast<size_t> (tempoDivisionsByLength[place - 1])].beats, tempoDivisions[division].beats);
        }
    }
}
} // namespace
} // namespace tolvar::dsp
