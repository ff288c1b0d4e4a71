#pragma once

#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

namespace tolvar
{
// The compressor's processing, fed with its parameter values once per block.
class CompressorCore
{
public:
    struct Settings
    {
        float threshold = -12.0f;   // dB
        float ratio = 4.0f;
        float attack = 10.0f;       // ms
        float release = 100.0f;     // ms
        float makeup = 0.0f;        // dB
        float scHpf = 20.0f;        // Hz; at or below 20.5 the detector hears the full band
    };

    CompressorCore();

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    juce::dsp::BallisticsFilter<float> detector;
    juce::dsp::StateVariableTPTFilter<float> detectorHighPass;
    dsp::LinearRamp makeupGain;
    double sampleRate = 44100.0;
};

// Classic compressor: one detector per channel, with a high-pass in the detector path.
class Compressor final : public CoreEffect<CompressorCore>
{
public:
    Compressor (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
