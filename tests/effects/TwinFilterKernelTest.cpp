/*
 * Checks the filter arithmetic beneath the twin filter, one function at a time and without an
 * effect around it. design turns FilterSettings into coefficients and a compensation gain, and
 * Cascade runs samples through them while keeping its own state. The frequency tests record an
 * impulse response and measure it with gainDbAt; the stability tests run the cascade sample by
 * sample and watch its state or output. The shapers and the compressor drive are called directly.
 */
#include "effects/TwinFilterKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace tolvar::twinfilter
{
namespace
{
constexpr double rate = 48000.0;

// Inverts hz = 19.75 * 1000^position, so 0 is 19.75 Hz, 1 is 19.75 kHz and 1000 Hz sits near
// 0.568.
float positionFor (float hz) { return std::log (hz / 19.75f) / std::log (1000.0f); }

// The cascade's impulse response, with the input small enough that the limiter never engages.
std::vector<float> impulseResponse (const FilterSettings& f, int style, int length)
{
    // style selects just the limiter's ceiling here; no drive is applied. The impulse of 0.001 is
    // scaled back by 1000, so the response reads as if the input had been 1.
    const auto d = design (f, 0.0f, 0.0f, rate);
    Cascade cascade;
    std::vector<float> h ((size_t) length);
    for (int i = 0; i < length; ++i)
        h[(size_t) i] = cascade.run (d.coeffs, f.stages, f.shape, resonanceCeiling (style), i == 0 ? 1.0e-3f : 0.0f) * 1.0e3f;
    return h;
}

double gainDbAt (const std::vector<float>& h, double hz)
{
    // Evaluates the Fourier sum at a single frequency, with turn rotating by one sample's phase
    // each step. At 0 Hz it is the plain sum of the response. The response must have died away
    // within the length of h, or the gain comes out wrong.
    std::complex<double> sum, turn (1.0, 0.0);
    const auto step = std::polar (1.0, -2.0 * 3.14159265358979323846 * hz / rate);
    for (float x : h)
    {
        sum += (double) x * turn;
        turn *= step;
    }
    return 20.0 * std::log10 (std::abs (sum));
}

TEST (TwinFilterKernel, ResonanceMapsOntoItsQRange)
{
    EXPECT_NEAR (resonanceToQ (0.0f), 0.72f, 1e-5f);
    EXPECT_NEAR (resonanceToQ (0.95f), 153.0f, 1e-3f);
    EXPECT_NEAR (resonanceToQ (1.0f), 9792.0f, 0.05f);
    EXPECT_NEAR (resonanceToQ (0.5f), 2.82f, 1e-5f);   // on a table entry
    // 0.525 lies halfway between the entries for 0.5 and 0.55, so the result is their geometric
    // mean, about 3.34.
    EXPECT_NEAR (resonanceToQ (0.525f), std::sqrt (2.82f * 3.96f), 1e-4f);   // geometric between entries
}

TEST (TwinFilterKernel, CascadePeaksLikeOneStageOfItsQ)
{
    for (int n = 2; n <= 4; ++n)
        for (float q : { 2.0f, 5.0f, 20.0f })
        {
            SCOPED_TRACE (std::to_string (n) + " stages, q " + std::to_string (q));
            const FilterSettings f { positionFor (1000.0f), q, 0, 0, 0, 0, n, lowPass };
            const auto h = impulseResponse (f, opAmp, 8192);
            double peak = -1000.0;
            // A resonant low-pass peaks somewhat below its cutoff, at about 935 Hz for q 2, so the
            // maximum is searched for in steps of 0.1 percent. Its height over the gain at 0 Hz is
            // the textbook value for one second-order stage, about 6.3 dB for q 2, whatever the
            // number of stages.
            for (double hz = 300.0; hz < 1500.0; hz *= 1.001)
                peak = std::max (peak, gainDbAt (h, hz));
            EXPECT_NEAR (peak - gainDbAt (h, 0.0), 20.0 * std::log10 (q / std::sqrt (1.0 - 1.0 / (4.0 * q * q))), 0.2);
            EXPECT_NEAR (gainDbAt (h, 1000.0), n * 20.0 * std::log10 (stageQ (q, n)), 0.02);
        }
}

TEST (TwinFilterKernel, WithoutResonanceTheCutoffSitsWhereTheStageQRulePutsIt)
{
    // One value for each stage count from 2 to 4, hence the index n - 2. Each stage loses a little
    // over 2.9 dB at the cutoff.
    const double expected[] { -5.80, -8.76, -11.73 };
    for (int n = 2; n <= 4; ++n)
    {
        const FilterSettings f { positionFor (1000.0f), resonanceToQ (0.0f), 0, 0, 0, 0, n, lowPass };
        EXPECT_NEAR (gainDbAt (impulseResponse (f, opAmp, 8192), 1000.0), expected[n - 2], 0.01) << n;
        EXPECT_NEAR (design (f, 0, 0, rate).compensation, std::pow (10.0f, -0.35f / 20.0f), 1e-6f);
    }
}

TEST (TwinFilterKernel, SelfOscillationStaysUnderTheStyleCeiling)
{
    double ringing[numStyles] {};
    for (int style : { pump, opAmp, clean })
    {
        const FilterSettings f { positionFor (1000.0f), resonanceToQ (1.0f), 0, 0, 0, 0, 4, lowPass };
        const auto d = design (f, 0, 0, rate);
        Cascade cascade;
        float largest = 0.0f;
        double energy = 0.0;
        for (int i = 0; i < 96000; ++i)
        {
            const float y = cascade.run (d.coeffs, f.stages, f.shape, resonanceCeiling (style), i == 0 ? 1.0e-4f : 0.0f);
            for (float s : cascade.s1)
                largest = std::max (largest, std::fabs (s));
            // The first second is left for the ringing to build up or settle. Energy is averaged
            // over the second one, so the mean divides by 48000.
            if (i >= 48000)
                energy += (double) y * y;
        }
        EXPECT_LE (largest, 1.3f * resonanceCeiling (style)) << style;
        ringing[style] = 10.0 * std::log10 (energy / 48000.0);
    }
    // Without this check, a cascade that simply died out would also satisfy the ceiling test.
    EXPECT_GT (ringing[clean], -60.0);   // it does ring
    EXPECT_LE (ringing[pump], ringing[opAmp] - 25.0);
}

TEST (TwinFilterKernel, CutoffsDrivenPastTheirLimitsStayStable)
{
    for (float position : { 0.0f, 1.0f })
        for (int shape : { lowPass, bandPass, highPass, bandReject })
        {
            FilterSettings f { position, resonanceToQ (0.9f), 10.0f, 0, 0, 0, 4, shape };
            Cascade cascade;
            Design d;
            float largest = 0.0f;
            uint32_t seed = 1;
            for (int i = 0; i < 48000; ++i)
            {
                // New coefficients arrive every 8 samples while the cascade keeps its state, as
                // the sine swings the modulation between -1 and 1.
                if ((i & 7) == 0)
                    d = design (f, std::sin ((float) i * 0.0005f), 0.0f, rate);
                // The unsigned product wraps modulo 2^32, which gives the same noise on each run;
                // dividing and subtracting maps it to about -0.5..0.5.
                seed = seed * 1664525u + 1013904223u;
                const float x = (float) seed / 4294967296.0f - 0.5f;
                largest = std::max (largest, std::fabs (cascade.run (d.coeffs, f.stages, f.shape, resonanceCeiling (clean), x)));
            }
            EXPECT_TRUE (std::isfinite (largest));
            EXPECT_LT (largest, 50.0f) << position << " " << shape;
        }
}

TEST (TwinFilterKernel, ShapersKeepSilenceSilentAndOpAmpClipsAtItsKnee)
{
    // The compressor styles are left out: their drive depends on a running state and is tested
    // through preDrive.
    for (int style = 0; style < numStyles; ++style)
        if (! isCompressorStyle (style))
        {
            EXPECT_EQ (shape (style, 0.0f), 0.0f) << style;
            EXPECT_EQ (postDrive (style, 0.0f), 0.0f) << style;
        }
    EXPECT_NEAR (shape (opAmp, 10.0f), 0.987f, 1e-3f);
    EXPECT_NEAR (shape (opAmp, -10.0f), -0.987f, 1e-3f);
    EXPECT_NEAR (shape (opAmp, 0.5f), 0.5f, 1e-3f);
    EXPECT_NEAR (shape (opAmp, 1.0e6f), 0.987f, 1e-3f);
}

TEST (TwinFilterKernel, BandRejectKeepsItsFixedCompensation)
{
    for (float r : { 0.0f, 0.5f, 1.0f })
    {
        const FilterSettings f { 0.5f, resonanceToQ (r), 0, 0, 0, 0, 2, bandReject };
        EXPECT_FLOAT_EQ (design (f, 0, 0, rate).compensation, 0.98287886f);
    }
}

TEST (TwinFilterKernel, CompressorReductionFollowsItsAttackAndLetsGoAtOnce)
{
    const DriveRates rates (fat, rate);
    DriveState state;
    float first = 0.0f;
    for (int i = 0; i < 4800; ++i)
    {
        preDrive (rates, state, 0.8f, 1.0f, false);
        if (i == 0)
            first = state.reductionDb;
    }
    EXPECT_LT (state.reductionDb, first - 1.0f);   // reduction builds over the attack
    // The reduction is negative decibels: -4.7 * log10 (17) is about -5.78. 4800 samples give the
    // attack 100 ms to get there.
    const float steady = -10.0f * 0.47f * std::log10 (1.0f + 16.0f);
    EXPECT_NEAR (state.reductionDb, steady, 0.05f);
    // Clearing the envelope by hand skips the detector's own decay, so the next call shows how the
    // reduction itself reacts.
    state.envelope = 0.0f;
    preDrive (rates, state, 0.0f, 1.0f, false);
    EXPECT_EQ (state.reductionDb, 0.0f);   // released at once when the detector drops
}
} // namespace
} // namespace tolvar::twinfilter
