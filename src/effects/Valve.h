#pragma once

#include "dsp/Biquad.h"
#include "dsp/LinearRamp.h"
#include "dsp/Oversampler.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <memory>

namespace tolvar
{
// The two-stage valve transfer with its bias drift and coupling, one channel at one rate.
struct ValveModel
{
    // Constants of the model at a rate (twice the host rate when oversampled).
    void setRate (double rate) noexcept;
    void clear() noexcept;
    float process (float x, float outputGain) noexcept { return processWith (x, outputGain, transfer); }

    // The model with another transfer curve in place of its own.
    template <typename Transfer>
    float processWith (float x, float stageGain, Transfer&& curve) noexcept
    {
        const float u1 = x / 2.6599f + bias1;
        const float y1 = curve (u1) * 2.6599f;
        drift (bias1, u1);
        block (blocked1, previous1, y1);

        const float u2 = blocked1 * stageGain + bias2;
        const float y2 = curve (u2);
        drift (bias2, u2);
        block (blocked2, previous2, y2);
        return blocked2 * 1.0299f;
    }

    // The transfer curve: soft towards +0.665, hard towards -0.4553.
    static float transfer (float u) noexcept;

    void drift (float& bias, float u) const noexcept { bias += std::max (u - 0.18213f, 0.0f) * biasCharge + biasRecovery * bias; }
    void block (float& blocked, float& previous, float y) const noexcept
    {
        blocked = blocker * blocked + (y - previous);
        previous = y;
    }

    float biasCharge = -0.0003521f, biasRecovery = -1.0f / (48000.0f * 0.15295f), blocker = 0.999f;
    float bias1 = 0.0f, bias2 = 0.0f, previous1 = 0.0f, blocked1 = 0.0f, previous2 = 0.0f, blocked2 = 0.0f;
};

// The valve preamp's processing: tone stack and hiss at the host rate, the valve model at twice it.
class ValveCore
{
public:
    struct Settings
    {
        float input = 0.5f;
        float output = 0.5f;
        float bass = 0.5f;
        float treble = 0.5f;
        float mix = 1.0f;
        float mic = 0.0f;     // 0 Line, 1 Mic
        float noisy = 0.0f;   // on/off
    };

    ValveCore();

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    int latencySamples() const noexcept { return oversampler.latencySamples(); }

private:
    struct Hiss
    {
        juce::Random random;
        float p0 = 0.0f, p1 = 0.0f, p2 = 0.0f, highPassed = 0.0f, previousPink = 0.0f;

        float next (float coefficient) noexcept;
    };

    void designTone (float bassDb, float trebleDb) noexcept;
    void setTargets (const Settings& settings) noexcept;

    double sampleRate = 48000.0;
    // The dry channels ride along so that they come out as late as the wet ones.
    dsp::Oversampler oversampler { { 4, 1 } };
    juce::AudioBuffer<float> work;
    std::array<dsp::BiquadSection<double>, 2> bassFilters, trebleFilters;
    float designedBass = 1.0e9f, designedTreble = 1.0e9f;
    std::array<ValveModel, 2> models;
    dsp::LinearRamp inputGain, outputGain, mix;
    std::array<Hiss, 2> hiss;
    float hissCoefficient = 0.99f;
};

// Valve: a two-stage valve preamp with a fixed-voicing tone stack, a mic-input character and hiss.
class ValveEffect final : public CoreEffect<ValveCore>
{
public:
    ValveEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    // One settled cycle of a 48 kHz test sine through the valve model, as 48 points; count is not read.
    static void cycle (float amplitude, float inputGain, float outputGain, float* out, int count);

    int latencySamples() const override { return core.latencySamples(); }
    double tailSeconds() const override { return 0.05; }
};
} // namespace tolvar
