#include "effects/RingMod.h"

#include "effects/CoreEffect.h"
#include "ModulationEngine.h"
#include "effects/EffectParameters.h"

#include <cmath>

namespace tolvar
{
namespace
{
    float carrier (int shape, double phase) noexcept
    {
        const auto s = static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * phase));
        if (shape == 1)
            return std::asin (juce::jlimit (-1.0f, 1.0f, s)) * 2.0f / juce::MathConstants<float>::pi;
        if (shape == 2)
            return std::tanh (8.0f * s) / std::tanh (8.0f);
        return s;
    }

    double wrapped (double phase) noexcept { return phase - std::floor (phase); }
} // namespace

RingMod::RingMod (ModulationEngine& modulation, const juce::String& prefix)
{
    freq = modulation.bindValue (prefix + "freq");
    spread = modulation.bindValue (prefix + "spread");
    shape = modulation.bindValue (prefix + "shape");
    bias = modulation.bindValue (prefix + "bias");
    blockCounter = readoutsFor (modulation, prefix);
}

void RingMod::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    const int length = static_cast<int> (std::floor (0.02 * sampleRate));
    frequencyRamp.setRampLength (length);
    biasRamp.setRampLength (length);
    frequencyRamp.setCurrentAndTarget (frequencyRamp.getTargetValue());
    biasRamp.setCurrentAndTarget (biasRamp.getTargetValue());
    reset();
}

void RingMod::reset()
{
    phaseLeft = phaseRight = 0.0;
    frequencyRamp.setCurrentAndTarget (readOr (freq, 220.0f));
    biasRamp.setCurrentAndTarget (readOr (bias, 0.0f));
}

void RingMod::process (juce::AudioBuffer<float>& buffer)
{
    if (blockCounter != nullptr)
        blockCounter->count (0, 4096.0f);

    const float shapeValue = readOr (shape, 0.0f);
    const int shapeIndex = shapeValue >= 2.0f ? 2 : (shapeValue >= 1.0f ? 1 : 0);
    const double ratio = std::pow (1.5, static_cast<double> (readOr (spread, 0.0f)));
    frequencyRamp.setTarget (readOr (freq, 220.0f));
    biasRamp.setTarget (readOr (bias, 0.0f));

    const int numSamples = buffer.getNumSamples();
    if (numSamples == 0)
        return;
    if (buffer.getNumChannels() == 0)
    {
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
        left[n] *= carrier (shapeIndex, phaseLeft) * (1.0f - b) + b;
        if (right != nullptr)
        {
            right[n] *= carrier (shapeIndex, phaseRight) * (1.0f - b) + b;
            phaseRight = wrapped (phaseRight + ratio * f / sampleRate);
        }
        phaseLeft = wrapped (phaseLeft + f / sampleRate);
    }
}

const EffectParameterList& RingMod::parameters()
{
    static const auto declared = EffectParameters<NoSettings> ("Ring")
        .number ("freq", boundByEffect, "Freq", { 1.0f, 5000.0f, 0.01f, 0.3f }, 220.0f)
        .number ("spread", boundByEffect, "Spread", unitRange(), 0.0f)
        .choice ("shape", boundByEffect, "Shape", { "Sine", "Triangle", "Square" }, 0)
        .number ("bias", boundByEffect, "Bias", unitRange(), 0.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
