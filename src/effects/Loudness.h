#pragma once

#include "MasterCompressEngine.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace tolvar
{
// The loudness maximiser's processing: the master compressor in one of its modes, followed in the
// multiband modes by a four-band tilt and focus equaliser.
class LoudnessCore
{
public:
    struct Settings
    {
        float mode = 0.0f;
        float amount = 25.0f; // %
        float tilt = 0.0f;    // %
        float focus = 0.0f;   // %
    };

    LoudnessCore();

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    // Taken at the start of the next block (or prepare).
    void requestLowLatency (bool lowLatency) noexcept { lowLatencyRequest.store (lowLatency); }
    int latencySamples() const noexcept { return compressor.latency[latencyIndex]; }

    // Bands in running order: low shelf 150 Hz, high shelf 8 kHz, peaks at 400 Hz and 2.5 kHz.
    static constexpr int numBands = 4;

private:
    void design (int mode, float tilt, float focus) noexcept;

    std::array<std::array<juce::dsp::IIR::Filter<float>, numBands>, 2> filters;
    std::array<juce::dsp::IIR::Coefficients<float>::Ptr, numBands> bands;
    double sampleRate = 44100.0;
    int designedMode = -1;
    float designedTilt = -1.0f, designedFocus = -1.0f;
    MasterSection::CompressEngine compressor;
    std::atomic<bool> lowLatencyRequest { false };
    int latencyIndex = 0;
};

// One-knob loudness maximiser on the master compressor engine.
class LoudnessEffect final : public CoreEffect<LoudnessCore>
{
public:
    LoudnessEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    int latencySamples() const override { return core.latencySamples(); }
    void setLowLatency (bool lowLatency) override { core.requestLowLatency (lowLatency); }
};
} // namespace tolvar
