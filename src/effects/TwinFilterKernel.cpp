/*
 * Turns knob values into per-sample filtering and distortion. design comes first: it folds the
 * envelope into cutoff, Q and level, takes each stage's Q from stageQ and the trim from
 * loudnessTrimDb, and returns coefficients that Cascade::run applies stage by stage. preDrive and
 * postDrive bend the signal, through shape for the curve styles and a detector with gain reduction
 * for the compressor styles. Filter memory lives in a Cascade and compressor memory in a
 * DriveState, so each channel needs its own and samples must arrive in order.
 */
#include "effects/TwinFilterKernel.h"

#include "dsp/Conversions.h"
#include "dsp/StateVariableSection.h"

#include <algorithm>
#include <cmath>

namespace tolvar::twinfilter
{
namespace
{
    constexpr std::array<float, numStyles> ceilings { 0.98f, 0.73f, 0.72f, 0.65f, 0.61f, 0.79f, 0.039f, 0.99f };

    // A level of 0 marks a style without a compressor. Otherwise level is the detector value
    // around which reduction sets in and depth scales the reduction in dB; release belongs to the
    // detector, attack to the gain.
    struct Comp
    {
        float level, depth, release, attack;
    };
    constexpr std::array<Comp, numStyles> comps { { { 0, 0, 0, 0 }, { 0.2f, 0.47f, 0.02f, 0.006f }, { 0.2f, 0.47f, 0.02f, 0.015f },
                                                    { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 },
                                                    { 0.1f, 0.93f, 0.05f, 0.02f }, { 0, 0, 0, 0 } } };

    // b shifts the input before bending, which makes the two halves unequal; kp and kn are the
    // limits of the positive and negative side, and h sets how abruptly they are reached. a scales
    // the result.
    struct Curve
    {
        float a, b, kp, kn, h;
    };
    constexpr std::array<Curve, numStyles> curves { { { 0.983f, 0.182f, 0.832f, 0.656f, 3.02f },
                                                      { 1, 0, 10, 10, 2 },
                                                      { 1, 0, 10, 10, 2 },
                                                      { 0.98f, 0.071f, 0.589f, 0.482f, 2.8f },
                                                      { 0.975f, 0.065f, 0.451f, 0.369f, 3.04f },
                                                      { 0.714f, 0.342f, 0.54f, 0.677f, 2.26f },
                                                      { 1, 0, 10, 10, 2 },
                                                      { 1, 0, 0.987f, 0.987f, 40 } } };

    constexpr std::array<float, numStyles> postTrimDb { 1.34f, 0, 0, 0.86f, 1.9f, 0, 0, 0 };

    struct Breakpoints
    {
        std::array<float, 6> q, db;
    };
    constexpr Breakpoints loudness { { 0.72f, 0.97f, 1.14f, 1.34f, 1.96f, 2.81f }, { 0, -0.51f, -1.01f, -1.58f, -3.05f, -4.52f } };
    constexpr Breakpoints cascade { { 20.65f, 42.1f, 85.8f, 111.7f, 139.6f, 153.0f }, { 0, -3.8f, -4.8f, -4.0f, -3.2f, -2.9f } };

    // Logarithmic interpolation between the breakpoints around q (inside the table's span).
    float interpolate (const Breakpoints& table, float q) noexcept
    {
        size_t b = 1;
        while (b < 5 && ! (table.q[b] > q))
            ++b;
        return table.db[b - 1] + (table.db[b] - table.db[b - 1]) * std::log (q / table.q[b - 1]) / std::log (table.q[b] / table.q[b - 1]);
    }

    float softLimit (float s, float ceiling) noexcept
    {
        // Linear up to j, then a tanh towards c that starts with slope 1, so the join has no kink.
        // Ceiling 0.98 gives c = 1.274 and j = 0.892: 0.8 passes unchanged and nothing gets past
        // 1.274.
        const float c = 1.3f * ceiling, j = 0.7f * c, width = c - j;
        const float magnitude = std::fabs (s);
        if (magnitude <= j)
            return s;
        return std::copysign (j + width * std::tanh ((magnitude - j) / width), s);
    }

