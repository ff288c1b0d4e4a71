#include "effects/Delay.h"

#include "support/AllocationCounter.h"
#include "support/ParameterLayoutFixture.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (DelayDivisions, RowsStandInTheirStoredOrder)
{
    const std::pair<const char*, float> rows[] = {
        { "1/32", 0.125f }, { "1/16T", 0.16666667f }, { "1/16", 0.25f }, { "1/16D", 0.375f },
        { "1/8T", 0.33333334f }, { "1/8", 0.5f }, { "1/8D", 0.75f }, { "1/4T", 0.6666667f },
        { "1/4", 1.0f }, { "1/4D", 1.5f }, { "1/2T", 1.3333334f }, { "1/2", 2.0f },
        { "1/2D", 3.0f }, { "1/1", 4.0f },
    };
    ASSERT_EQ (Delay::divisions.size(), std::size (rows));
    for (size_t i = 0; i < Delay::divisions.size(); ++i)
    {
        EXPECT_STREQ (Delay::divisions[i].name, rows[i].first) << i;
        EXPECT_EQ (Delay::divisions[i].beats, rows[i].second) << i;
    }
}

TEST (DelayDivisions, ByLengthIsASelfInverseSortByBeats)
{
    const auto& order = Delay::divisionsByLength;
    for (size_t place = 0; place < order.size(); ++place)
    {
        const auto division = static_cast<size_t> (order[place]);
        ASSERT_LT (division, Delay::divisions.size());
        EXPECT_EQ (static_cast<size_t> (order[division]), place);
        if (place > 0)
        {
            EXPECT_LT (Delay::divisions[static_cast<size_t> (order[place - 1])].beats, Delay::divisions[division].beats);
        }
    }
}

TEST (DelayDivisions, KnobZonesMapToDivisions)
{
    const std::pair<float, int> cases[] = {
        { 1.0f, 0 },     { 0.0f, 0 },     { -50.0f, 0 },   { std::nanf (""), 0 },
        { 2000.0f, 13 }, { 2500.0f, 13 }, { INFINITY, 13 },
        { 350.0f, 7 },   // the default time: 13 p = 6.47, length place 6
        { 70.93f, 4 },   // 13 p = 3.4, length place 3
    };
    for (const auto& [value, division] : cases)
        EXPECT_EQ (Delay::divisionAt (value), division) << value;
}

TEST (DelayDivisions, TimeForDivisionSitsInsideItsZone)
{
    for (int division = 0; division < 14; ++division)
        EXPECT_EQ (Delay::divisionAt (Delay::timeForDivision (division)), division) << division;

    // Length place p of 13 gives 1 + 1999 (p / 13)^2.5; an unknown index gives mid-travel.
    const std::pair<int, float> cases[] = {
        { 0, 1.0f }, { 13, 2000.0f }, { 8, 594.85f }, { 3, 1.0f + 1999.0f * std::pow (4.0f / 13.0f, 2.5f) },
        { 4, 1.0f + 1999.0f * std::pow (3.0f / 13.0f, 2.5f) }, { -1, 354.377f }, { 14, 354.377f },
    };
    for (const auto& [division, time] : cases)
        EXPECT_NEAR (Delay::timeForDivision (division), time, 0.01f) << division;
}

TEST (DelayDivisions, SecondsFollowTheTempoFlooredAtTwenty)
{
    struct Case
    {
        int division;
        double tempo;
        double seconds;
    };
    const Case cases[] = {
        { 8, 120.0, 0.5 },   { 8, 0.0, 3.0 },    { 8, 10.0, 3.0 },         { 8, -5.0, 3.0 },
        { 13, 60.0, 4.0 },   { 0, 300.0, 0.025 }, { 7, 120.0, 1.0 / 3.0 }, { 6, 120.0, 0.375 },
        { -3, 120.0, 0.0625 }, { 99, 120.0, 2.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Delay::secondsForDivision (c.division, c.tempo), c.seconds, 1e-7) << c.division << " at " << c.tempo;
}

TEST (DelayDivisions, LookupsDoNotAllocate)
{
    // The first calls set up the lookups' ranges; later ones are what the audio thread makes.
    const int first = Delay::divisionAt (350.0f);
    const float time = Delay::timeForDivision (8);

    test::AllocationCounter allocations;
    EXPECT_EQ (Delay::divisionAt (350.0f), first);
    EXPECT_EQ (Delay::timeForDivision (8), time);
    float sum = 0.0f;
    for (int i = -2; i < 16; ++i)
        sum += static_cast<float> (Delay::divisionAt (static_cast<float> (i * 150)) + Delay::timeForDivision (i)
                                   + Delay::secondsForDivision (i, 120.0));
    EXPECT_GT (sum, 0.0f);
    EXPECT_EQ (allocations.count(), 0u);
}

TEST (DelayParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (0, pid::Delay);
    expectParameters ([&] (auto& layout) { Delay::addParameters (layout, prefix); }, prefix, {
        floatRow ("time", "Delay Time", 1.0f, 2000.0f, 0.01f, 0.4f, 350.0f).withText (350.0f, "350.00"),
        switchRow ("sync", "Delay Sync", false),
        floatRow ("feedback", "Delay Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.35f).withText (0.35f, "0.350"),
        floatRow ("lowpass", "Delay LPF", 200.0f, 20000.0f, 0.01f, 0.3f, 8000.0f).withText (8000.0f, "8000.00"),
        floatRow ("tone", "Delay Tone", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        switchRow ("toneOn", "Delay Tone On", false),
        choiceRow ("mode", "Delay Stereo Mode", "Ping-pong|Stereo|Wide|3/4|2/3|1/2|1/3|1/4", 1),
        switchRow ("enabled", "Delay On", true),
    });
}
} // namespace
} // namespace tolvar
