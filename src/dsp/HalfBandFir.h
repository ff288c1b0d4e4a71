#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace tolvar::dsp
{
// One 2x stage of equiripple half-band FIR oversampling: JUCE's filters with JUCE's sums, term by
// term in the same order (so the same output to the bit), but eight outputs at a time over a
// contiguous past instead of shifting the whole filter state after every sample. Made and prepared
// on the message thread; up, down and reset are real-time safe.
class HalfBandFir
{
public:
    // JUCE's design of the stage: normalised transition widths and stop-band levels (dB), up and down.
    HalfBandFir (float transitionUp, float stopbandUpDb, float transitionDown, float stopbandDownDb);

    // For blocks of up to maximumInput samples at the lower rate.
    void prepare (int numChannels, int maximumInput);
    void reset() noexcept;

    // Delay at the higher rate in samples, as JUCE counts it: half of both filters' orders.
    float latency() const noexcept;

    // n samples of a channel in, 2n out.
    void up (int channel, const float* in, float* out, int n) noexcept;
    // 2n samples of a channel in, n out.
    void down (int channel, const float* in, float* out, int n) noexcept;

private:
    struct Filter
    {
        int order = 0;
        int reach = 0;              // past samples a sum reaches back: half the order
        std::vector<float> pairs;   // the even taps below the centre, in the order JUCE sums them
        float centre = 0.0f;
    };

    struct Channel
    {
        std::vector<float> upPast, downPast, downOdd;   // the past first, then the block being made
    };

    static Filter design (float transition, float stopbandDb);
    static void sumPairs (const Filter& filter, const float* past, float* out, int n) noexcept;
    static void keepPast (std::vector<float>& line, int reach, int n) noexcept;

    Filter upFilter, downFilter;
    int oddDelay = 0;   // how far down's odd inputs lag behind its even ones
    std::vector<Channel> channels;
    std::vector<float> sums;
    int maximum = 0;
};

// JUCE's equiripple FIR oversampling (2^stages times, its quality settings and its whole-sample
// latency option) built from the stages above: the same output as juce::dsp::Oversampling.
class HalfBandFirCascade
{
public:
    HalfBandFirCascade (int numChannels, int numStages, bool maxQuality, bool integerLatency);

    void prepare (int maximumBlockSize);
    void reset() noexcept;

    float latency() const noexcept;
    int factor() const noexcept { return 1 << static_cast<int> (stages.size()); }

    juce::dsp::AudioBlock<float> up (const juce::dsp::AudioBlock<float>& block) noexcept;
    void down (juce::dsp::AudioBlock<float>& block) noexcept;

private:
    float uncompensatedLatency() const noexcept;

    int channels;
    bool wholeSamples;
    std::vector<HalfBandFir> stages;
    std::vector<juce::AudioBuffer<float>> rates;   // stage i's output, 2^(i+1) times the rate
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Thiran> fractionalDelay { 8 };
    float fraction = 0.0f;
};
} // namespace tolvar::dsp
