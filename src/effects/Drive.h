#pragma once

#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "dsp/Oversampler.h"
#include "dsp/SlidingMinimum.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace tolvar
{
// A ramp advanced by a whole block at once, spread in a straight line over the oversampled samples.
struct BlockRamp
{
    float start = 0.0f, step = 0.0f;

    static BlockRamp advance (dsp::LinearRamp& ramp, int baseSamples, size_t oversampledSamples) noexcept;
    float at (size_t j) const noexcept { return start + step * static_cast<float> (j + 1); }
};

// The wavefolder's processing, fed with its parameter values once per block.
class WavefolderCore
{
public:
    struct Settings
    {
        float fold = 0.3f;
        float bias = 0.0f;
        float shape = 1.0f;    // above 0.5 "Sine", else "Triangle"
        float output = 0.0f;   // dB
    };

    // The folding curves for v = drive × x + bias.
    static float triangle (float v) noexcept;

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    int latencySamples() const noexcept { return oversampling.latencySamples(); }

private:
    dsp::Oversampler oversampling { dsp::Oversampler::fourTimes };
    float previousInput[2] {}, previousOutput[2] {};
    float dcCoefficient = 0.999f;
    dsp::LinearRamp drive, bias, output;
};

// The look-ahead limiter's processing, fed with its parameter values once per block.
class LimiterCore
{
public:
    struct Settings
    {
        float input = 0.0f;      // dB
        float ceiling = -0.3f;   // dB
        float release = 60.0f;   // ms
    };

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    int latencySamples() const noexcept { return window - 1; }

private:
    double sampleRate = 44100.0;
    int window = 0;
    int writePosition = 0;                       // in the two gain windows
    dsp::SlidingMinimum lowestRequest;            // over the last window of gain requests
    std::vector<float> smoothedGains;             // the last window of them
    std::array<dsp::DelayRing, 2> delayed;        // the input, a window late
    double runningSum = 0.0;
    float smoothedGain = 1.0f;
    dsp::LinearRamp inputGain;
};

// The clipper's processing, fed with its parameter values once per block.
class ClipperCore
{
public:
    struct Settings
    {
        float input = 0.0f;      // dB
        float ceiling = -0.3f;   // dB
        float softness = 0.3f;
    };

    // The curve for a driven sample v, ceiling c and softness s.
    static float clip (float v, float ceiling, float softness) noexcept;

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset() noexcept { oversampling.reset(); }
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    int latencySamples() const noexcept { return oversampling.latencySamples(); }

private:
    dsp::Oversampler oversampling { dsp::Oversampler::fourTimes };
    dsp::LinearRamp input, ceiling, softness;
};

// Four-times oversampled wavefolder with a triangle or sine transfer curve.
class WavefolderEffect final : public CoreEffect<WavefolderCore>
{
public:
    WavefolderEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    int latencySamples() const override { return core.latencySamples(); }
};

// Stereo-linked look-ahead peak limiter.
class LimiterEffect final : public CoreEffect<LimiterCore>
{
public:
    LimiterEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    int latencySamples() const override { return core.latencySamples(); }
};

// Four-times oversampled clipper with an adjustable soft knee.
class ClipperEffect final : public CoreEffect<ClipperCore>
{
public:
    ClipperEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    int latencySamples() const override { return core.latencySamples(); }
};
} // namespace tolvar
