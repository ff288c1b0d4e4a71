#pragma once

#include "dsp/CellClock.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace tolvar::dsp
{
// JUCE's polyphase IIR half-band oversampling (2^stages times, its quality settings, its fractional
// latency) with JUCE's all-pass designs and arithmetic, so the same output to the bit (but for where
// it clears its smallest states, below), with two channels at a time: the direct and the delayed
// path of both share one four-lane vector, where JUCE runs every path of every channel on its own.
// Made and prepared on the message thread; up, down and reset are real-time safe.
class HalfBandIirCascade
{
public:
    HalfBandIirCascade (int numChannels, int numStages, bool maxQuality);

    void prepare (int maximumBlockSize);
    void reset() noexcept;

    float latency() const noexcept { return totalLatency; }
    int factor() const noexcept { return 1 << static_cast<int> (stages.size()); }

    juce::dsp::AudioBlock<float> up (const juce::dsp::AudioBlock<float>& block) noexcept;
    void down (juce::dsp::AudioBlock<float>& block) noexcept;

    using Lanes = float __attribute__ ((vector_size (16)));

private:
    static constexpr int maximumSections = 12;

    // One direction of one 2x stage: all-pass sections in pairs (direct n beside delayed n, for both
    // channels of a pair), and the direct path's last section alone when it has one more.
    struct Chain
    {
        int paired = 0;
        bool extra = false;
        std::array<Lanes, maximumSections> coefficients {};
        std::vector<std::array<Lanes, maximumSections + 1>> states;   // per channel pair

        void design (float transition, float stopbandDb);
        // Both paths of a pair through every section, lanes { direct, delayed } per channel.
        Lanes run (std::array<Lanes, maximumSections + 1>& state, Lanes x) const noexcept;
        void snapToZero() noexcept;
    };

    struct Stage
    {
        Chain upChain, downChain;
        std::vector<float> downDelay;   // per channel: the delayed path's last output
    };

    template <typename Body>
    static void forEachPair (Chain& chain, const float* const* in, int numChannels, bool snap, Body&& body) noexcept;
    void upStage (Stage& stage, const float* const* in, float* const* out, int numChannels, int n, bool snap) noexcept;
    void downStage (Stage& stage, const float* const* in, float* const* out, int numChannels, int n, bool snap) noexcept;

    int channels;
    float totalLatency = 0.0f;
    std::vector<Stage> stages;
    std::vector<juce::AudioBuffer<float>> rates;   // stage i's output, 2^(i+1) times the rate
    // Small states are cleared where a cell ends, which every cutting of the stream into calls
    // shares; JUCE clears them after every call, so a host block ending inside a cell would change
    // the tail.
    CellClock upCells, downCells;
};
} // namespace tolvar::dsp
