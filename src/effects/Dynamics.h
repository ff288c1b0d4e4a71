#pragma once

#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The one-knob compressor's processing, fed with its parameter values once per block.
class SimpleCompressorCore
{
public:
    struct Settings
    {
        float amount = 0.5f;
        float speed = 0.5f;
        float output = 0.0f;   // dB
    };

    // The gain change in dB for a level x dB over the knee's centre, with slope 1 - 1/ratio.
    static float gainComputer (float x, float slope) noexcept;

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    double sampleRate = 44100.0;
    float envelope = 0.0f;   // dB, at most 0
    dsp::LinearRamp output;
};

// The gate's processing, fed with its parameter values once per block.
class GateCore
{
public:
    struct Settings
    {
        float threshold = -40.0f;   // dB on the knob's scale
        float attack = 1.0f;        // ms
        float hold = 20.0f;         // ms
        float release = 150.0f;     // ms
        float range = -80.0f;       // dB of the closed gate; -80 mutes
    };

    // The RMS level in dB at which a threshold setting opens the gate.
    static float openThresholdDb (float threshold) noexcept;

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    bool isOpen() const noexcept { return open; }

private:
    static float closedGain (const Settings& settings) noexcept;

    double sampleRate = 44100.0;
    float level = 0.0f;   // smoothed mean square
    float gain = 0.0f;
    bool open = false;
    int holdCountdown = 0;
};

// One-knob compressor: "amount" sets threshold, ratio and make-up, "speed" attack and release.
class SimpleCompressor final : public CoreEffect<SimpleCompressorCore>
{
public:
    SimpleCompressor (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};

// Noise gate with hysteresis, hold and a floor for the closed state.
class Gate final : public CoreEffect<GateCore>
{
public:
    Gate (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
