/*
 * Checks the filters that designMemory derives from a multiply factor and a sample rate, by
 * evaluating their responses directly instead of running audio through them. The corner search
 * multiplies the memory sections' magnitudes at the line rate, which is the sample rate divided by
 * the factor. It leans on those sections having unit gain at DC, which has a test of its own.
 */
#include "effects/TwinTapFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace tolvar::twintap
{
namespace
{
double magnitude (const dsp::BiquadCoefficients<float>& c, double hz, double rate)
{
    // Here z stands for one sample of delay, the inverse of the usual z, so the exponent is
    // negative and both polynomials nest in rising powers of it. The leading 1.0 below the line
    // takes the coefficients as already divided by a0.
    const auto z = std::polar (1.0, -2.0 * 3.14159265358979323846 * hz / rate);
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
    return std::abs ((b0 + (b1 + b2 * z) * z) / (1.0 + (a1 + a2 * z) * z));
}

double memoryMagnitude (const MemoryDesign& d, double hz, double lineRate)
{
    double m = 1.0;
    for (const auto& section : d.memory)
        m *= magnitude (section, hz, lineRate);
    return m;
}

// Where the memory lowpass falls 3 dB below its level at DC, searched in 1/96 octave steps.
double memoryCorner (int factor, double rate)
{
    const auto d = designMemory (factor, rate);
    // The level compared is absolute, so it means a fall from DC only because the gain there is
    // one. The result is the first step past -3 dB, less than 1 percent above the true crossing.
    double hz = 50.0;
    while (20.0 * std::log10 (memoryMagnitude (d, hz, rate / factor)) > -3.0)
        hz *= std::pow (2.0, 1.0 / 96.0);
    return hz;
}

TEST (TwinTapFilters, TheMemoryCornerHalvesWithEveryMultiplyStep)
{
    for (const int factor : { 2, 4, 8 })
        EXPECT_NEAR (memoryCorner (factor, 48000.0) / memoryCorner (factor / 2, 48000.0), 0.5, 0.5 * 0.15) << factor;
    EXPECT_NEAR (memoryCorner (1, 48000.0), 13080.0, 150.0);
}

// Every memory section, shelf and emphasis filter has unit gain at DC, so DC passes the write chain.
TEST (TwinTapFilters, WriteChainFiltersPassDcUnchanged)
{
    for (const int factor : { 1, 2, 4, 8 })
    {
        // At 0 Hz the delay term is 1 whatever the rate, so the sections can be checked at 48000
        // even though they run at the line rate.
        const auto d = designMemory (factor, 48000.0);
        for (const auto& section : d.memory)
            EXPECT_NEAR (magnitude (section, 0.0, 48000.0), 1.0, 1.0e-5) << factor;
        for (const auto& c : { d.preEmphasis, d.deEmphasis, d.loopShelf, d.outputShelf })
            EXPECT_NEAR (c.magnitudeAt (0.0, 48000.0), 1.0, 1.0e-5) << factor;
        // The emphasis pair cancels at every frequency.
        for (const double hz : { 100.0, 3000.0, 0.4 * 48000.0 / factor })
            EXPECT_NEAR (d.preEmphasis.magnitudeAt (hz, 48000.0) * d.deEmphasis.magnitudeAt (hz, 48000.0), 1.0, 1.0e-4);
    }
}

TEST (TwinTapFilters, EachFlagFollowsItsCornerAgainstTheRate)
{
    // The 1x rows bracket two switching points: the top lowpass goes off between 48000 and 44100,
    // and the droop filter between 44100 and 32000.
    struct Case { int factor; double rate; bool droop, peaks, loopLowPass, top; };
    const Case cases[] = {
        { 1, 48000.0, true, false, true, true },
        { 1, 44100.0, true, false, true, false },
        { 1, 32000.0, false, false, true, false },
        { 2, 48000.0, true, true, true, true },
        { 8, 48000.0, true, true, true, true },
    };
    for (const auto& c : cases)
    {
        const auto d = designMemory (c.factor, c.rate);
        EXPECT_EQ (d.droopActive, c.droop) << c.factor << " at " << c.rate;
        EXPECT_EQ (d.peaksActive, c.peaks) << c.factor << " at " << c.rate;
        EXPECT_EQ (d.loopLowPassActive, c.loopLowPass) << c.factor << " at " << c.rate;
        EXPECT_EQ (d.topLowPassActive, c.top) << c.factor << " at " << c.rate;
        EXPECT_EQ (d.latency2 == 0.0f, c.factor == 1);
    }
}
} // namespace
} // namespace tolvar::twintap
