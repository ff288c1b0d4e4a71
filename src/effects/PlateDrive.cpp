/*
 * Provides the level-dependent parts of the plate reverb: the driver stage ahead of the tanks and
 * the gate that lowers the wet output. A drive setting becomes a pair of gains around DriveStage,
 * which shapes the signal with a table curve, with level control in the solid type. Gate::set
 * derives thresholds and steps per block, then Gate::next follows the dry input sample by sample.
 * Both classes need prepare before use, since their smoothing steps depend on the sample rate.
 */
#include "effects/PlateDrive.h"

#include "dsp/Conversions.h"
#include "dsp/OnePole.h"
#include "effects/PlateFills.h"

#include <algorithm>
#include <cmath>

namespace tolvar::plate
{
namespace
{
    dsp::FirstOrderCoefficients shelfAt (double hz, double shelfDb, double sampleRate) noexcept
    {
        // The cap at 0.45 of the sample rate keeps the tangent away from its pole at Nyquist.
        const double t = std::tan (3.14159265358979323846 * std::min (0.45 * sampleRate, hz) / sampleRate);
        return dsp::firstOrder::highShelf (dsp::unflooredDbToGain (shelfDb), t);
    }
} // namespace

Electronics electronicsOf (float value) noexcept
{
    // The self-comparison catches NaN, which would otherwise fail both range tests and select
    // clean.
    return value < 1.0f || ! (value == value) ? Electronics::tube : (value < 2.0f ? Electronics::solid : Electronics::clean);
}

DriveGains driveGains (Electronics type, float drive) noexcept
{
    switch (type)
    {
        // The second gain takes back part of the first, so the net change is 0.6 dB per dB of
        // drive. A drive of 12 gives about 10.1 dB before and -2.07 dB after the curve.
        case Electronics::tube: return { dsp::dbToGain (0.8417f * drive), dsp::dbToGain ((0.6f - 0.8417f) * drive + 0.831f) };
        case Electronics::solid: return { dsp::dbToGain (0.7832f * drive), dsp::dbToGain ((0.6f - 0.7832f) * drive + 3.57f) };
        case Electronics::clean: break;
    }
    return { 1.0f, dsp::dbToGain (0.2f * drive) };
}

float curveAt (const float (&curve)[2049], float x) noexcept
{
    // Maps -8 .. 8 to 0 .. 2048, so an input of 1 lands on point 1152; inputs beyond the range
    // hold the end values.
    const float p = std::clamp ((x * 0.125f * 0.5f + 0.5f) * 2048.0f, 0.0f, 2048.0f);
    // Stopping at 2047 keeps i + 1 inside the array; an input of 8 then reads the last point with
    // fraction 1.
    const int i = dsp::clampedIndex (p, 0, 2047);
    return curve[i] + (curve[i + 1] - curve[i]) * (p - static_cast<float> (i));
}

void DriveStage::prepare (double sampleRate)
{
    // Highs meet the tube curve 4 dB louder and are lowered by the same amount afterwards, so they
    // are shaped more strongly than lows.
    emphasis.c = shelfAt (700.0, 4.0, sampleRate);
    deEmphasis.c = shelfAt (700.0, -4.0, sampleRate);
    detector.c = shelfAt (400.0, 7.0, sampleRate);
    attack = dsp::onePole::step (0.0005f, static_cast<float> (sampleRate));
    release = dsp::onePole::step (0.08f, static_cast<float> (sampleRate));
    clear();
}

void DriveStage::clear() noexcept
{
    emphasis.clear();
    deEmphasis.clear();
    detector.clear();
    envelope = 0.0f;
}

float DriveStage::process (Electronics type, float x) noexcept
{
    if (type == Electronics::tube)
        return deEmphasis.process (curveAt (tubeCurve, emphasis.process (x)));
    if (type == Electronics::clean)
        return x;

    const float e = std::abs (detector.process (x));
    envelope += (e - envelope) * (e > envelope ? attack : release);
    // Level in dB above a threshold of -12.848 dB, with silence held at -120 dB so the logarithm
    // never sees zero.
    const float w = (envelope > 0.0f ? std::max (20.0f * std::log10 (envelope), -120.0f) : -120.0f) + 12.848f;
    float reduction = 0.0f;
    // Above the knee the ratio is 3.028 to 1: 6 dB over the threshold gives 1.98 - 6 = -4.02 dB.
    // The quadratic below joins it at w = 0.9235, where both give -0.62 dB.
    if (2.0f * w > 1.847f)
        reduction = w / 3.028f - w;
    else if (2.0f * w >= -1.847f)
        reduction = (w + 0.9235f) * (w + 0.9235f) * -0.669749f / 3.694f;
    return curveAt (solidCurve, x * dsp::dbToGain (reduction));
}

void Gate::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    slowStep = dsp::onePole::step (0.145f, static_cast<float> (sampleRate));
    fastStep = dsp::onePole::step (0.066f, static_cast<float> (sampleRate));
    disarmStep = dsp::onePole::step (1.48f, static_cast<float> (sampleRate));
    openStep = dsp::onePole::step (0.01f, static_cast<float> (sampleRate));
    closeStep = dsp::onePole::step (0.505f, static_cast<float> (sampleRate));
    clear();
}

void Gate::clear() noexcept
{
    slow = fast = armed = gainDb = 0.0f;
}

void Gate::set (float gate, float depth) noexcept
{
    on = gate < 0.999f;
    if (! on)
        return;
    threshold = std::clamp (gate, 0.0f, 1.0f) * 40.0f - 40.0f;
    const float level = dsp::dbToGain (threshold);
    thresholdPower = level * level;
    const float d = std::clamp (depth, 0.0f, 1.0f);
    const float spread = 499.0f * d * d + 1.0f;
    depthDb = spread * -0.0148f - 2.4f;
    // What the full depth adds to the basic 2.31 dB; a depth setting of 0.5 gives -4.26 dB and
    // thus 1.95 here.
    extra = -2.31f - std::min (-2.31f, depthDb);
    armStep = dsp::onePole::step (std::pow (125.0f / spread, 0.494f) * 0.662f, static_cast<float> (sampleRate));
}

float Gate::next (float left, float right) noexcept
{
    if (! on)
        return 1.0f;
    const float p = (left * left + right * right) * 0.5f;
    slow += (p - slow) * slowStep;
    fast += (p - fast) * fastStep;
    if (thresholdPower < slow)
        armed += (1.0f - armed) * armStep;

    const float slowDb = 10.0f * std::log10 (slow + 1.0e-12f), fastDb = 10.0f * std::log10 (fast + 1.0e-12f);
    // Runs from 0 at 7.9 dB below the threshold to 1 at 10.9 dB below it.
    const float quiet = std::clamp ((threshold - 7.9f - slowDb) / 3.0f, 0.0f, 1.0f);
    const float present = std::clamp ((44.5f + fastDb) / 6.8f, 0.0f, 1.0f);
    // Disarms only while the input is quiet yet still present. In full silence present is 0, so
    // the gate stays armed and keeps the tail down.
    armed -= disarmStep * armed * present * quiet;
    const float fall = slowDb - fastDb;
    // Falls from 1 to 0 as the fast level drops 1 dB below the slow one, which moves the target
    // from the basic 2.31 dB to the full depth.
    const float k = fall < 0.0f ? 1.0f : 1.0f - std::min (fall, 1.0f);
    const float target = -armed * (2.31f + extra * (1.0f - k * present));
    gainDb += (target - gainDb) * (target > gainDb ? openStep : closeStep);
    return dsp::dbToGain (gainDb);
}
} // namespace tolvar::plate
