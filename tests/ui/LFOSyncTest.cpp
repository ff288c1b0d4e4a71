/*
 * Checks the conversions between an LFO's free rate in Hz and its tempo division, first as plain
 * functions and then through the parameters of a plugin tree. Two tables pin the arithmetic, with
 * indices from 0 for "1/32" to 13 for "1/1". The last test runs carryRateAcrossSync in both
 * directions, with one listener on both parameters.
 */
#include "support/ModulationTrees.h"
#include "ui/LFOSync.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvar::ui
{
namespace
{
TEST (LFOSync, NearestDivisionOnALogScaleWithTempoAndRateFloors)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double bpm, rate; int division; };
    // A quarter note lasts 60 / bpm seconds, so "1/4" at 120 is 2 Hz, and a tempo of 5, raised to
    // 20, gives 20 / 60 = 1/3 Hz. A logarithm needs a positive rate, hence the rows at 0 and -4.
    const Case cases[] = {
        { 120.0, 2.0, 8 },              // "1/4", exactly 2 cycles a second
        { 120.0, 3.0, 7 },              // "1/4T"
        { 120.0, 16.0, 0 },             // "1/32"
        { 120.0, 0.5, 13 },             // "1/1"
        { 5.0, 1.0 / 3.0, 8 },          // the tempo counts as 20
        { -1.0, 1.0 / 3.0, 8 },
        { 120.0, 0.0, 13 },             // the rate floor picks the longest division
        { 120.0, -4.0, 13 },
        { 120.0, nan, 8 },
        { 120.0, inf, 8 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (divisionNearestRate (c.rate, c.bpm), c.division) << c.bpm << " bpm, " << c.rate << " Hz";
}

TEST (LFOSync, DivisionBackToRate)
{
    struct Case { float division; double bpm, rate; };
    const Case cases[] = {
        { 5.0f, 120.0, 4.0 },          // "1/8"
        { 0.0f, 300.0, 40.0 },         // above the rate's range: the writer clamps
        { 8.0f, 10.0, 1.0 / 3.0 },     // the tempo counts as 20
        { 8.7f, 120.0, 2.0 },          // the fraction is dropped
        { 99.0f, 120.0, 0.5 },         // the index is clamped
        { -3.0f, 120.0, 16.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (rateOfDivision (c.division, c.bpm), c.rate, 1.0e-9) << c.division << " at " << c.bpm;
}

TEST (LFOSync, SwitchingWritesTheOtherParameterAsOneGestureClampedToItsRange)
{
    test::ModulationTrees trees;
    auto& tree = *trees.hostTree;
    auto* rate = tree.getParameter ("lfo0.rate");
    auto* division = tree.getParameter ("lfo0.division");
    ASSERT_NE (rate, nullptr);
    ASSERT_NE (division, nullptr);

    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
        int changes = 0, begun = 0, ended = 0;
    } gestures;
    rate->addListener (&gestures);
    division->addListener (&gestures);

    rate->setValueNotifyingHost (rate->convertTo0to1 (3.0f));
    // Setting up the rate has already notified the listener, so the counts restart here. A gesture
    // on either parameter would now be counted, and exactly one is allowed.
    gestures = {};
    carryRateAcrossSync (true, rate, division, 120.0);
    EXPECT_EQ (division->convertFrom0to1 (division->getValue()), 7.0f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);

    // Division 0 at 300 bpm is 8 * 300 / 60 = 40 Hz, which the rate parameter stores as 20.
    division->setValueNotifyingHost (division->convertTo0to1 (0.0f));
    carryRateAcrossSync (false, rate, division, 300.0);
    EXPECT_FLOAT_EQ (rate->convertFrom0to1 (rate->getValue()), 20.0f);

    const float before = rate->getValue();
    carryRateAcrossSync (false, rate, nullptr, 120.0);
    carryRateAcrossSync (true, nullptr, division, 120.0);
    EXPECT_EQ (rate->getValue(), before);

    // The parameters outlive this local listener, as trees is declared first, so it must be
    // detached before it is destroyed.
    rate->removeListener (&gestures);
    division->removeListener (&gestures);
}
} // namespace
} // namespace tolvar::ui
