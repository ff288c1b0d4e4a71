#pragma once

#include "MasterSection.h"
#include "dsp/BlockDelay.h"
#include "dsp/CellClock.h"
#include "dsp/LinearRamp.h"
#include "dsp/SlidingMinimum.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace tolvar
{
// One-knob stereo bus compressor: Squash (wideband, soft knee), Maximizer (brick-wall limiter),
// Multiband and Overkill (three bands). Normal operation carries a 2 ms look-ahead delay.
class MasterSection::CompressEngine
{
public:
    void prepare (double newSampleRate, int newMaximumBlockSize);
    void reset() noexcept;
    // Puts the amount where it stands, with no ramp from an earlier one.
    void startAt (float amount) noexcept { amountRamp.setCurrentAndTarget (amount); }

    // Compresses channels 0 and 1 in place; latencyIndex 0 is normal, 1 low latency. The caller clamps
    // mode to 0..3 and amount to 0..1.
    void process (juce::AudioBuffer<float>& buffer, int latencyIndex, CompMode mode, float amount) noexcept;

    // Samples of delay that process adds, per latency index.
    int latency[2] { 0, 0 };

    // The low-band lift and high shelf of the multiband modes; the master leaves it off.
    bool voicing = false;

    // A band's static curve: boost and threshold in dB, the slope above the threshold, and a scale of
    // the resulting gain in dB (below 1 while the multiband curves fade in).
    struct Curve
    {
        float boost = 0.0f, threshold = 0.0f, slope = 0.0f, scale = 1.0f;
    };

    // Turns detector envelopes (mean squares) into gains in place, a block at a time.
    static void gainsFor (float* envelopesToGains, int n, const Curve& curve, float levelOffsetDb) noexcept;

private:
    static void follow (float& envelope, float meanSquare, float attack, float release) noexcept
    {
        envelope = meanSquare + (meanSquare > envelope ? attack : release) * (envelope - meanSquare);
    }

    void squash (juce::AudioBuffer<float>& buffer, int start, int len, int channels, float amount) noexcept;
    void maximize (juce::AudioBuffer<float>& buffer, int start, int len, int channels, int index, int window,
                   float amount) noexcept;
    void compressBands (juce::AudioBuffer<float>& buffer, int start, int len, int channels, CompMode mode, float amount) noexcept;
    void setCrossovers (CompMode mode) noexcept;

    double sampleRate = 44100.0;
    int maximumBlockSize = 0;

    dsp::BlockDelay delayLine;
    int maximumDelay = 1;
    int delayInUse = 0;

    juce::AudioBuffer<float> detectorCopy, lowBand, midBand, highBand, bandGains;

    juce::dsp::LinkwitzRileyFilter<float> lowCrossover, highCrossover, allpass;

    float envelopes[3] { 1.0e-12f, 1.0e-12f, 1.0e-12f };
    CompMode crossoverMode = Multiband;

    float shelfState[2] {};
    float limiterGain = 1.0f;
    std::vector<float> gainWindow;
    int windowPosition = 0;
    // The window's minimum per latency index, kept as it slides; a switch of index without a reset
    // leaves the window holding older values, which only a scan of it reproduces.
    dsp::SlidingMinimum windowMinimum[2];
    int slidingIndex = -1;

    dsp::LinearRamp amountRamp;
    dsp::CellClock cells;   // the amount moves once per grid cell, however the calls cut them
};
} // namespace tolvar
