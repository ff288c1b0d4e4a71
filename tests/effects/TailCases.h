#pragma once

#include "support/EffectSweep.h"

#include <map>
#include <vector>

namespace tolvar::test
{
// One setting of an effect type (the values by suffix, the rest at their defaults) and the tail it
// must report at 48 kHz.
struct TailCase
{
    std::map<juce::String, float> values;
    double tail;
};

inline void expectTails (pid::EffectType type, TypeRig::Adder adder, const std::vector<TailCase>& cases,
                         double relativeTolerance = 1e-6)
{
    for (const auto& c : cases)
    {
        auto made = makeSlotEffect (type, adder, 0, c.values);
        EXPECT_NEAR (made.effect->tailSeconds() / c.tail, 1.0, relativeTolerance) << c.tail;
    }
}
} // namespace tolvar::test
