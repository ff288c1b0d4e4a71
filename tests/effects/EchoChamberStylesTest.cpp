/*
 * Checks the style table against the effect's parameter list, which it meets by position: entry i
 * of the name list belongs to value i of a style. The two helpers look up a parameter's default
 * and a style's value by suffix, so the tests don't depend on that order.
 */
#include "effects/EchoChamber.h"
#include "effects/EchoChamberStyles.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
float defaultOf (const juce::String& suffix)
{
    // A missing suffix is recorded as a failure and the search returns 0, since the fatal gtest
    // assertions can't be used in a function that returns a value.
    for (const auto& d : EchoChamberEffect::parameters().declarations())
        if (d.suffix == suffix)
            return d.defaultValue;
    ADD_FAILURE() << "no parameter " << suffix;
    return 0.0f;
}

float written (int style, const juce::String& suffix)
{
    const int i = EchoChamberEffect::styleParameterNames().indexOf (suffix);
    EXPECT_GE (i, 0) << suffix;
    return echochamber::styleParameterValue (echochamber::styleAt (style), i);
}

TEST (EchoChamberStyles, TheFirstStyleWritesExactlyTheParameterDefaults)
{
    const auto& names = EchoChamberEffect::styleParameterNames();
    // Must hold before the loop, which uses the names' indices to read the style's values.
    ASSERT_EQ (names.size(), echochamber::styleParameterCount);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (echochamber::styleParameterValue (echochamber::styles[0], i), defaultOf (names[i])) << names[i];
}

TEST (EchoChamberStyles, AmRadioWritesItsVoicingAndKeepsItsOwnFilters)
{
    // Choice parameters are written as their index: 7 is Custom and 2 is Sine.
    EXPECT_EQ (written (20, "satType"), 7.0f);
    EXPECT_EQ (written (20, "wobShape"), 2.0f);
    EXPECT_EQ (written (20, "bandTrim"), 8.6f);
    EXPECT_EQ (written (20, "hcFreq"), 1831.1f);
    EXPECT_EQ (written (20, "mkRate"), 0.73f);
    const auto& row = echochamber::styles[20];
    EXPECT_STREQ (row.name, "AM Radio");
    ASSERT_EQ (row.filterCount, 4);
    EXPECT_EQ (row.filters[3].type, 2);
    EXPECT_EQ (row.filters[3].freq, 75.7f);
    EXPECT_EQ (row.filters[3].gainDb, 18.0f);
}

TEST (EchoChamberStyles, IndicesOutsideTheTableUseItsEnds)
{
    // 40 lands on the last entry, 31, and -3 on entry 0.
    EXPECT_STREQ (echochamber::styleAt (40).name, "Blank");
    EXPECT_STREQ (echochamber::styleAt (-3).name, "Master Tape");
}

TEST (EchoChamberStyles, UnusedFilterSlotsHoldAFlatLowPass)
{
    // A style that uses all four slots skips the inner loop.
    for (const auto& style : echochamber::styles)
        for (int i = style.filterCount; i < 4; ++i)
        {
            const auto& f = style.filters[static_cast<size_t> (i)];
            EXPECT_EQ (f.type, 0) << style.name;
            EXPECT_EQ (f.freq, 20000.0f) << style.name;
        }
}
} // namespace
} // namespace tolvar
