/*
 * Derives one gain per sample from the first two channels and applies it to both, which keeps the
 * stereo balance; further channels pass unchanged. The compressor turns the peak level into a gain
 * change in dB and smooths that, while the gate compares a smoothed RMS level with an opening and
 * a closing level and smooths the gain itself. Settings become coefficients at the start of each
 * process() call, and the envelopes carry over between calls, so prepare() has to come first and
 * reset() is for breaks in the signal.
 */
#include "effects/Dynamics.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    // Two straight pieces: the lower half of the travel covers -96 to -24 dB, the upper half the
    // finer -24 to +6 dB.
    juce::NormalisableRange<float> gateThresholdRange()
    {
        // The first two functions must stay exact inverses: the pieces meet at 0.5 and -24 dB, and
        // -40 dB sits at 56 / 144, about 0.39. The third snaps to 0.01 dB.
        return { -96.0f, 6.0f,
                 [] (float, float, float p) { return p <= 0.5f ? -96.0f + 144.0f * p : -24.0f + 60.0f * (p - 0.5f); },
                 [] (float, float, float v) { return v <= -24.0f ? (v + 96.0f) / 144.0f : (v + 24.0f) / 60.0f + 0.5f; },
                 [] (float, float, float v) { return std::round (v * 100.0f) / 100.0f; } };
    }
} // namespace

// The pieces join without a step: at 3 the knee gives -slope * 36 / 12, the same -3 * slope as the
// straight line. At 0 with slope 0.75 the result is about -0.56 dB.
float SimpleCompressorCore::gainComputer (float x, float slope) noexcept
{
    // A 6 dB soft knee centred on 0 dB.
    if (x <= -3.0f)
        return 0.0f;
    if (x >= 3.0f)
        return -slope * x;
    return -slope * (x + 3.0f) * (x + 3.0f) / 12.0f;
}

void SimpleCompressorCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    output.setRampLength (static_cast<int> (std::floor (sampleRate * 0.02)));
    reset (settings);
}

void SimpleCompressorCore::reset (const Settings& settings) noexcept
{
    envelope = 0.0f;
    // Jumps to the set gain, so playback after a reset does not begin with a glide from an old
    // value.
    output.setCurrentAndTarget (dsp::dbToGain (settings.output));
}

void SimpleCompressorCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const float amount = std::clamp (settings.amount, 0.0f, 1.0f);
    const float speed = std::clamp (settings.speed, 0.0f, 1.0f);
    // The coefficients are the share of the old envelope kept per sample. Raising speed from 0 to
    // 1 takes the attack from 30 to 0.5 and the release from 500 to 40.
    const float attack = dsp::dynamicsCoefficient (30.0f - 29.5f * speed, sampleRate);
    const float release = dsp::dynamicsCoefficient (500.0f - 460.0f * speed, sampleRate);
    // Raising the level by drive acts like lowering the threshold. At amount 0.5 the drive is 18
    // dB and the ratio 4.5, so a full-scale peak is reduced by 14 dB and the make-up is 7 dB. At 0
    // the slope is 0 and nothing is compressed.
    const float drive = 36.0f * amount;
    const float slope = 1.0f - 1.0f / (1.0f + 7.0f * amount);
    // Half the reduction a full-scale peak would get comes back as make-up.
    const float makeup = -0.5f * gainComputer (drive, slope);
    output.setTarget (dsp::dbToGain (settings.output));

    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    float* left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < numSamples; ++i)
    {
        const float peak = std::max (left != nullptr ? std::abs (left[i]) : 0.0f, right != nullptr ? std::abs (right[i]) : 0.0f);
        // The floor of -120 dB keeps silence away from the logarithm of 0.
        const float x = 20.0f * std::log10 (std::max (peak, 0.000001f)) + drive;
        const float g = gainComputer (x, slope);
        // More reduction means a lower g, so a falling envelope is the attack.
        envelope = g + (envelope - g) * (envelope > g ? attack : release);
        const float o = output.getNextValue();
        const float factor = o * dsp::dbToGain (envelope + makeup);
        if (left != nullptr)
            left[i] *= factor;
        if (right != nullptr)
            right[i] *= factor;
    }
}

