#pragma once

#include "effects/CoreEffect.h"
#include "effects/FocusBand.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

namespace tolvar
{
// The bit crusher's processing, fed with its parameter values once per block.
class BitcrushCore
{
public:
    struct Settings
    {
        float bits = 8.0f;
        float rate = 11025.0f;        // Hz of the sample and hold
        float smooth = 0.0f;          // 0 .. 100
        float focusLow = 20.0f;       // Hz
        float focusHigh = 20000.0f;   // Hz
        float focusCut = 0.0f;        // on/off
    };

    BitcrushCore();

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    void crush (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void smoothOut (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    FocusBand focus;
    juce::dsp::IIR::Coefficients<float>::Ptr smoothing;
    juce::dsp::IIR::Filter<float> filters[2][2];   // [channel][stage], fourth order per channel
    float lastCutoff = -1.0f;
    double sampleRate = 44100.0;
    double phase = 1.0;
    float held[2] {};
};

// Sample-rate and bit-depth reducer, limited to a frequency band when asked.
class Bitcrush final : public CoreEffect<BitcrushCore>
{
public:
    Bitcrush (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
