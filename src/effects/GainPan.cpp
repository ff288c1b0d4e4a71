/*
 * Applies a smoothed gain and a smoothed constant-power pan in place. In both cores, prepare sets
 * the ramp length and starts at the given settings without a glide, process sets a new target once
 * per block and moves towards it, and reset ends a running glide by jumping to the settings. Gain
 * and Pan connect these cores to their parameter declarations.
 */
#include "effects/GainPan.h"

#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"
#include "dsp/RampedGain.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
// Folds decibels and level into one linear factor, so a single ramp covers changes to either. 0 dB
// at level 0.5 gives 0.5.
float GainCore::targetFactor (const Settings& settings) noexcept
{
    const float gain = dsp::dbToGain (settings.gain, -60.0f);
    return gain * std::clamp (settings.level, 0.0f, 1.0f);
}

void GainCore::prepare (double sampleRate, int, const Settings& settings)
{
    // A 5 ms ramp, rounded down to whole samples: 220 at 44100 Hz.
    factor.setRampLength (static_cast<int> (std::floor (sampleRate * 0.005)));
    reset (settings);
}

void GainCore::reset (const Settings& settings) noexcept
{
    factor.setCurrentAndTarget (targetFactor (settings));
}

void GainCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    factor.setTarget (targetFactor (settings));
    dsp::applyRampedGain (factor, buffer, std::min (buffer.getNumChannels(), 2));
}

// The squares of the two gains add up to 2, which keeps the power constant. Centre gives 1 on both
// sides, pan 0.5 about 0.54 and 1.31, and hard left 1.41 and 0.
std::pair<float, float> PanCore::channelGains (float pan) noexcept
{
    // θ = (p + 1)π/4; cos θ is taken as sin((1 − p)π/4) so both extremes give an exact zero.
    const double p = std::clamp (pan, -1.0f, 1.0f);
    const double quarterPi = juce::MathConstants<double>::pi * 0.25;
    return { static_cast<float> (juce::MathConstants<double>::sqrt2 * std::sin ((1.0 - p) * quarterPi)),
             static_cast<float> (juce::MathConstants<double>::sqrt2 * std::sin ((1.0 + p) * quarterPi)) };
}

void PanCore::prepare (double sampleRate, int, const Settings& settings)
{
    position.setRampLength (static_cast<int> (std::floor (sampleRate * 0.02)));
    reset (settings);
}

void PanCore::reset (const Settings& settings) noexcept
{
    position.setCurrentAndTarget (settings.pan);
}

void PanCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    // A mono buffer passes unchanged, and position keeps its old target.
    if (buffer.getNumChannels() < 2)
        return;

    position.setTarget (settings.pan);
    const int numSamples = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    // Has to follow setTarget: asked earlier, it could miss a change made for this block and jump
    // straight to the new gains.
    if (! position.isSmoothing())
    {
        const auto [gainL, gainR] = channelGains (position.getTargetValue());
        juce::FloatVectorOperations::multiply (left, gainL, numSamples);
        juce::FloatVectorOperations::multiply (right, gainR, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // Gliding the position instead of the two gains keeps the power constant during the move
        // as well.
        const auto [gainL, gainR] = channelGains (position.getNextValue());
        left[i] *= gainL;
        right[i] *= gainR;
    }
}

Gain::Gain (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const EffectParameters<Gain::Settings>& Gain::parameters()
{
    static const auto declared = EffectParameters<Settings> ("")
        // Skew 2 puts the middle of the travel near 0 dB and a quarter at -18 dB.
        .number ("gain", &Settings::gain, "Gain", linearRange (-60.0f, 24.0f, 0.01f, 2.0f), 0.0f)
        .onOff ("enabled", readByGraph, "Gain On", true)
        .number ("level", &Settings::level, "Gain Level", linearRange (0.0f, 1.0f, 0.001f), 1.0f);
    return declared;
}

Pan::Pan (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

// As with Gain, the enabled switch has no Settings member, so the core processes without regard to
// it.
const EffectParameters<Pan::Settings>& Pan::parameters()
{
    static const auto declared = EffectParameters<Settings> ("")
        .number ("pan", &Settings::pan, "Pan", linearRange (-1.0f, 1.0f, 0.001f), 0.0f)
        .onOff ("enabled", readByGraph, "Pan On", true);
    return declared;
}
} // namespace tolvar
