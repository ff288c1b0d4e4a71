/*
 * Implements a heavy compressor and clipper: high-pass filtering and crush gain, a reduction
 * driven by a wide and a low band, saturation with a ceiling, and a darkness filter.
 * PummelCore::process carries up to two channels through this one sample at a time under one
 * shared gain. DarknessFilter turns a table of dB curves into a linear-phase FIR and keeps a
 * second set of taps for crossfading. prepare sizes the buffers and then calls reset, which
 * designs the first taps, so it must run before process. PummelEffect declares the knobs that fill
 * Settings.
 */
#include "effects/Pummel.h"

#include "dsp/Biquad.h"
#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    juce::String tenthsText (float v) { return juce::String (v * 10.0f, 1); }

    juce::String darknessText (float v)
    {
        const float hz = knobSweep (v, 20000.0f, 0.025f);
        return valueText::hertz (hz, 1, 1);
    }

    // Strictly above n, so 128 gives 256 and 129 also gives 256.
    int powerOfTwoAbove (int n) noexcept
    {
        int size = 1;
        while (size <= n)
            size *= 2;
        return size;
    }

    // The modified Bessel function I0 by its power series.
    double besselI0 (double x) noexcept
    {
        double sum = 0.0, term = 1.0;
        for (int k = 0; k < 30; ++k)
        {
            // Each term is (x / 2)^k / k!, built from the last one and squared into the sum. For x
            // = 6, the largest value used here, the squares run 1, 9, 20.25, 20.25 and then
            // shrink.
            if (k > 0)
                term *= (x / 2.0) / k;
            sum += term * term;
        }
        return sum;
    }

    // Soft knee at -19.8 dB, 17.7 dB wide, ratio 13.
    float gainComputer (float levelDb) noexcept
    {
        // Levels below -28.65 dB pass unchanged and those above -10.95 dB follow the ratio: 0 dB
        // comes out at -19.8 + 19.8 / 13 = -18.28 dB.
        const float x = levelDb + 19.8f;
        if (2.0f * x < -17.7f)
            return levelDb;
        if (2.0f * x > 17.7f)
            return -19.8f + x / 13.0f;
        // The quadratic meets both straight parts without a step: at -10.95 dB either formula
        // gives -19.12 dB. At -19.8 dB it takes off about 2.04 dB.
        const float over = x + 8.85f;
        return levelDb + (1.0f / 13.0f - 1.0f) * over * over / 35.4f;
    }

    float reductionOf (float envelope) noexcept
    {
        // The floor of 0.000001 is -120 dB and keeps log10 away from 0 in silence. Such a level
        // lies under the knee and gives a reduction of 0.
        const float levelDb = 20.0f * std::log10 (std::max (envelope, 0.000001f));
        return std::max (levelDb - gainComputer (levelDb), 0.0f);
    }

    // u / (1 + (u / 0.34)^8)^(1/8), written for large u so that the power cannot overflow.
    float ceilingClip (float u) noexcept
    {
        // Small u passes almost unchanged and the output never goes beyond 0.34 either way; u =
        // 0.34 gives 0.34 / 2^(1/8), about 0.312.
        const float r = u / 0.34f;
        const float r2 = r * r;
        if (r2 > 1.0f)
        {
            const float inverse = 1.0f / (r2 * r2);
            return std::copysign (0.34f, u) / std::pow (1.0f + inverse * inverse, 0.125f);
        }
        const float r4 = r2 * r2;
        return u / std::pow (1.0f + r4 * r4, 0.125f);
    }

    float smoothing (double seconds, double sampleRate) noexcept
    {
        return static_cast<float> (dsp::onePole::step (seconds, sampleRate));
    }

    // Above this reduction in dB the compressor counts as latched: raiseReduction stores the
    // polarity on crossing it, the level follower stops falling, and the held reduction, not only
    // the present target, sets the gain.
    constexpr float latchLevel = 39.9f;
} // namespace

