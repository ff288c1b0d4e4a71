#include "dsp/Phasor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
// Over a block of a thousand steps, from phases and steps across the circle (a step near pi too).
TEST (Phasor, StaysWithLibmOverABlock)
{
    for (const double start : { 0.0, 1.0, 3.1, 6.2 })
        for (const double step : { 1.0e-5, 0.0144, 0.9, 3.1 })
        {
            Phasor phasor;
            phasor.start (start, step);
            for (int i = 1; i <= 1000; ++i)
            {
                phasor.advance();
                const double phase = start + step * i;
                ASSERT_NEAR (phasor.sine(), std::sin (phase), 1.0e-12) << start << " " << step << " " << i;
                ASSERT_NEAR (phasor.cosine(), std::cos (phase), 1.0e-12) << start << " " << step << " " << i;
                ASSERT_NEAR (phasor.sineWithOffset (std::sin (2.0), std::cos (2.0)), std::sin (phase + 2.0), 1.0e-12);
                ASSERT_NEAR (phasor.cosineWithOffset (std::sin (-0.7), std::cos (-0.7)), std::cos (phase - 0.7), 1.0e-12);
            }
        }
}
} // namespace
} // namespace tolvar::dsp
