/*
 * Shapes transients by comparing envelope followers driven by the louder of the first two
 * channels. One follower jumps up with the peak, a second lags behind it on the rise and a third
 * lingers on the fall; the decibel gaps between them, weighted by attack and sustain, give one
 * gain for both channels. prepare or reset comes first, since process relies on the state and ramp
 * they set.
 */
#include "effects/Transient.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    constexpr float levelFloor = 0.00001f;

    float ratioDb (float numerator, float denominator) noexcept
    {
        const float ratio = numerator / std::max (denominator, levelFloor);
        return ratio > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (ratio)) : -100.0f;
    }
} // namespace

void TransientCore::setSpeed (float speed) noexcept
{
    // Speed divides the time, so 60 ms at speed 2 becomes 30 ms. A rise of 0 needs no time
    // constant: follow then returns the input itself, which makes that follower track peaks at
    // once.
    auto coefficient = [this, speed] (float ms) { return dsp::onePoleCoefficient (ms * 0.001f / speed, sampleRate); };
    fast.rise = 0.0f;
    fast.fall = coefficient (60.0f);
    slow.rise = coefficient (20.0f);
    slow.fall = coefficient (60.0f);
    hold.rise = 0.0f;
    hold.fall = coefficient (400.0f);
    lastSpeed = speed;
}

void TransientCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    output.setRampLength (static_cast<int> (std::floor (0.02 * sampleRate)));
    reset (settings);
}

void TransientCore::reset (const Settings& settings) noexcept
{
    fast.state = slow.state = hold.state = 0.0f;
    // Lies outside the speed range, so the next process call runs setSpeed and picks up a changed
    // sample rate as well.
    lastSpeed = -1.0f;
    output.setCurrentAndTarget (dsp::dbToGain (settings.output));
}

void TransientCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    if (buffer.getNumChannels() == 0)
        return;

    if (std::abs (settings.speed - lastSpeed) > 0.0001f)
        setSpeed (settings.speed);

    const float attack = 1.5f * settings.attack;
    const float sustain = 1.5f * settings.sustain;
    output.setTarget (dsp::dbToGain (settings.output));

    const int numSamples = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < numSamples; ++i)
    {
        const float level = std::max ({ std::abs (left[i]), right != nullptr ? std::abs (right[i]) : 0.0f, levelFloor });
        const float f = fast.follow (level);
        const float s = slow.follow (f);
        const float h = hold.follow (f);
        const float attackTerm = ratioDb (f, s);
        const float sustainTerm = ratioDb (h, f);
        // At attack 1 a gap of 10 dB gives 1.5 * 10 = 15 dB of boost; a gap of 20 dB would give 30
        // and is held at 24.
        const float gainDb = std::clamp (attack * attackTerm + sustain * sustainTerm, -24.0f, 24.0f);
        const float gain = dsp::unflooredDbToGain (gainDb) * output.getNextValue();
        left[i] *= gain;
        if (right != nullptr)
            right[i] *= gain;
    }
}

Transient::Transient (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const EffectParameters<Transient::Settings>& Transient::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Transient")
        .number ("attack", &Settings::attack, "Attack", linearRange (-1.0f, 1.0f, 0.001f), 0.0f)
        .number ("sustain", &Settings::sustain, "Sustain", linearRange (-1.0f, 1.0f, 0.001f), 0.0f)
        .number ("speed", &Settings::speed, "Speed", linearRange (0.25f, 4.0f, 0.001f, 0.5f), 1.0f)
        .number ("output", &Settings::output, "Output", linearRange (-24.0f, 12.0f, 0.01f), 0.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