namespace pummel
{
// clang-format off
const std::array<std::array<float, 64>, 21> darkDb { {
    { { 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.32f, 0.28f, 0.24f, 0.20f, 0.19f, 0.18f, 0.17f, 0.15f, 0.17f, 0.17f, 0.15f, 0.14f, 0.15f, 0.14f, 0.12f, 0.13f, 0.13f, 0.14f, 0.14f, 0.13f, 0.15f, 0.14f, 0.12f, 0.13f, 0.14f, 0.13f, 0.12f, 0.14f, 0.14f, 0.12f, 0.12f, 0.12f, 0.11f, 0.09f, 0.08f, 0.06f, 0.02f, -0.02f, -0.07f, -0.14f, -0.21f, -0.29f, -0.37f, -0.48f, -0.63f, -0.84f, -1.08f, -1.33f, -1.62f, -2.04f, -2.27f, -2.30f, -2.55f } },
    { { 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.32f, 0.28f, 0.24f, 0.20f, 0.19f, 0.18f, 0.17f, 0.15f, 0.17f, 0.17f, 0.15f, 0.14f, 0.15f, 0.14f, 0.12f, 0.13f, 0.13f, 0.14f, 0.14f, 0.13f, 0.15f, 0.14f, 0.12f, 0.13f, 0.14f, 0.13f, 0.12f, 0.14f, 0.13f, 0.12f, 0.11f, 0.11f, 0.10f, 0.08f, 0.06f, 0.04f, 0.02f, -0.06f, -0.17f, -0.32f, -0.50f, -0.72f, -0.95f, -1.23f, -1.56f, -1.97f, -2.43f, -2.93f, -3.51f, -4.25f, -4.84f, -5.22f, -5.74f } },
    { { 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.32f, 0.28f, 0.24f, 0.20f, 0.19f, 0.18f, 0.17f, 0.15f, 0.17f, 0.17f, 0.15f, 0.14f, 0.15f, 0.14f, 0.12f, 0.13f, 0.13f, 0.14f, 0.14f, 0.13f, 0.15f, 0.14f, 0.12f, 0.13f, 0.14f, 0.13f, 0.12f, 0.13f, 0.13f, 0.11f, 0.10f, 0.09f, 0.08f, 0.06f, 0.04f, 0.03f, 0.02f, -0.09f, -0.26f, -0.49f, -0.78f, -1.13f, -1.52f, -1.99f, -2.51f, -3.15f, -3.86f, -4.63f, -5.53f, -6.59f, -7.52f, -8.19f, -8.93f } },
    { { 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.32f, 0.28f, 0.24f, 0.20f, 0.19f, 0.18f, 0.17f, 0.15f, 0.17f, 0.17f, 0.15f, 0.14f, 0.15f, 0.14f, 0.12f, 0.13f, 0.13f, 0.14f, 0.14f, 0.13f, 0.14f, 0.14f, 0.12f, 0.13f, 0.13f, 0.12f, 0.12f, 0.12f, 0.12f, 0.10f, 0.09f, 0.08f, 0.06f, 0.04f, 0.02f, 0.01f, 0.02f, -0.12f, -0.34f, -0.65f, -1.05f, -1.53f, -2.09f, -2.74f, -3.46f, -4.33f, -5.30f, -6.35f, -7.55f, -8.94f, -10.20f, -11.16f, -12.12f } },
    { { 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.32f, 0.28f, 0.24f, 0.20f, 0.19f, 0.18f, 0.17f, 0.15f, 0.17f, 0.17f, 0.15f, 0.14f, 0.15f, 0.14f, 0.12f, 0.13f, 0.13f, 0.14f, 0.14f, 0.13f, 0.14f, 0.13f, 0.12f, 0.12f, 0.13f, 0.12f, 0.11f, 0.12f, 0.11f, 0.09f, 0.08f, 0.06f, 0.04f, 0.02f, 0.00f, -0.00f, 0.02f, -0.15f, -0.42f, -0.82f, -1.33f, -1.94f, -2.66f, -3.49f, -4.42f, -5.53f, -6.75f, -8.08f, -9.59f, -11.31f, -12.91f, -14.16f, -15.33f } },
    { { 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.32f, 0.28f, 0.23f, 0.20f, 0.18f, 0.18f, 0.16f, 0.14f, 0.17f, 0.16f, 0.15f, 0.14f, 0.15f, 0.14f, 0.11f, 0.12f, 0.13f, 0.14f, 0.14f, 0.12f, 0.14f, 0.13f, 0.12f, 0.12f, 0.13f, 0.12f, 0.11f, 0.11f, 0.10f, 0.08f, 0.06f, 0.05f, 0.02f, -0.00f, -0.02f, -0.01f, 0.02f, -0.18f, -0.51f, -0.98f, -1.60f, -2.35f, -3.23f, -4.24f, -5.37f, -6.71f, -8.19f, -9.79f, -11.61f, -13.65f, -15.58f, -17.11f, -18.50f } },
    { { 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.31f, 0.27f, 0.23f, 0.19f, 0.18f, 0.18f, 0.16f, 0.14f, 0.17f, 0.16f, 0.15f, 0.14f, 0.15f, 0.13f, 0.11f, 0.12f, 0.13f, 0.13f, 0.13f, 0.12f, 0.14f, 0.13f, 0.12f, 0.12f, 0.13f, 0.11f, 0.10f, 0.10f, 0.09f, 0.07f, 0.05f, 0.03f, 0.00f, -0.02f, -0.03f, -0.02f, 0.03f, -0.20f, -0.58f, -1.12f, -1.85f, -2.73f, -3.77f, -4.97f, -6.31f, -7.89f, -9.62f, -11.51f, -13.64f, -16.02f, -18.29f, -20.11f, -21.72f } },
    { { 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.31f, 0.27f, 0.23f, 0.19f, 0.18f, 0.18f, 0.16f, 0.14f, 0.17f, 0.16f, 0.15f, 0.14f, 0.15f, 0.13f, 0.11f, 0.12f, 0.13f, 0.13f, 0.13f, 0.12f, 0.14f, 0.13f, 0.11f, 0.12f, 0.12f, 0.11f, 0.10f, 0.10f, 0.08f, 0.05f, 0.03f, 0.00f, -0.03f, -0.07f, -0.10f, -0.11f, -0.08f, -0.38f, -0.84f, -1.51f, -2.37f, -3.41f, -4.63f, -6.02f, -7.56f, -9.37f, -11.34f, -13.48f, -15.89f, -18.55f, -21.09f, -23.15f, -24.90f } },
    { { 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.31f, 0.27f, 0.23f, 0.19f, 0.18f, 0.18f, 0.16f, 0.14f, 0.17f, 0.16f, 0.15f, 0.14f, 0.15f, 0.13f, 0.11f, 0.12f, 0.13f, 0.13f, 0.13f, 0.12f, 0.13f, 0.13f, 0.11f, 0.11f, 0.12f, 0.10f, 0.08f, 0.08f, 0.06f, 0.02f, -0.02f, -0.07f, -0.15f, -0.24f, -0.35f, -0.48f, -0.61f, -1.10f, -1.80f, -2.73f, -3.86f, -5.15f, -6.60f, -8.21f, -9.95f, -11.95f, -14.10f, -16.38f, -18.94f, -21.73f, -24.35f, -26.39f, -28.04f } },
    { { 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.32f, 0.28f, 0.24f, 0.20f, 0.19f, 0.19f, 0.17f, 0.15f, 0.18f, 0.17f, 0.16f, 0.15f, 0.16f, 0.14f, 0.12f, 0.13f, 0.14f, 0.14f, 0.14f, 0.13f, 0.14f, 0.13f, 0.12f, 0.12f, 0.12f, 0.10f, 0.08f, 0.07f, 0.03f, -0.03f, -0.10f, -0.21f, -0.36f, -0.57f, -0.86f, -1.25f, -1.76f, -2.63f, -3.78f, -5.20f, -6.80f, -8.49f, -10.27f, -12.15f, -14.08f, -16.24f, -18.49f, -20.79f, -23.33f, -26.02f, -28.44f, -30.14f, -31.33f } },
    { { 0.17f, 0.17f, 0.17f, 0.17f, 0.17f, 0.17f, 0.17f, 0.17f, 0.17f, 0.17f, 0.17f, 0.33f, 0.29f, 0.25f, 0.21f, 0.20f, 0.20f, 0.18f, 0.16f, 0.19f, 0.18f, 0.17f, 0.16f, 0.17f, 0.15f, 0.13f, 0.14f, 0.15f, 0.15f, 0.15f, 0.14f, 0.15f, 0.14f, 0.12f, 0.12f, 0.12f, 0.09f, 0.06f, 0.04f, -0.01f, -0.11f, -0.23f, -0.41f, -0.68f, -1.07f, -1.63f, -2.42f, -3.51f, -4.95f, -6.76f, -8.88f, -11.12f, -13.34f, -15.55f, -17.74f, -19.84f, -22.13f, -24.37f, -26.55f, -28.89f, -31.27f, -33.21f, -34.24f, -34.63f } },
    { { 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.32f, 0.28f, 0.24f, 0.20f, 0.19f, 0.19f, 0.17f, 0.15f, 0.17f, 0.16f, 0.15f, 0.14f, 0.15f, 0.12f, 0.10f, 0.10f, 0.10f, 0.10f, 0.08f, 0.06f, 0.05f, 0.02f, -0.03f, -0.07f, -0.11f, -0.19f, -0.29f, -0.40f, -0.55f, -0.78f, -1.06f, -1.43f, -1.94f, -2.59f, -3.43f, -4.49f, -5.77f, -7.36f, -9.30f, -11.42f, -13.39f, -15.42f, -17.99f, -20.69f, -21.89f, -24.71f, -27.10f, -28.79f, -31.78f, -34.00f, -35.38f, -37.06f, -37.71f } },
    { { 0.10f, 0.10f, 0.10f, 0.10f, 0.10f, 0.10f, 0.10f, 0.10f, 0.10f, 0.10f, 0.10f, 0.26f, 0.22f, 0.18f, 0.14f, 0.13f, 0.13f, 0.11f, 0.08f, 0.11f, 0.10f, 0.08f, 0.07f, 0.07f, 0.05f, 0.02f, 0.01f, 0.01f, -0.01f, -0.03f, -0.07f, -0.10f, -0.16f, -0.23f, -0.30f, -0.39f, -0.53f, -0.71f, -0.89f, -1.16f, -1.53f, -1.97f, -2.56f, -3.32f, -4.26f, -5.43f, -6.81f, -8.37f, -10.17f, -12.30f, -14.48f, -16.22f, -18.07f, -21.03f, -24.24f, -24.50f, -27.80f, -30.30f, -31.41f, -34.96f, -36.91f, -37.58f, -39.78f, -40.56f } },
    { { -0.09f, -0.09f, -0.09f, -0.09f, -0.09f, -0.09f, -0.09f, -0.09f, -0.09f, -0.09f, -0.09f, 0.07f, 0.03f, -0.01f, -0.05f, -0.06f, -0.07f, -0.09f, -0.11f, -0.09f, -0.10f, -0.12f, -0.13f, -0.13f, -0.16f, -0.20f, -0.20f, -0.22f, -0.24f, -0.28f, -0.34f, -0.38f, -0.46f, -0.57f, -0.68f, -0.81f, -1.01f, -1.25f, -1.53f, -1.92f, -2.43f, -3.05f, -3.85f, -4.88f, -6.14f, -7.66f, -9.39f, -11.25f, -13.27f, -15.59f, -17.82f, -19.32f, -20.97f, -24.31f, -28.04f, -27.31f, -31.09f, -33.68f, -34.18f, -38.26f, -39.91f, -39.85f, -42.55f, -43.42f } },
    { { -0.42f, -0.42f, -0.42f, -0.42f, -0.42f, -0.42f, -0.42f, -0.42f, -0.42f, -0.42f, -0.42f, -0.26f, -0.30f, -0.34f, -0.38f, -0.39f, -0.40f, -0.42f, -0.44f, -0.42f, -0.43f, -0.46f, -0.47f, -0.48f, -0.51f, -0.55f, -0.56f, -0.58f, -0.62f, -0.67f, -0.74f, -0.80f, -0.90f, -1.04f, -1.19f, -1.36f, -1.62f, -1.95f, -2.31f, -2.82f, -3.47f, -4.27f, -5.29f, -6.59f, -8.16f, -10.03f, -12.10f, -14.25f, -16.48f, -18.97f, -21.26f, -22.49f, -23.94f, -27.67f, -31.92f, -30.18f, -34.46f, -37.14f, -37.03f, -41.68f, -43.05f, -42.26f, -45.48f, -46.48f } },
    { { -0.91f, -0.91f, -0.91f, -0.91f, -0.91f, -0.91f, -0.91f, -0.91f, -0.91f, -0.91f, -0.91f, -0.75f, -0.79f, -0.83f, -0.87f, -0.88f, -0.89f, -0.91f, -0.94f, -0.92f, -0.93f, -0.95f, -0.98f, -0.98f, -1.01f, -1.06f, -1.08f, -1.11f, -1.15f, -1.21f, -1.30f, -1.38f, -1.51f, -1.67f, -1.86f, -2.08f, -2.40f, -2.79f, -3.25f, -3.87f, -4.66f, -5.64f, -6.87f, -8.45f, -10.33f, -12.53f, -14.94f, -17.37f, -19.81f, -22.48f, -24.81f, -25.79f, -27.06f, -31.18f, -35.97f, -33.24f, -38.06f, -40.85f, -40.16f, -45.43f, -46.54f, -45.05f, -48.86f, -50.02f } },
    { { -1.59f, -1.59f, -1.59f, -1.59f, -1.59f, -1.59f, -1.59f, -1.59f, -1.59f, -1.59f, -1.59f, -1.43f, -1.47f, -1.51f, -1.55f, -1.57f, -1.57f, -1.59f, -1.62f, -1.60f, -1.62f, -1.64f, -1.67f, -1.67f, -1.71f, -1.76f, -1.79f, -1.83f, -1.88f, -1.95f, -2.05f, -2.15f, -2.30f, -2.50f, -2.72f, -2.98f, -3.36f, -3.83f, -4.37f, -5.11f, -6.03f, -7.17f, -8.62f, -10.44f, -12.62f, -15.14f, -17.85f, -20.54f, -23.19f, -26.06f, -28.46f, -29.21f, -30.31f, -34.87f, -40.25f, -36.56f, -41.97f, -44.95f, -43.71f, -49.69f, -50.60f, -48.44f, -52.94f, -54.35f } },
    { { -2.42f, -2.42f, -2.42f, -2.42f, -2.42f, -2.42f, -2.42f, -2.42f, -2.42f, -2.42f, -2.42f, -2.26f, -2.30f, -2.34f, -2.38f, -2.40f, -2.40f, -2.42f, -2.45f, -2.44f, -2.45f, -2.48f, -2.51f, -2.52f, -2.56f, -2.61f, -2.65f, -2.69f, -2.75f, -2.84f, -2.95f, -3.07f, -3.24f, -3.47f, -3.72f, -4.03f, -4.46f, -5.00f, -5.63f, -6.48f, -7.53f, -8.84f, -10.48f, -12.55f, -15.00f, -17.83f, -20.83f, -23.75f, -26.65f, -29.74f, -32.26f, -32.83f, -33.82f, -38.89f, -44.96f, -40.34f, -46.45f, -49.72f, -47.97f, -54.83f, -55.63f, -52.82f, -58.19f, -59.96f } },
    { { -3.24f, -3.24f, -3.24f, -3.24f, -3.24f, -3.24f, -3.24f, -3.24f, -3.24f, -3.24f, -3.24f, -3.08f, -3.12f, -3.16f, -3.20f, -3.22f, -3.23f, -3.25f, -3.27f, -3.26f, -3.28f, -3.31f, -3.34f, -3.35f, -3.40f, -3.46f, -3.49f, -3.55f, -3.62f, -3.72f, -3.85f, -3.98f, -4.18f, -4.43f, -4.72f, -5.08f, -5.56f, -6.17f, -6.88f, -7.84f, -9.03f, -10.51f, -12.35f, -14.67f, -17.41f, -20.55f, -23.86f, -27.02f, -30.24f, -33.67f, -36.40f, -36.88f, -37.85f, -43.61f, -50.60f, -44.99f, -52.08f, -55.82f, -53.59f, -61.66f, -62.48f, -58.96f, -65.55f, -67.88f } },
    { { -4.44f, -4.44f, -4.44f, -4.44f, -4.44f, -4.44f, -4.44f, -4.44f, -4.44f, -4.44f, -4.44f, -4.28f, -4.32f, -4.36f, -4.40f, -4.42f, -4.43f, -4.45f, -4.48f, -4.47f, -4.48f, -4.52f, -4.55f, -4.57f, -4.61f, -4.68f, -4.72f, -4.78f, -4.87f, -4.97f, -5.12f, -5.27f, -5.49f, -5.77f, -6.09f, -6.49f, -7.02f, -7.70f, -8.49f, -9.55f, -10.86f, -12.48f, -14.50f, -17.04f, -20.01f, -23.41f, -26.96f, -30.30f, -33.65f, -37.18f, -39.89f, -40.10f, -40.83f, -46.84f, -54.20f, -47.70f, -55.13f, -58.87f, -56.06f, -64.53f, -65.02f, -60.82f, -67.81f, -70.23f } },
    { { -5.37f, -5.37f, -5.37f, -5.37f, -5.37f, -5.37f, -5.37f, -5.37f, -5.37f, -5.37f, -5.37f, -5.21f, -5.25f, -5.29f, -5.33f, -5.35f, -5.36f, -5.38f, -5.41f, -5.40f, -5.42f, -5.46f, -5.49f, -5.51f, -5.56f, -5.63f, -5.68f, -5.75f, -5.84f, -5.96f, -6.12f, -6.29f, -6.53f, -6.84f, -7.20f, -7.64f, -8.23f, -8.98f, -9.85f, -11.02f, -12.46f, -14.24f, -16.46f, -19.24f, -22.49f, -26.19f, -30.03f, -33.61f, -36.89f, -40.26f, -42.65f, -42.30f, -42.52f, -48.29f, -55.37f, -47.98f, -55.00f, -58.16f, -54.63f, -62.47f, -62.22f, -57.39f, -63.71f, -65.55f } },
} };
// clang-format on

void DarknessFilter::prepare (double sampleRate)
{
    // At 48 kHz: centre 64, length 129, designSize 1024 and a ring of 256. The length follows the
    // rate so that the filter spans about the same time, and it is odd so that one tap sits in the
    // middle.
    centre = std::max (8, juce::roundToInt (64.0 * sampleRate / 48000.0));
    length = 2 * centre + 1;
    // At least four filter lengths, and a power of two so that design can wrap its cosine index
    // with a mask.
    designSize = powerOfTwoAbove (8 * centre + 3);
    const int ringSize = powerOfTwoAbove (length);
    ringMask = ringSize - 1;

    // A Kaiser window with beta 6: 1 at the middle tap, falling to 1 / I0(6), about 0.015, at both
    // ends. It softens the ripple that cutting the response short would cause.
    const double i0OfBeta = besselI0 (6.0);
    window.resize (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
    {
        const double r = 2.0 * i / (2.0 * centre) - 1.0;
        window[static_cast<size_t> (i)] = besselI0 (6.0 * std::sqrt (std::max (0.0, 1.0 - r * r))) / i0OfBeta;
    }

    cosines.resize (static_cast<size_t> (designSize));
    for (int j = 0; j < designSize; ++j)
        cosines[static_cast<size_t> (j)] = static_cast<float> (std::cos (juce::MathConstants<double>::twoPi * j / designSize));

    const int bins = designSize / 2 + 1;
    binHz.resize (static_cast<size_t> (bins));
    binGain.assign (static_cast<size_t> (bins), 0.0f);
    for (int k = 0; k < bins; ++k)
        binHz[static_cast<size_t> (k)] = static_cast<float> (k * sampleRate / designSize);

    current.assign (static_cast<size_t> (length), 0.0f);
    next.assign (static_cast<size_t> (length), 0.0f);
    // Twice the ring size lets convolve read length samples in one straight run, without wrapping
    // in the middle.
    for (auto& ring : rings)
        ring.assign (static_cast<size_t> (2 * ringSize), 0.0f);
    position = 0;
}

void DarknessFilter::clear() noexcept
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);
    position = 0;
}

