/*
 * Runs a known signal through RealFft's forward and inverse transforms at three sizes, checking
 * spectrum levels on the way and the recovered samples at the end. Forward leaves its result in
 * spectrum() and inverse rebuilds time() from it, so the spectrum is read but not altered in
 * between.
 */
#include "dsp/RealFft.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tolvar::dsp
{
namespace
{
TEST (RealFft, UnnormalisedForwardAndIdentityRoundTrip)
{
    for (const int size : { 512, 2048, 8192 })
    {
        SCOPED_TRACE (size);
        RealFft fft (size);
        std::vector<float> original (static_cast<size_t> (size));
        for (int i = 0; i < size; ++i)
            original[static_cast<size_t> (i)] = fft.time()[i] = 0.25f + std::cos (6.2831853f * 5.0f * static_cast<float> (i) / static_cast<float> (size));
        {
            test::RealtimeGuard guard;
            fft.forward();
            EXPECT_TRUE (guard.isClean()) << guard.describe();
        }
        // DC is the plain sum, and a cosine of amplitude 1 at bin 5 puts N/2 there.
        EXPECT_NEAR (fft.spectrum()[0].real(), 0.25 * size, 1.0e-3 * size);
        EXPECT_NEAR (fft.spectrum()[5].real(), 0.5 * size, 1.0e-3 * size);
        EXPECT_NEAR (std::abs (fft.spectrum()[7]), 0.0, 1.0e-3);
        {
            test::RealtimeGuard guard;
            fft.inverse();
            EXPECT_TRUE (guard.isClean()) << guard.describe();
        }
        // Getting the input back without dividing by size means that inverse carries the 1/N: at
        // 512, bin 5 reads 256, yet the cosine returns at amplitude 1.
        for (int i = 0; i < size; ++i)
            ASSERT_NEAR (fft.time()[i], original[static_cast<size_t> (i)], 1.0e-5f) << i;
    }
}
} // namespace
} // namespace tolvar::dsp