float GateCore::openThresholdDb (float threshold) noexcept
{
    // Both branches give -19.5 dB at -24. Below that the knob's travel is stretched to another
    // scale: -40 opens at about -29.8 dB and -96 at -65.75 dB.
    if (threshold >= -24.0f)
        return threshold + 4.5f;
    return ((threshold + 96.0f) / 144.0f - 0.5f) * 92.5f - 19.5f;
}

float GateCore::closedGain (const Settings& settings) noexcept
{
    // The limit lies just above the range's lowest setting of -80 dB, which therefore counts as
    // silence.
    return dsp::dbToGain (settings.range, -79.99f);
}

void GateCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    reset (settings);
}

void GateCore::reset (const Settings& settings) noexcept
{
    level = 0.0f;
    open = false;
    holdCountdown = 0;
    // Starts at the closed gain, so there is no fade down from an open gate.
    gain = closedGain (settings);
}

void GateCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const float openDb = openThresholdDb (settings.threshold);
    const float openLevel = dsp::dbToGain (openDb);
    const float closeLevel = dsp::dbToGain (openDb - 4.0f);
    const float closed = closedGain (settings);
    const auto sr = static_cast<float> (sampleRate);
    const float detector = dsp::onePole::pole (0.002f, sr);
    const float attack = dsp::onePole::pole (std::max (settings.attack, 0.01f) * 0.001f, sr);
    const float release = dsp::onePole::pole (std::max (settings.release, 0.01f) * 0.001f, sr);
    // Counted in samples below the closing level: a count of 3 closes on the third one, while 0
    // and 1 both close on the first.
    const int holdLength = static_cast<int> (settings.hold * 0.001f * sr);

    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    float* left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x0 = left != nullptr ? left[i] : 0.0f;
        // Averaging the two squares gives equal channels the same level as the mono signal.
        const float meanSquare = right != nullptr ? (x0 * x0 + right[i] * right[i]) * 0.5f : x0 * x0;
        level = meanSquare + (level - meanSquare) * detector;
        const float rms = std::sqrt (level);
        if (rms >= openLevel)
        {
            open = true;
            holdCountdown = holdLength;
        }
        else if (open && rms < closeLevel)
        {
            // Samples in the hysteresis band pause the hold count.
            if (holdCountdown-- <= 1)
                open = false;
        }

        const float target = open ? 1.0f : closed;
        // Here the coefficient is the share kept, so a larger one moves more slowly. With a range
        // of 0 dB both targets are 1 and the gate has no effect.
        gain = target + (gain - target) * (gain < target ? attack : release);
        if (left != nullptr)
            left[i] *= gain;
        if (right != nullptr)
            right[i] *= gain;
    }
}

// parameters() is static, so it can be called here before the object's base exists.
SimpleCompressor::SimpleCompressor (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const EffectParameters<SimpleCompressor::Settings>& SimpleCompressor::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Compress")
        .number ("amount", &Settings::amount, "Amount", linearRange (0.0f, 1.0f, 0.001f), 0.5f)
        .number ("speed", &Settings::speed, "Speed", linearRange (0.0f, 1.0f, 0.001f), 0.5f)
        .number ("output", &Settings::output, "Output", linearRange (-12.0f, 12.0f, 0.01f), 0.0f)
        .enabledSwitch();
    return declared;
}

Gate::Gate (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const EffectParameters<Gate::Settings>& Gate::parameters()
{
    // The lowest attack and release lie above the 0.01 ms floor in process(), so that floor does
    // not alter the declared range.
    static const auto declared = EffectParameters<Settings> ("Gate")
        .number ("threshold", &Settings::threshold, "Threshold", gateThresholdRange(), -40.0f)
        .number ("attack", &Settings::attack, "Attack", linearRange (0.1f, 50.0f, 0.01f, 0.4f), 1.0f)
        .number ("hold", &Settings::hold, "Hold", linearRange (0.0f, 500.0f, 0.1f, 0.5f), 20.0f)
        .number ("release", &Settings::release, "Release", linearRange (5.0f, 2000.0f, 0.1f, 0.4f), 150.0f)
        .number ("range", &Settings::range, "Range", linearRange (-80.0f, 0.0f, 0.01f), -80.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