// Fills one set of taps and leaves the other alone. It sums about length * designSize / 2
// products, some 66000 at 48 kHz.
void DarknessFilter::design (float darkness, bool asNext) noexcept
{
    // Darkness 0.33 becomes 6.6, so rows 6 and 7 are mixed at 0.6. At 1 the row stays 19 and the
    // fraction is 1, which gives the last row without reading past it.
    const float x = std::clamp (darkness, 0.0f, 1.0f) * 20.0f;
    const int row = dsp::clampedIndex (x, 0, 19);
    const float rowFraction = x - static_cast<float> (row);
    const auto& lower = darkDb[static_cast<size_t> (row)];
    const auto& upper = darkDb[static_cast<size_t> (row + 1)];

    const int half = designSize / 2;
    for (int k = 0; k <= half; ++k)
    {
        const float f = binHz[static_cast<size_t> (k)];
        // The 64 table points are spread evenly in log frequency from 20 Hz to 24 kHz, since
        // 7.09007692 is ln(1200). 1 kHz lands at 34.76, between points 34 and 35. Frequencies
        // outside take the end points, and the floor of 1 Hz keeps the 0 Hz bin out of log(0).
        const float q = std::clamp (63.0f * std::log (std::max (f, 1.0f) / 20.0f) / 7.09007692f, 0.0f, 63.0f);
        const int point = dsp::clampedIndex (q, 0, 62);
        const float pointFraction = q - static_cast<float> (point);
        const auto at = [point, pointFraction] (const std::array<float, 64>& r) {
            const auto p = static_cast<size_t> (point);
            return r[p] + (r[p + 1] - r[p]) * pointFraction;
        };
        // Mixing is done in dB, along frequency and then between rows; only the result becomes a
        // linear gain.
        const float low = at (lower);
        binGain[static_cast<size_t> (k)] = dsp::dbToGain (low + (at (upper) - low) * rowFraction);
    }

    auto& taps = asNext ? next : current;
    const int mask = designSize - 1;
    for (int i = 0; i < length; ++i)
    {
        const int j = i - centre;
        // An inverse transform of a real, symmetric spectrum: the 0 Hz and half-rate bins count
        // once, the others twice. The response is symmetric around j = 0, and centring it delays
        // the signal by centre samples, 64 at 48 kHz.
        double h = binGain[0] + (j % 2 == 0 ? 1.0 : -1.0) * binGain[static_cast<size_t> (half)];
        double sum = 0.0;
        // The mask also wraps negative products: k = 3 and j = -2 give -6, which becomes 1018 at
        // size 1024, the same angle.
        for (int k = 1; k < half; ++k)
            sum += static_cast<double> (binGain[static_cast<size_t> (k)]) * cosines[static_cast<size_t> ((k * j) & mask)];
        h += 2.0 * sum;
        // Stored back to front, because convolve runs from the oldest sample to the newest.
        taps[static_cast<size_t> (length - 1 - i)] = static_cast<float> (static_cast<float> (h / designSize) * window[static_cast<size_t> (i)]);
    }
}