    int styleIndex (int style) noexcept { return std::clamp (style, 0, numStyles - 1); }
} // namespace

float resonanceToQ (float r) noexcept
{
    // NaN counts as 0. Past 0.95 the Q climbs six octaves in the last twentieth of the knob: r =
    // 0.975 gives x = 19.5 and 153 * 2^3 = 1224.
    const float x = (r == r ? std::clamp (r, 0.0f, 1.0f) : 0.0f) * 20.0f;
    if (x >= 19.0f)
        return 153.0f * std::pow (2.0f, 6.0f * (x - 19.0f));
    const auto i = static_cast<size_t> (x);
    const float t = x - static_cast<float> (i);
    const float low = std::log (qTable[i]);
    return std::exp (low + (std::log (qTable[i + 1]) - low) * t);
}

float loudnessTrimDb (float q, int stages) noexcept
{
    const float mq = std::min (q, 153.0f);
    // 10 * log10(2.81) is 4.487, so the upper branch starts at the table's last value, -4.52, and
    // falls by 10 dB per tenfold Q up to 153.
    const float a = mq <= 0.72f ? 0.0f : (mq >= 2.81f ? -10.0f * std::log10 (mq) - 4.52f + 4.48706293f : interpolate (loudness, mq));
    const float b = (stages == 1 || q <= 20.65f) ? 0.0f : (q >= 153.0f ? -2.9f : interpolate (cascade, q));
    return a - 0.35f + b;
}

float stageQ (float q, int stages) noexcept
{
    if (stages <= 1)
        return q;
    // t is the peak gain of a second-order low pass of this Q. Its nth root is each stage's share,
    // and the last line solves the same formula back for Q: q = 10 over two stages gives t =
    // 10.01, then 3.16, then a stage Q of about 3.12.
    float t = q <= 0.7072f ? 1.0f : q / std::sqrt (1.0f - 1.0f / (4.0f * q * q));
    t = std::pow (t, 1.0f / static_cast<float> (stages));
    return t <= 1.0f ? 0.7071f : std::sqrt (0.5f * t * (t + std::sqrt (t * t - 1.0f)));
}

Design design (const FilterSettings& f, float envelope, float offset, double sampleRate) noexcept
{
    const float base = 19.75f * std::pow (1000.0f, f.position);
    const float m = std::pow (2.0f, f.freqMod * envelope + offset);
    const float q = std::max (f.q * dsp::dbToGain (f.resMod * envelope), 0.25f);

    float qs = stageQ (q, f.stages);
    if (f.shape == bandPass || f.shape == bandReject)
        qs *= 1.0f + 0.414f * std::pow (0.7071f / qs, 2.5f);
    if (q > 300.0f)
        qs = 10000000.0f;

    const float fc = base * m;
    // The upper bound, just below half the sample rate, keeps the tangent finite and positive
    // however far modulation pushes fc.
    const double frequency = fc < 5.0f ? 5.0 : std::min (static_cast<double> (fc), 0.49 * sampleRate);
    const auto g = static_cast<float> (std::tan (3.14159265358979323846 * frequency / sampleRate));
    // Past q = 300 the damping turns negative: the stages ring, held only by the state limiter.
    const float k = qs > 1000000.0f ? -0.005f : 1.0f / qs;

    Design d;
    d.coeffs.g = g;
    d.coeffs.k = k;
    d.coeffs.a1 = 1.0f / (1.0f + g * (g + k));
    d.coeffs.a2 = g * d.coeffs.a1;
    d.coeffs.a3 = g * d.coeffs.a2;

    if (f.shape == bandReject)
    {
        d.compensation = 0.98287886f;
        d.bandPassGain = 1.0f;
    }
    else
    {
        d.compensation = dsp::dbToGain (loudnessTrimDb (q, f.stages));
        // Cascade::run scales a band-pass stage by k, which normally puts its peak at 1, so the
        // rise with Q is handed out separately here.
        d.bandPassGain = f.shape == bandPass ? std::max (q, 1.0f) : 1.0f;
    }
    d.level = dsp::dbToGain (f.levelMod * envelope + f.gainDb);
    return d;
}

float Cascade::run (const Coeffs& c, int stages, int shape, float ceiling, float v) noexcept
{
    for (size_t s = 0; s < static_cast<size_t> (std::clamp (stages, 1, maxStages)); ++s)
    {
        float bp, lp;
        dsp::svfStep (c.a1, c.a2, c.a3, s1[s], s2[s], v, bp, lp);
        // Limiting after the step means the bound acts from the next sample on, not on the current
        // bp and lp.
        s1[s] = softLimit (s1[s], ceiling);
        switch (shape)
        {
            case lowPass: v = lp; break;
            case bandPass: v = c.k * bp; break;
            case highPass: v = v - c.k * bp - lp; break;
            default: v = v - c.k * bp; break;
        }
    }
    return v;
}

float resonanceCeiling (int style) noexcept { return ceilings[static_cast<size_t> (styleIndex (style))]; }
float rawScale (int style) noexcept { return style == shred ? 0.479f : 1.0f; }
bool isCompressorStyle (int style) noexcept { return comps[static_cast<size_t> (styleIndex (style))].level > 0.0f; }

float shape (int style, float u) noexcept
{
    const auto& c = curves[static_cast<size_t> (styleIndex (style))];
    // z / (1 + |z/K|^h)^(1/h), written past the knee so a hard curve cannot overflow to 0.
    const auto bend = [&c] (float z) {
        const float knee = z >= 0.0f ? c.kp : c.kn;
        const float m = std::fabs (z / knee);
        if (m <= 1.0f)
            return z / std::pow (1.0f + std::pow (m, c.h), 1.0f / c.h);
        return std::copysign (knee / std::pow (1.0f + std::pow (m, -c.h), 1.0f / c.h), z);
    };
    // Subtracting the bent bias puts 0 back at 0. The shift uses up part of the positive side:
    // Clean levels off near 0.64 upwards and -0.82 downwards.
    return c.a * (bend (u + c.b) - bend (c.b));
}

DriveRates::DriveRates (int driveStyle, double rate) noexcept
    : style (styleIndex (driveStyle)),
      sampleRate (static_cast<float> (rate)),
      derivativeSmoothing (dsp::onePole::stepAt (6000.0f, static_cast<float> (rate))),
      detectorRelease (0.0f),
      gainAttack (0.0f)
{
    const auto& c = comps[static_cast<size_t> (style)];
    if (c.level > 0.0f)
    {
        detectorRelease = dsp::onePole::pole (c.release, sampleRate);
        gainAttack = dsp::onePole::step (c.attack, sampleRate);
    }
}

float preDrive (const DriveRates& rates, DriveState& state, float x, float inv, bool filter2On) noexcept
{
    const auto& c = comps[static_cast<size_t> (rates.style)];
    if (! (c.level > 0.0f))
        return shape (rates.style, x);

    const float y = rates.style == pump ? x / std::sqrt (1.0f + (x / 0.75f) * (x / 0.75f)) : x;
    const float d = (y - state.previous) * rates.sampleRate;
    state.previous = y;
    state.derivative += rates.derivativeSmoothing * (d - state.derivative);

    // Dividing a sine's slope by 2 pi f gives its own level at f. 628.3 is 2 pi times 100 Hz, so
    // Pump's detector counts a 50 Hz sine at about half.
    float detector;
    if (rates.style == fat)
        detector = std::fabs (y) * inv;
    else if (rates.style == pump)
        detector = std::fabs (state.derivative / 628.318542f) * inv;
    else
        detector = std::fabs (y + state.derivative / 10681.415f) * (filter2On ? inv : 1.0f);

    // The detector rises at once and falls slowly; the gain eases into more reduction but follows
    // a smaller one directly, so recovery is paced by the detector's release. An envelope equal to
    // level with depth 0.47 gives a target of -4.7 * log10(2) = -1.41 dB.
    if (detector > state.envelope)
        state.envelope = detector;
    else
        state.envelope = rates.detectorRelease * state.envelope + (1.0f - rates.detectorRelease) * detector;

    const float ratio = state.envelope / c.level;
    const float target = -10.0f * c.depth * std::log10 (1.0f + ratio * ratio);
    if (state.reductionDb > target)
        state.reductionDb += rates.gainAttack * (target - state.reductionDb);
    else
        state.reductionDb = target;

    const float out = y * dsp::dbToGain (state.reductionDb);
    if (rates.style == fat)
        return out / std::sqrt (1.0f + (out / 0.9f) * (out / 0.9f));
    if (rates.style == squash)
        return out / std::sqrt (1.0f + (out / 1.4f) * (out / 1.4f));
    return out;
}

float postDrive (int style, float y) noexcept
{
    if (style == shred)
    {
        const float z = 5.376f * y;
        return z / std::pow (1.0f + std::pow (std::fabs (z), 3.7f), 0.27027026f) / 5.376f;
    }
    // Trimming in and back out leaves quiet signals at their level while the knee arrives sooner.
    const float trim = dsp::unflooredDbToGain (postTrimDb[static_cast<size_t> (styleIndex (style))]);
    return shape (style, y * trim) / trim;
}
} // namespace tolvar::twinfilter
