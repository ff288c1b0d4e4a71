#pragma once

#include "dsp/DelayRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace tolvar
{
// Confines an effect to one frequency band: split leaves the band in the buffer and puts the rest
// aside, merge adds the rest back delayed by the effect's latency (or drops it). Channels 0 and 1.
class FocusBand
{
public:
    void prepare (double newSampleRate, int blockCapacity, int maximumLatency);
    void reset() noexcept;

    // At most the prepared block capacity; each split is followed by one merge of the same length.
    void split (juce::AudioBuffer<float>& buffer, int numSamples, float lowHz, float highHz) noexcept;
    void merge (juce::AudioBuffer<float>& buffer, int numSamples, int latency, bool cut) noexcept;

private:
    double sampleRate = 44100.0;
    float lowState[2] {};
    float highState[2] {};
    juce::AudioBuffer<float> side;
    std::array<dsp::DelayRing, 2> rings;   // the rest, delayed to meet the effect's output
};
} // namespace tolvar