float DarknessFilter::convolve (const std::vector<float>& taps, int channel) const noexcept
{
    // The newest sample sits at position + ring size; the oldest the filter needs length - 1 before it.
    const float* samples = rings[static_cast<size_t> (channel)].data() + position + ringMask + 2 - length;
    const float* coefficients = taps.data();
    // Eight running sums keep the multiply-adds independent of each other.
    float sums[8] {};
    int t = 0;
    for (; t + 8 <= length; t += 8)
        for (int lane = 0; lane < 8; ++lane)
            sums[lane] += coefficients[t + lane] * samples[t + lane];
    float sum = ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
    for (; t < length; ++t)
        sum += coefficients[t] * samples[t];
    return sum;
}

} // namespace pummel

float PummelCore::crushGain (float crush) noexcept
{
    // Crush 0 gives 5.48 dB, 0.3 gives 16.56 dB and 1 gives 37.7 dB.
    const float k = std::clamp (crush, 0.0f, 1.0f) * 10.0f;
    return dsp::dbToGain (-0.0672f * k * k + 3.894f * k + 5.48f);
}

float PummelCore::crunchGain (float crunch) noexcept
{
    return dsp::dbToGain (std::clamp (crunch, 0.0f, 1.0f) * 31.0f);
}

void PummelCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    const double sr = sampleRate;
    envelopeAttack = smoothing (0.00058, sr);
    envelopeRelease = smoothing (0.0145, sr);
    deviationAttack = smoothing (0.0133, sr);
    deviationRelease = smoothing (0.0122, sr);
    levelRise = smoothing (0.0052, sr);
    // A straight fall of 80.2 dB per second, unlike the proportional steps above it.
    levelFall = static_cast<float> (80.2 / sr);
    lowPassCoefficient = static_cast<float> (dsp::onePole::stepAt (std::min (0.45 * sr, 1613.0), sr));

    // 25.87 Hz, Q 0.468.
    const double w0 = 162.54600917 / sr;
    rumble.c = dsp::biquad::normalised<float> (dsp::cookbook::highPass (w0, std::sin (w0) / 0.936));
    // Corners given as angular frequencies: 37.27 Hz and 8 Hz.
    pole = static_cast<float> (dsp::onePole::poleOver (234.174332, sr));
    dcCoefficient = static_cast<float> (dsp::onePole::stepOver (50.2654839, sr));

    darkness.prepare (sr);
    const int rampLength = static_cast<int> (std::floor (0.02 * sr));
    crushRamp.setRampLength (rampLength);
    crunchRamp.setRampLength (rampLength);
    designedDarkness = -1.0f;
    reset (settings);
}

