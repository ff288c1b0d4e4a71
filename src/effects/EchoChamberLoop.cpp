/*
 * Carries one sample of one channel through a pass of the echo and designs the filters that pass
 * uses. runPass is the centre: it saturates, filters and optionally diffuses, with the memory held
 * in the Pass, SatStage and Diffuser handed to it and the block's values in its context. The
 * design functions return coefficients and touch no filter memory. A Diffuser has to be prepared
 * before its first sample, because its buffers start empty.
 */
#include "effects/EchoChamberLoop.h"

#include "dsp/Conversions.h"
#include "effects/EchoChamberMappings.h"

#include <algorithm>
#include <cmath>

namespace tolvar::echochamber
{
namespace
{
    constexpr double pi = 3.14159265358979323846;

    // Prewarped corner for the first-order designs. The clamp keeps the angle at or below 0.499
    // pi, where the tangent is still finite and positive, about 318.
    double cornerTan (double hz, double sampleRate) noexcept
    {
        return std::tan (pi * clampedCorner (hz, sampleRate) / sampleRate);
    }

} // namespace

// Rows are picked by position and columns follow the field order of SatModel, so neither may be
// reordered alone. Row 7 has to stay the "Custom" one, matching customSatType.
const std::array<SatModel, 16> satModels { {
    { 1, 16.48f, 1.9f, 0.0f, 23.34f, 0.12f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Soft Lim
    { 1, 18.88f, 1.63f, 0.0f, 23.35f, 0.13f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Warm Lim
    { 1, 17.48f, 1.74f, 0.0f, 23.35f, 0.12f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Brt Lim
    { 0, 17.79f, 1.86f, 0.0001f, 21.94f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Warm
    { 0, 15.91f, 1.95f, 0.0001f, 21.76f, -0.09f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Tape 2
    { 0, 15.32f, 2.45f, 0.0229f, 26.41f, 0.01f, 12.3f, 7306.0f, 7306.0f, 3181.0f, 0.93f, 0.4f }, // Amp 1
    { 0, 22.52f, 1.9f, 0.0189f, 23.6f, 0.14f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Dirt
    { 1, 15.75f, 0.57f, 0.0f, 22.78f, 0.75f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Custom
    { 1, -2.22f, 0.94f, 0.0f, 200.0f, 6.61f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Pump
    { 0, 17.59f, 1.95f, -0.0001f, 21.71f, 0.01f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Tape 1
    { 1, 6.42f, 3.32f, 0.0f, 11.74f, 0.09f, 12.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Clean
    { 1, 18.81f, 1.6f, 0.0f, 15.84f, 0.54f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Limit 2
    { 1, 22.24f, 0.82f, 0.0f, 23.0f, 6.2f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, // Limit 1
    { 0, 3.1f, 9.2f, -0.0001f, 14.86f, 0.45f, 12.3f, 3083.0f, 4055.0f, 1414.0f, 1.0f, -0.8f }, // Fuzz 2
    { 0, 1.89f, 30.0f, 0.0004f, 9.2f, -3.15f, 12.3f, 1131.0f, 3409.0f, 718.0f, 1.22f, 5.9f }, // Fuzz 1
    { 0, 17.96f, 2.2f, 0.02f, 24.77f, -0.01f, 12.3f, 7306.0f, 7306.0f, 3181.0f, 0.93f, 0.4f }, // Amp 2
} };

// Each style's own model, used while the saturation type is "Custom".
const std::array<SatModel, 32> customSatModels { {
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 27.22f, 0.72f, 0.0f, 10.97f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 1.82f, 4.11f, 0.0f, 24.34f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 2.03f, 0.7f, 0.0f, 25.19f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.78f, 2.09f, 0.0f, 24.69f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 1, 13.05f, 1.94f, 0.0f, 26.02f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 13.8f, 1.42f, 0.0f, 28.57f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 1, 12.66f, 0.95f, 0.0f, 21.05f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 1, 11.67f, 1.61f, 0.0f, 26.29f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 7.83f, 2.61f, 0.0f, 18.74f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 8.88f, 2.66f, 0.0f, 18.74f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 15.06f, 2.01f, 0.0f, 24.32f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 1, 15.55f, 0.87f, 0.0f, 33.76f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 16.45f, 1.47f, 0.0f, 22.01f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 1, 10.8f, 1.24f, 0.0f, 28.93f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 18.6f, 2.08f, 0.0f, 24.68f, 0.0f, 12.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0, 4.62f, 1.21f, 0.0f, 23.11f, 0.0f, 17.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
} };

// Gives back level once the drive passes a threshold. With the "Custom" row and default offsets, a
// drive of 30 dB is 7.22 dB over 22.78, and times 0.73 that gives 5.27 dB; at 40 dB the product of
// 12.57 is held to 12.3.
float makeupGain (const SatModel& model, const Makeup& makeup, float drive) noexcept
{
    // The floor on drive stands for -120 dB and keeps the logarithm finite when the drive is 0.
    const float m = 20.0f * std::log10 (std::max (drive, 0.000001f)) - (model.makeupThresholdDb + makeup.shiftDb);
    if (m <= 0.0f)
        return 1.0f;
    // The cap is held at 0 dB or more, so a strongly negative maxDb switches the makeup off
    // instead of turning it into a cut.
    return dsp::unflooredDbToGain (std::min (m * makeup.rate, std::max (model.makeupMaxDb + makeup.maxDb, 0.0f)));
}

// Leaves levels up to 1 untouched, then bends towards 2 with a slope that starts at 1, so there is
// no corner at the join. An input of 3 gives 1 + tanh 2, about 1.96.
float loopLimit (float x) noexcept
{
    const float a = std::abs (x);
    return a <= 1.0f ? x : std::copysign (1.0f + std::tanh (a - 1.0f), x);
}

// Same shape with a ceiling of 1.6. Dividing by 0.6 inside the tanh cancels the factor outside,
// which keeps the slope at 1 where the curve begins.
float outputLimit (float x) noexcept
{
    const float a = std::abs (x);
    return a <= 1.0f ? x : std::copysign (1.0f + 0.6f * std::tanh ((a - 1.0f) / 0.6f), x);
}

// The cascades keep their section counts and highCutOn keeps its value, so the same set of stages
// goes on running after the clear.
void Pass::clear() noexcept
{
    eqLow.clear();
    eqMid.clear();
    eqHigh.clear();
    band.clear();
    model.clear();
    lowCut.clear();
    highCut.clear();
}

void Diffuser::prepare (double sampleRate)
{
    // Room for 45 ms plus a margin: 1986 samples at 44.1 kHz, while the longest stage at size 1 is
    // 42.94 ms, or 1894 samples.
    const auto size = static_cast<size_t> (std::floor (0.045 * sampleRate)) + 2;
    for (auto& channel : buffers)
        for (auto& stage : channel)
            stage.assign (size, 0.0f);
    // The buffers are already zero here; this call is needed for the positions, which may still
    // point into buffers of an earlier size.
    clear();
}

void Diffuser::clear() noexcept
{
    for (auto& channel : buffers)
        for (auto& stage : channel)
            std::fill (stage.begin(), stage.end(), 0.0f);
    for (auto& channel : index)
        std::fill (std::begin (channel), std::end (channel), 0);
}

// Four all-pass stages in series, each feeding g times its delayed sample back and -g times its
// input forward. With g at 0.5 an impulse of 1 leaves a stage as -0.5, then 0.75 one stage length
// later, then 0.375. The magnitude response stays flat while g is below 1. At g of 0 the stages
// still delay the signal by the sum of their lengths.
float Diffuser::process (int channel, float x, float g, const std::array<int, 4>& lengths) noexcept
{
    auto& stages = buffers[static_cast<size_t> (channel)];
    for (size_t s = 0; s < 4; ++s)
    {
        auto& buffer = stages[s];
        const int length = std::max (1, std::min (lengths[s], static_cast<int> (buffer.size())));
        int& i = index[channel][s];
        // Lengths may shrink between calls, which can leave the stored position beyond the new
        // end.
        if (i >= length)
            i = 0;
        // Reading the slot before overwriting it makes the delay exactly length samples.
        const float d = buffer[static_cast<size_t> (i)];
        const float w = x + g * d;
        buffer[static_cast<size_t> (i)] = w;
        x = d - g * w;
        if (++i >= length)
            i = 0;
    }
    return x;
}

// Both kinds use one curve, a / (1 + (a / v)^p)^(1 / p): nearly straight for small a and
// approaching the ceiling v for large a. At a = v a knee of 2 gives 0.71 v; a higher knee turns
// the corner more sharply.
float saturate (const SatContext& context, SatStage& stage, int channel, float x) noexcept
{
    const auto& m = context.model;
    const float v = dsp::dbToGain (m.ceilingDb);
    const float p = m.knee;
    if (m.kind == 1)
    {
        float& env = stage.env[channel];
        const float a = std::abs (x);
        // The follower moves by the attack fraction while the level is above it and by the release
        // fraction otherwise. Because it lags, the start of a loud sound can pass above the
        // ceiling.
        env += (a - env) * (env < a ? context.attack : context.release);
        // Near silence the gain is left at 1, which avoids dividing by an envelope of 0.
        if (env > 1.0e-9f)
        {
            const float e = env / std::pow (1.0f + std::pow (env / v, p), 1.0f / p);
            x = x * e / env;
        }
        return x;
    }
    const float a = std::abs (x);
    // The curve runs on the magnitude and the sign is put back afterwards, since pow of a negative
    // base with a fractional exponent is not a number.
    float y = std::copysign (a / std::pow (1.0f + std::pow (a / v, p), 1.0f / p), x);
    // Of the rows in both tables, only Amp 1, Dirt and Amp 2 exceed this limit.
    if (std::abs (m.asym) > 0.001f)
    {
        // The squared term lifts both polarities: with asym 0.02, 10 becomes 12 and -10 becomes
        // -8. That leaves an offset, which the one-pole blocker in the next statement removes.
        const float t = m.asym * y * y + y;
        y = t - stage.shapedPrev[channel] + context.dcPole * stage.blockedPrev[channel];
        stage.shapedPrev[channel] = t;
        stage.blockedPrev[channel] = y;
    }
    return y;
}

// One sample through one pass. A null diffuser drops more than the diffusion: the low cut and the
// band limits are skipped too. A caller that wants those without diffusion passes a diffuser and
// leaves diffusionInLoop false.
float runPass (const PassContext& c, Pass& pass, Diffuser* diffuser, SatStage& stage, float x) noexcept
{
    const int ch = c.channel;
    // Drive comes before the curve and postGain after it, so drive sets how hard the saturator
    // works and postGain only the level that follows.
    x = saturate (*c.sat, stage, ch, x * c.drive) * c.postGain;
    x = pass.eqHigh.process (ch, pass.eqMid.process (ch, pass.eqLow.process (ch, x)));
    if (diffuser != nullptr)
        x = pass.band.process (ch, pass.lowCut.process (ch, x));
    x = pass.model.process (ch, x);
    if (pass.highCutOn)
        x = pass.highCut.process (ch, x);
    // The context's lengths pointer is read only on this branch and must be set whenever it can be
    // taken.
    if (diffuser != nullptr && c.diffusionInLoop)
        x = diffuser->process (ch, x, c.g, *c.lengths);
    return x;
}

dsp::BiquadCoefficients<float> asBiquad (const dsp::FirstOrderCoefficients& c) noexcept
{
    return { c.b0, c.b1, 0.0f, c.a1, 0.0f };
}

// q is the ordinary Q, 0.707 for a second-order Butterworth; the doubling for the dsp design
// happens here, so callers must not do it.
dsp::BiquadCoefficients<float> lowPass2 (double hz, double q, double sampleRate) noexcept
{
    return dsp::biquad::lowPass<float> (clampedCorner (hz, sampleRate), sampleRate, 2.0 * q);
}

dsp::BiquadCoefficients<float> highPass2 (double hz, double q, double sampleRate) noexcept
{
    return dsp::biquad::highPass<float> (clampedCorner (hz, sampleRate), sampleRate, 2.0 * q);
}

dsp::BiquadCoefficients<float> lowPass1 (double hz, double sampleRate) noexcept
{
    return asBiquad (dsp::firstOrder::lowPass (cornerTan (hz, sampleRate)));
}

dsp::BiquadCoefficients<float> highPass1 (double hz, double sampleRate) noexcept
{
    return asBiquad (dsp::firstOrder::highPass (cornerTan (hz, sampleRate)));
}

// Appends to the cascade, so low-pass and high-pass sections can share its six places; sections
// beyond those are dropped.
void addButterworth (Cascade<6>& cascade, bool lowPass, int order, double hz, double qOverride, double sampleRate) noexcept
{
    for (int k = 0; k < order / 2; ++k)
    {
        // Order 4 gives Qs of 1.31 and 0.54. The first pair has the highest Q, so the override
        // replaces the most resonant section.
        const double q = k == 0 && qOverride > 0.0 ? qOverride : 1.0 / (2.0 * std::sin ((2.0 * k + 1.0) * pi / (2.0 * order)));
        cascade.add (lowPass ? lowPass2 (hz, q, sampleRate) : highPass2 (hz, q, sampleRate));
    }
    if (order % 2 == 1)
        cascade.add (lowPass ? lowPass1 (hz, sampleRate) : highPass1 (hz, sampleRate));
}

// Mixes (1 - g) of a low-pass with g of the dry signal over one denominator. At -18 dB g is 0.126,
// the level left far above the corner.
dsp::BiquadCoefficients<float> highCutShelf (double hz, float depthDb, double sampleRate) noexcept
{
    const auto lp = lowPass1 (std::max (hz, 20.0), sampleRate);
    const float g = dsp::dbToGain (depthDb);
    return { (1.0f - g) * lp.b0 + g, (1.0f - g) * lp.b1 + g * lp.a1, 0.0f, lp.a1, 0.0f };
}

dsp::BiquadCoefficients<float> lowCutShelf (double hz, float depthDb, double sampleRate) noexcept
{
    const auto hp = highPass1 (hz, sampleRate);
    // From -100 dB down the dry share is left out altogether, so the plain high-pass blocks DC
    // completely.
    if (depthDb <= -100.0f)
        return hp;
    const float g = dsp::dbToGain (depthDb);
    return { (1.0f - g) * hp.b0 + g, g * hp.a1 - (1.0f - g) * hp.b0, 0.0f, hp.a1, 0.0f };
}

// Zeros take their damping from loopQ and poles from bandQ. Gain is 1 at DC and Nyquist and bandQ
// / loopQ at the corner, so 2 and 1 give a half. Both Qs must be above 0.
dsp::BiquadCoefficients<float> qCorrection (double hz, double loopQ, double bandQ, double sampleRate) noexcept
{
    const double w = 2.0 * pi * clampedCorner (hz, sampleRate) / sampleRate;
    const double aLoop = std::sin (w) / (2.0 * loopQ), aBand = std::sin (w) / (2.0 * bandQ), d = 1.0 + aBand;
    const auto b1 = static_cast<float> (-2.0 * std::cos (w) / d);
    return { static_cast<float> ((1.0 + aLoop) / d), b1, static_cast<float> ((1.0 - aLoop) / d), b1,
             static_cast<float> ((1.0 - aBand) / d) };
}

std::array<int, 4> diffuserLengths (int channel, float size, double sampleRate) noexcept
{
    static constexpr float ms[2][4] = { { 19.21f, 23.25f, 31.21f, 40.17f }, { 28.15f, 30.73f, 32.4f, 42.94f } };
    std::array<int, 4> lengths {};
    // Size 0.5 at 44.1 kHz turns 19.21 ms into 424 samples. Size 0 would round to no delay, so
    // each stage keeps at least one sample.
    for (size_t s = 0; s < 4; ++s)
        lengths[s] = std::max (static_cast<int> (std::lround (size * ms[channel][s] * 0.001f * static_cast<float> (sampleRate))), 1);
    return lengths;
}
} // namespace tolvar::echochamber
