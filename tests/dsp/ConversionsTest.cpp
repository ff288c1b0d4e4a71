#include "dsp/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
TEST (Conversions, TruncatedChoicesDropTheFractionAndStayInTheList)
{
    const std::pair<float, int> cases[] = {
        { 0.0f, 0 }, { 0.99f, 0 }, { 1.0f, 1 }, { 1.7f, 1 }, { 2.9f, 2 }, { 3.0f, 3 },
        { 3.5f, 3 }, { 250.0f, 3 }, { -0.5f, 0 }, { -7.0f, 0 }, { std::nanf (""), 0 }, { INFINITY, 3 },
    };
    for (auto [value, index] : cases)
        EXPECT_EQ (truncatedChoiceIndex (value, 4), index) << value;
}
} // namespace
} // namespace tolvar::dsp