// Clears the state held across blocks and takes the knobs at once: ramps jump to their values and
// the taps go straight into the current set.
void PummelCore::reset (const Settings& settings) noexcept
{
    polarity = latchedPolarity = false;
    wideEnvelope = lowEnvelope = deviation = 0.0f;
    reduction = holdTimer = smoothedReduction = 0.0f;
    lowPassState[0] = lowPassState[1] = 0.0f;
    rumble.clear();
    previousRumble[0] = previousRumble[1] = previousOutput[0] = previousOutput[1] = 0.0f;
    dcTrack[0] = dcTrack[1] = 0.0f;
    darkness.clear();
    level = -37.7f;

    crushRamp.setCurrentAndTarget (crushGain (settings.crush));
    crunchRamp.setCurrentAndTarget (crunchGain (settings.crunch));
    designedDarkness = std::clamp (settings.darkness, 0.0f, 1.0f);
    darkness.design (designedDarkness, false);
}

// Reduction can only rise here; process lets it fall. A NaN target fails the test and is ignored.
// The cap of 52 dB is 2 dB beyond the gain limit in process, so a full reduction stays at that
// limit for a while as it releases.
void PummelCore::raiseReduction (float target) noexcept
{
    if (! (target > reduction))
        return;
    const float raised = std::min (target, 52.0f);
    // Taken only on the way up through the latch level, before reduction is overwritten: 35 to 45
    // stores the polarity, 45 to 48 does not. The stored sign sets the release speed until the
    // next crossing.
    if (raised > latchLevel && reduction <= latchLevel)
        latchedPolarity = polarity;
    reduction = raised;
}

