#pragma once

#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

namespace tolvar
{
// The gain stage's processing, fed with its parameter values once per block.
class GainCore
{
public:
    struct Settings
    {
        float gain = 0.0f;    // dB; at or below -60 silence
        float level = 1.0f;   // linear, clamped to 0..1
    };

    // The linear factor a setting asks for.
    static float targetFactor (const Settings& settings) noexcept;

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    dsp::LinearRamp factor;
};

// The panner's processing, fed with its parameter value once per block.
class PanCore
{
public:
    struct Settings
    {
        float pan = 0.0f;   // -1 left .. +1 right
    };

    // The left and right gains at a pan position: sine and cosine scaled by √2, unity at the centre.
    static std::pair<float, float> channelGains (float pan) noexcept;

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    dsp::LinearRamp position;
};

// Level stage in decibels with a linear level control on top.
class Gain final : public CoreEffect<GainCore>
{
public:
    Gain (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};

// Constant-power panner, unity gain at the centre.
class Pan final : public CoreEffect<PanCore>
{
public:
    Pan (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
