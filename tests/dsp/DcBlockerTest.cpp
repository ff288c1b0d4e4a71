/*
 * Feeds a DcBlocker a constant, which has to die away, and then, once cleared, a 1 kHz sine, which
 * has to keep its level.
 */
#include "dsp/DcBlocker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
TEST (DcBlocker, RemovesAStepAndPassesTheAudioBand)
{
    DcBlocker blocker;
    blocker.prepare (48000.0);
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = blocker.process (1.0f);
    EXPECT_LT (std::abs (y), 1.0e-6f);   // one second is 30 time constants

    blocker.clear();
    float peak = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        y = blocker.process (std::sin (2.0f * 3.14159265f * 1000.0f * static_cast<float> (i) / 48000.0f));
        // Leaves out the first half second, where the start of the sine still settles.
        if (i > 24000)
            peak = std::fmax (peak, std::abs (y));
    }
    EXPECT_NEAR (peak, 1.0f, 1.0e-3f);
}
} // namespace
} // namespace tolvar::dsp