// Works in place on the first two channels at most; further ones are left untouched.
void PummelCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (n == 0 || channels == 0)
        return;

    crushRamp.setTarget (crushGain (settings.crush));
    crunchRamp.setTarget (crunchGain (settings.crunch));

    const bool fast = dsp::isOn (settings.fast);
    const float k = std::clamp (settings.crush, 0.0f, 1.0f) * 10.0f;
    // Release time in ms: at crush 0.3, 34.8 with fast on and 104.8 with it off.
    const float reductionSmoothing = smoothing ((1.6 * k + (fast ? 30.0 : 100.0)) * 0.001, sampleRate);

    const float d = std::clamp (settings.darkness, 0.0f, 1.0f);
    // A knob move designs a second set of taps and blends to it over this block. designedDarkness
    // keeps the last designed value, so moves too small to count still add up to a new design.
    const bool crossfade = std::abs (d - designedDarkness) > 0.0001f;
    if (crossfade)
    {
        darkness.design (d, true);
        designedDarkness = d;
    }

    // Zero up to crush 0.719 and full from 0.772: an extra stage for the top of the knob only.
    const float extraCrush = std::clamp ((10.0f * settings.crush - 7.19f) / 0.53f, 0.0f, 1.0f);
    const float releaseRate = static_cast<float> ((fast ? 1.0 : 0.52) / sampleRate);
    // The hold timer counts in seconds. It fills ten times faster than it drains, so 40 ms over
    // the threshold buys the full 0.4 s.
    const float holdUp = static_cast<float> (10.0 / sampleRate);
    const float holdDown = static_cast<float> (1.0 / sampleRate);

    const bool stereo = channels > 1;
    float* data[2] { buffer.getWritePointer (0), stereo ? buffer.getWritePointer (1) : nullptr };

    for (int i = 0; i < n; ++i)
    {
        const float gC = crushRamp.getNextValue();
        const float gK = crunchRamp.getNextValue();

        float p[2] {};
        for (int c = 0; c < channels; ++c)
        {
            const float x = data[c][i];
            const float h = rumble.process (c, x);
            const float y = pole * (previousOutput[c] + h - previousRumble[c]);
            previousRumble[c] = h;
            previousOutput[c] = y;
            p[c] = y * gC;
        }
        // For mono the side signal becomes 0 and the mid equals the sample, so the detector below
        // needs no second path.
        if (! stereo)
            p[1] = p[0];

        // Wide band.
        const float m = std::max (std::abs ((p[0] + p[1]) * 0.5f), std::abs ((p[0] - p[1]) * 0.5f));
        // The larger of mid and side equals (|left| + |right|) / 2: 0.8 and -0.4 give 0.6. Signals
        // of opposite sign thus count in full instead of cancelling.
        wideEnvelope += (m - wideEnvelope) * (m > wideEnvelope ? envelopeAttack : envelopeRelease);
        const float wideDb = 20.0f * std::log10 (std::max (wideEnvelope, 0.000001f));
        const float gr1 = std::max (wideDb - gainComputer (wideDb), 0.0f);

        // Low band, and which way it swings.
        for (int c = 0; c < channels; ++c)
            lowPassState[c] += (p[c] - lowPassState[c]) * lowPassCoefficient;
        const float q1 = stereo ? lowPassState[1] : lowPassState[0];
        const float mid = (lowPassState[0] + q1) * 0.5f;
        const float side = (lowPassState[0] - q1) * 0.5f;
        const float m2 = std::max (std::abs (mid), std::abs (side));
        if (m2 > lowEnvelope)
        {
            lowEnvelope += (m2 - lowEnvelope) * envelopeAttack;
            // The sign is taken only while the envelope rises, so it belongs to the swing that
            // made the peak and stays through the decay.
            polarity = (std::abs (mid) >= std::abs (side) ? mid : side) < 0.0f;
        }
        else
        {
            lowEnvelope += (m2 - lowEnvelope) * envelopeRelease;
        }
        const float gr2 = reductionOf (lowEnvelope);

        // deviation is a slower average of the low band's reduction, so dev is large at a sudden
        // hit and sinks towards 0 under a steady level.
        deviation += (gr2 - deviation) * (gr2 > deviation ? deviationAttack : deviationRelease);
        const float dev = gr2 - deviation;

        // Compares with the level from before this sample's update. Up to 30.2 dB above it the
        // weight is 0, at 40 dB it is 0.44 and from 52.7 dB it is 1.
        const float weight = std::clamp ((wideDb - level - 30.2f) / 22.5f, 0.0f, 1.0f);
        // The follower rises by a share of the gap and falls at a fixed rate, stopping at the
        // present level. While the reduction is latched it does not fall at all.
        if (wideDb > level)
            level += (wideDb - level) * levelRise;
        else if (reduction <= latchLevel)
            level = std::max (level - levelFall, wideDb);
        level = std::max (level, -37.7f);

        // With gr1 at 20, weight 0.5 and dev at 22.1 the target is 20 + 7.64 * 0.5 * 6 = 42.9 dB,
        // enough to latch.
        const float t1 = gr1 + 7.64f * weight * std::max (dev - 16.1f, 0.0f);
        raiseReduction (t1);
        // A second target that counts only if it beats the first, as raiseReduction ignores lower
        // ones. At extraCrush 0.5 a gr1 of 46.1 becomes 46.1 + 2.93 * 0.5 * 4 = 51.96 dB.
        if (extraCrush > 0.0f && dev > 12.3f)
            raiseReduction (gr1 + 2.93f * extraCrush * std::max (gr1 - 42.1f, 0.0f));

        if (gr1 > 48.1f)
            holdTimer = std::min (holdTimer + holdUp, 0.4f);
        else if (holdTimer > 0.0f)
            holdTimer -= holdDown;

        // Once the hold has run out the reduction falls at 33.6 dB per second from 50 dB upwards
        // and faster lower down, 49.6 near 0. With fast off that is multiplied by 0.52, and after
        // a negative latched swing by 0.49.
        if (holdTimer <= 0.0f && reduction > 0.0f)
            reduction = std::max (0.0f, reduction - releaseRate * (latchedPolarity ? 0.49f : 1.0f)
                                                        * (33.6f + 0.32f * std::max (50.0f - reduction, 0.0f)));

        // Below the latch level the held reduction no longer counts: 39 dB held with t1 at 10
        // gives a goal of 10, and the smoothing turns that drop into a glide.
        const float goal = std::max (reduction > latchLevel ? reduction : 0.0f, t1);
        if (goal > smoothedReduction)
            smoothedReduction = goal;
        else
            smoothedReduction += (goal - smoothedReduction) * reductionSmoothing;

        // t1 has no upper limit of its own, so the gain stops at -50 dB here.
        const float g = dsp::unflooredDbToGain (-std::min (smoothedReduction, 50.0f));

        for (int c = 0; c < channels; ++c)
        {
            const float v = p[c] * g;
            // t stays within 0.3 either way. Its square is never negative, so it pushes both
            // half-waves upwards, which makes even harmonics and an offset.
            const float t = 0.3f * std::tanh (v / 0.3f);
            const float s = ceilingClip ((v + 0.5f * t * t) * gK);
            // Removes that offset by subtracting a slow average, taken before the present sample
            // joins it.
            const float o = s - dcTrack[c];
            dcTrack[c] += (s - dcTrack[c]) * dcCoefficient;
            // push must come before output so that the filter sees the new sample. Both channels
            // share one position, so advance waits until they are done.
            darkness.push (c, o);
            float out = darkness.output (c);
            // The share reaches 1 on the last sample: 0.25, 0.5, 0.75, 1 for a block of 4.
            // takeNext can then swap the taps without a jump.
            if (crossfade)
                out += (darkness.nextOutput (c) - out) * static_cast<float> (i + 1) / static_cast<float> (n);
            data[c][i] = out;
        }
        darkness.advance();
    }

    if (crossfade)
        darkness.takeNext();
}

PummelEffect::PummelEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}

const EffectParameters<PummelEffect::Settings>& PummelEffect::parameters()
{
    // Built once on the first call and shared afterwards; being static, it can serve the
    // constructor's base class.
    static const auto declared = EffectParameters<Settings> ("Pummel")
        .knob ("crush", &Settings::crush, "Crush", 0.3f, tenthsText)
        .knob ("crunch", &Settings::crunch, "Crunch", 0.0f, tenthsText)
        .knob ("darkness", &Settings::darkness, "Darkness", 0.0f, darknessText)
        .onOff ("fast", &Settings::fast, "Fast", true)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
