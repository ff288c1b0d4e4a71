/*
 * Checks how raw parameter values become effect types, and that types without an effect yield no
 * creator.
 */
#include "EffectFactory.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvar
{
TEST (EffectFactory, RawTypeValuesDropTheirFractionAndAreClamped)
{
    struct Row { float raw; int type; };
    // Fractions are cut, not rounded: 86.7 gives 86. NaN falls to 0, and anything above 87 stops
    // there.
    const Row rows[] = {
        { 0.0f, 0 }, { 0.99f, 0 }, { -3.0f, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
        { 1.0f, 1 }, { 12.9f, 12 }, { 86.7f, 86 }, { 87.0f, 87 }, { 90.0f, 87 },
        { std::numeric_limits<float>::infinity(), 87 },
    };
    for (const auto& row : rows)
        EXPECT_EQ (static_cast<int> (effectTypeFromRaw (row.raw)), row.type) << row.raw;
}

TEST (EffectFactory, EmptySlotAndOutOfTableTypesHaveNoClass)
{
    EXPECT_EQ (effectCreatorFor (pid::None), nullptr);
    // 88 is one past the highest type.
    EXPECT_EQ (effectCreatorFor (static_cast<pid::EffectType> (88)), nullptr);
    EXPECT_EQ (effectCreatorFor (static_cast<pid::EffectType> (-1)), nullptr);
}
} // namespace tolvar
