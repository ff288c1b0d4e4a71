#pragma once

#include "dsp/Biquad.h"
#include "dsp/CellClock.h"
#include "dsp/LinearRamp.h"
#include "dsp/Oversampler.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

namespace tolvar
{
// The saturator's processing, fed with its parameter values once per block.
class SaturatorCore
{
public:
    struct Settings
    {
        float type = 0.0f;    // 0 "Tube", 1 "Tape", 2 "Hard Clip"; the fraction is dropped
        float drive = 0.0f;   // dB
        float tone = 0.0f;    // -1 .. 1
    };

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    int latencySamples() const noexcept { return oversampler.latencySamples(); }

    // The tone low-pass corner for a tone value at a sample rate.
    static float toneFrequency (float tone, double sampleRate) noexcept;

private:
    dsp::Oversampler oversampler { dsp::Oversampler::twoTimes };
    dsp::Biquad tone, highPass;   // the tone low-pass, then the DC cut
    float lastTone = 1.0e9f;
    dsp::LinearRamp drive;
    dsp::CellClock cells;
    double sampleRate = 44100.0;
};

// Waveshaper with three curves, run at twice the sample rate.
class Saturator final : public CoreEffect<SaturatorCore>
{
public:
    Saturator (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    int latencySamples() const override { return core.latencySamples(); }
};
} // namespace tolvar
