/*
 * Checks the dry and wet factors that each mix law gives for a mix amount, and the constant power
 * of law 1.
 */
#include "dsp/MixLaw.h"

#include <gtest/gtest.h>

namespace tolvar::dsp
{
TEST (MixLaw, FactorsAtHalfAndAtTheEnds)
{
    struct Row { int law; float mix; float dry; float wet; };
    // Law 2 keeps one side at full level while the other fades: a mix of 0.25 gives dry 1 and wet
    // 0.5. The unknown law 9 acts as law 0, and mixes outside 0 to 1 are held at the ends.
    const Row rows[] = {
        { 0, 0.5f, 0.5f, 0.5f }, { 1, 0.5f, 0.70710678f, 0.70710678f }, { 2, 0.5f, 1.0f, 1.0f },
        { 2, 0.25f, 1.0f, 0.5f }, { 9, 0.25f, 0.75f, 0.25f },
        { 1, 0.0f, 1.0f, 0.0f }, { 1, -3.0f, 1.0f, 0.0f }, { 1, 1.0f, 0.0f, 1.0f }, { 2, 4.0f, 0.0f, 1.0f },
    };
    for (const auto& row : rows)
    {
        const auto f = mixLawFactors (row.law, row.mix);
        EXPECT_NEAR (f.dry, row.dry, 1.0e-6f) << row.law << " at " << row.mix;
        EXPECT_NEAR (f.wet, row.wet, 1.0e-6f) << row.law << " at " << row.mix;
    }
}

TEST (MixLaw, EqualPowerKeepsThePowerSum)
{
    for (float m = 0.05f; m < 1.0f; m += 0.1f)
    {
        const auto f = mixLawFactors (1, m);
        EXPECT_NEAR (f.dry * f.dry + f.wet * f.wet, 1.0f, 1.0e-6f) << m;
    }
}
} // namespace tolvar::dsp
