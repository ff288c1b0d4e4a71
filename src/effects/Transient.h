#pragma once

#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The transient shaper's processing, fed with its parameter values once per block.
class TransientCore
{
public:
    struct Settings
    {
        float attack = 0.0f;    // -1 .. 1
        float sustain = 0.0f;   // -1 .. 1
        float speed = 1.0f;     // divides every time constant
        float output = 0.0f;    // dB
    };

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    struct Follower
    {
        float state = 0.0f, rise = 0.0f, fall = 0.0f;

        float follow (float x) noexcept
        {
            state = (state - x) * (x > state ? rise : fall) + x;
            return state;
        }
    };

    void setSpeed (float speed) noexcept;

    double sampleRate = 44100.0;
    float lastSpeed = -1.0f;
    Follower fast, slow, hold;
    dsp::LinearRamp output;
};

// Transient shaper: attack and sustain gains from envelope followers of the stereo peak.
class Transient final : public CoreEffect<TransientCore>
{
public:
    Transient (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
