#include "SlotReadouts.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvar
{
namespace
{
// Every block and frame counter of the effects goes through count(); the icons rely on its cycle.
TEST (SlotReadouts, CountsThroughThePeriodAndRestartsFromAnythingElse)
{
    struct Case
    {
        float start, period, expected;
    };
    const Case cases[] = {
        { 0.0f, 4096.0f, 1.0f },
        { 17.0f, 4096.0f, 18.0f },
        { 4094.0f, 4096.0f, 4095.0f },
        { 4095.0f, 4096.0f, 0.0f },
        { 65535.0f, 65536.0f, 0.0f },
        { 999999.0f, 1000000.0f, 0.0f },
        { -7.0f, 4096.0f, 0.0f },        // left by the slot's previous effect
        { 5000.0f, 4096.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 4096.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SlotReadouts readouts;
        readouts.set (2, c.start);
        readouts.count (2, c.period);
        EXPECT_EQ (readouts.get (2), c.expected) << c.start << " of " << c.period;
        EXPECT_EQ (readouts.get (1), 0.0f);
        EXPECT_EQ (readouts.get (3), 0.0f);
    }
}
} // namespace
} // namespace tolvar
