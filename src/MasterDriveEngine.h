#pragma once

#include "MasterSection.h"
#include "dsp/FirstOrderSection.h"
#include "dsp/CellClock.h"
#include "dsp/LinearRamp.h"
#include "dsp/Oversampler.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

namespace tolvar
{
struct MasterSection::DriveToneShelves
{
    float levelDb = 0.0f;
    float lowFreq = 0.0f;
    float lowGainDb = 0.0f;
    float highFreq = 0.0f;
    float highGainDb = 0.0f;
};

// Twelve-mode stereo waveshaper: 4x oversampled in normal operation, not oversampled in low-latency
// operation, followed by a DC blocker and two first-order tone shelves.
class MasterSection::DriveEngine
{
public:
    struct Shape
    {
        DriveMode mode = Overdrive;
        float inputGain = 1.0f;
        float outputGain = 1.0f;
        float limit = 1.0f;   // clip level, or Punch's output scale
        float bias = 0.0f;    // added before the curve
        float biasOut = 0.0f; // the curve's value at the bias, taken off after it
        float step = 0.0f;    // quantiser step

        static Shape make (DriveMode mode, float amount) noexcept;

        // The mode's curve at one sample, as the engine shapes it; Degrade and beyond pass x through.
        float curve (float x) const noexcept;
    };

    DriveEngine();
    ~DriveEngine();

    void prepare (double newSampleRate, int newMaximumBlockSize);
    void reset() noexcept;
    // Puts the amount where it stands, with no ramp from an earlier one.
    void startAt (float amount) noexcept { amountRamp.setCurrentAndTarget (amount); }

    // Drives channels 0 and 1 in place; latencyIndex 0 is normal, 1 low latency. The caller clamps
    // mode to 0..11, amount to 0..1 and tone to -1..1.
    void process (juce::AudioBuffer<float>& buffer, int latencyIndex, DriveMode mode, float amount, float tone) noexcept;

    // The waveshape of one mode on every channel of a block (Degrade: channels 0 and 1 only).
    void shapeBlock (juce::dsp::AudioBlock<float>& block, int latencyIndex, DriveMode mode, float amount) noexcept;

    // Samples of delay that process adds, per latency index.
    int latency[2] { 0, 0 };

    // When set (and long enough), the Dynamic mode measures its envelope here instead of the signal.
    const juce::AudioBuffer<float>* envelopeKey = nullptr;

private:
    void oversampleAndShape (dsp::Oversampler& oversampler, juce::dsp::AudioBlock<float> block,
                             int latencyIndex, DriveMode mode, float amount) noexcept;
    void processNormalised (juce::AudioBuffer<float>& buffer, int start, int len, int channels, int latencyIndex,
                            DriveMode mode, float amount) noexcept;
    void applyToneStage (juce::AudioBuffer<float>& buffer, int channels) noexcept;
    void setShelves (const DriveToneShelves& shelves) noexcept;

    double sampleRate = 44100.0;
    int maximumBlockSize = 0;

    std::unique_ptr<dsp::Oversampler> oversamplers[2][3];

    std::array<dsp::FirstOrderSection, 2> lowShelf, highShelf;   // per channel
    float outputLevel = 1.0f;

    juce::AudioBuffer<float> bandBuffers[3];
    juce::AudioBuffer<float> envelopeBuffer;

    juce::dsp::LinkwitzRileyFilter<float> crossover1, crossover2, allpass;
    float envelopes[3][2] {};
    float attack = 0.0f, release = 0.0f;

    float dcPreviousInput[2] {};
    float dcPreviousOutput[2] {};

    float heldValue[2] {};
    float holdPhase = 0.0f;

    dsp::LinearRamp amountRamp;
    dsp::CellClock cells;   // the amount moves once per grid cell, however the calls cut them
};
} // namespace tolvar
