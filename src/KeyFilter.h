#pragma once

#include "dsp/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tolvar
{
// The band filter that the follower and trigger envelopes hear their key through: a second-order
// high-pass and low-pass around 1.07 x the set frequency, a given number of octaves wide, with a
// small make-up gain for narrow bands. Audio thread, after a preparation on the message thread.
class KeyFilter
{
public:
    using Value = const std::atomic<float>*;

    using Biquad = dsp::BiquadCoefficients<float>;

    void bind (Value onValue, Value frequencyValue, Value widthValue) noexcept;

    // Forgets the design and the filter states.
    void prepare (double newSampleRate) noexcept;

    // Whether the filter is switched on for this block; redesigns it when its settings moved.
    bool update() noexcept;

    // The peak of the filtered key over len samples from pos of up to two channels, times the make-up.
    float level (const juce::AudioBuffer<float>& buffer, int pos, int len, int channels) noexcept;

    const Biquad& highPass() const noexcept { return high.c; }
    const Biquad& lowPass() const noexcept { return low.c; }
    float makeup() const noexcept { return makeupGain; }

private:
    void design (float frequency, float width) noexcept;

    Value on = nullptr, frequency = nullptr, width = nullptr;
    double sampleRate = 44100.0;
    float lastFrequency = -1.0f, lastWidth = -1.0f;
    dsp::Biquad high, low;
    float makeupGain = 1.0f;
};
} // namespace tolvar
