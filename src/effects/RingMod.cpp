/*
 * Multiplies the audio by a periodic carrier, with a bias that fades the multiplier towards one.
 * Each process call sets the targets of the frequency and bias ramps, then the sample loop steps
 * both ramps and moves one carrier phase per channel. prepare sets the rate and the ramp lengths
 * before it calls reset, which zeroes both phases and puts the ramps straight on the settings.
 */
#include "effects/RingMod.h"

#include <cmath>

namespace tolvar
{
namespace
{
    // Keeps a phase within one cycle, so 1.25 becomes 0.25 and precision does not fade as the
    // phase runs on.
    double wrapped (double phase) noexcept { return phase - std::floor (phase); }
} // namespace

float RingModCore::carrier (int shape, double phase) noexcept
{
    const auto s = static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * phase));
    if (shape == 1)
        return std::asin (juce::jlimit (-1.0f, 1.0f, s)) * 2.0f / juce::MathConstants<float>::pi;
    // Dividing by tanh (8) brings the peaks back to 1.
    if (shape == 2)
        return std::tanh (8.0f * s) / std::tanh (8.0f);
    return s;
}

RingMod::RingMod (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
    core.setBlockCounter (readoutsFor (modulation, prefix));
}

void RingModCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    const int length = static_cast<int> (std::floor (0.02 * sampleRate));
    frequencyRamp.setRampLength (length);
    biasRamp.setRampLength (length);
    frequencyRamp.setCurrentAndTarget (frequencyRamp.getTargetValue());
    biasRamp.setCurrentAndTarget (biasRamp.getTargetValue());
    reset (settings);
}

void RingModCore::reset (const Settings& settings) noexcept
{
    phaseLeft = phaseRight = 0.0;
    frequencyRamp.setCurrentAndTarget (settings.freq);
    biasRamp.setCurrentAndTarget (settings.bias);
}

void RingModCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    if (blockCounter != nullptr)
        blockCounter->count (0, 4096.0f);

    const int shapeIndex = settings.shape >= 2.0f ? 2 : (settings.shape >= 1.0f ? 1 : 0);
    // Spread detunes the right channel alone: 0 gives equal rates, 1 turns 220 Hz on the left into
    // 330 Hz on the right.
    const double ratio = std::pow (1.5, static_cast<double> (settings.spread));
    frequencyRamp.setTarget (settings.freq);
    biasRamp.setTarget (settings.bias);

    const int numSamples = buffer.getNumSamples();
    if (numSamples == 0)
        return;
    if (buffer.getNumChannels() == 0)
    {
        // With no channel to write, the ramps still move on by the block's length, so a glide
        // keeps its timing.
        frequencyRamp.skip (numSamples);
        biasRamp.skip (numSamples);
        return;
    }

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int n = 0; n < numSamples; ++n)
    {
        const double f = frequencyRamp.getNextValue();
        const float b = biasRamp.getNextValue();
        // Bias 0 is pure ring modulation and bias 1 passes the input; at 0.5 a carrier of -1 .. 1
        // becomes a gain of 0 .. 1.
        left[n] *= carrier (shapeIndex, phaseLeft) * (1.0f - b) + b;
        if (right != nullptr)
        {
            right[n] *= carrier (shapeIndex, phaseRight) * (1.0f - b) + b;
            phaseRight = wrapped (phaseRight + ratio * f / sampleRate);
        }
        phaseLeft = wrapped (phaseLeft + f / sampleRate);
    }
}

const EffectParameters<RingMod::Settings>& RingMod::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Ring")
        .number ("freq", &Settings::freq, "Freq", linearRange (1.0f, 5000.0f, 0.01f, 0.3f), 220.0f)
        .number ("spread", &Settings::spread, "Spread", unitRange(), 0.0f)
        .choice ("shape", &Settings::shape, "Shape", { "Sine", "Triangle", "Square" }, 0)
        .number ("bias", &Settings::bias, "Bias", unitRange(), 0.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
