#pragma once

#include "dsp/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tolvar
{
// The master recycle feedback: the effect graph's output, 32 samples later and scaled by the
// recycle amount, soft-limited above full scale and added back to the graph's input.
class RecyclePath
{
public:
    static constexpr int ringLength = 32;

    void clear() noexcept;

    // Adds the ring to len samples from pos (channel 1 only with two channels); the amount advances
    // once per sample even without channels.
    void add (juce::AudioBuffer<float>& buffer, int pos, int len, dsp::LinearRamp& amount) noexcept;

    // Keeps the graph's output of those samples and moves the write position on.
    void write (const juce::AudioBuffer<float>& buffer, int pos, int len) noexcept;

private:
    float ring[2][ringLength] {};
    int writePosition = 0;
};
} // namespace tolvar
