#pragma once

#include "dsp/LinearRamp.h"
#include "dsp/StateVariableSection.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace tolvar
{
// A four-pole transistor ladder for the ladder filter model, with saturated input and feedback
// and a binomial output mix per mode. Coefficients glide per sample over the prepared ramp time.
class Ladder
{
public:
    // 12 dB modes mix the first poles, 24 dB modes all four.
    enum Mode : int
    {
        lowPass12 = 0,
        highPass12,
        bandPass12,
        lowPass24,
        highPass24,
        bandPass24
    };

    Ladder();

    void prepare (const juce::dsp::ProcessSpec& spec, double rampSeconds);
    void reset() noexcept;

    // Switching to another mode clears the state; asking for the current mode does nothing.
    void setMode (int newMode) noexcept;
    int getMode() const noexcept { return mode; }

    void setCutoffFrequencyHz (float hz) noexcept;
    // 0 to 0.98 before scaling.
    void setResonance (float newResonance) noexcept;
    void setDrive (float inputDrive, float feedbackDrive, float inputGain, float feedbackGain) noexcept;

    // Filters a block in place: a through the first ladder, b (unless second is null) through the second.
    static void processPair (Ladder& first, Ladder* second, float* a, float* b, int numSamples) noexcept;

private:
    struct Run;
    void setMix (int newMode) noexcept;

    juce::dsp::LookupTableTransform<float> saturation;
    std::vector<std::array<float, 5>> state;
    std::array<float, 5> mix {};
    float comp = 0.0f;
    float drive = 1.0f, drive2 = 1.0f, gain = 1.0f, gain2 = 1.0f;
    dsp::LinearRamp cutoffTransform, scaledResonance;
    float cutoffHz = 200.0f;
    float resonance = 0.0f;
    float cutoffScaler = 0.0f;
    double rampSeconds = 0.05;
    int mode = lowPass12;
};

// The five signal paths of the slot filter (clean, ladder, diode, Sallen-Key, 101) with all the state
// they own. Everything here is set once per block from the filter's controls.
class FilterModels
{
public:
    enum Response : int
    {
        lowPass = 0,
        highPass,
        bandPass
    };

    // What the control path hands the paths for one block.
    struct Block
    {
        std::array<float, 2> cutoff { 1000.0f, 1000.0f };   // Hz, already limited to the rate
        float resonance = 0.0f;
        float drive = 0.0f;                                  // dB, used by Sallen-Key and 101
        int response = lowPass;
        int slope = 0;                                       // the truncated slope choice, may be below 0
        int stages = 1;                                      // 1 to 4 for 12 to 48 dB/oct
    };

    void prepare (double sampleRate, int maximumBlockSize, float cutoff, float resonance);
    void reset() noexcept;

    // Runs channels 0 .. numChannels - 1 (one or two) in place; a model outside 1..4 is clean.
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int model, const Block& block) noexcept;

    const Ladder& ladder (int channel) const noexcept { return ladders[static_cast<size_t> (channel & 1)]; }

private:
    using SvfOutput = dsp::SvfFilter::Output;

    struct NonlinearStage
    {
        float s1 = 0.0f, s2 = 0.0f;
    };

    struct ChannelState
    {
        std::array<float, 4> onePole {};
        float dryLevel = 0.0f, wetLevel = 0.0f;
        std::array<NonlinearStage, 4> nonlinear {};
    };

    void processClean (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept;
    void processLadder (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept;
    void processDiode (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept;
    void processSallenKey (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept;
    void process101 (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept;
    void processTopUp (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept;

    void runSvf (int channel, int stage, SvfOutput output, float cutoff, float q, float* data, int numSamples) noexcept;
    // Stage `stage` of channels 0 and 1 (as present) in one pass, each at its own cutoff.
    void runSvfPair (juce::AudioBuffer<float>& buffer, int numChannels, int stage, SvfOutput output,
                     const std::array<float, 2>& cutoffs, float q) noexcept;
    void copyDry (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept;
    void peakGuard (float* data, int channel, int numSamples) noexcept;
    void powerGuard (float* data, int channel, int numSamples) noexcept;

    std::array<std::array<dsp::SvfFilter, 4>, 2> svf;
    std::array<Ladder, 2> ladders;
    std::array<ChannelState, 2> state {};
    juce::AudioBuffer<float> dry;
    double sampleRate = 44100.0;
};
} // namespace tolvar
