#pragma once

#include "dsp/BlockDelay.h"
#include "dsp/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tolvar
{
// The host's own bypass switch (the one hosts' bypass buttons use, apart from the "bypass"
// parameter): the input delayed by the reported latency, so a bypassed instance stays in time with
// the host's compensation, faded against the processed signal over 20 ms when it switches. The
// processing carries on underneath, so neither direction of the fade meets stale delay lines.
// Audio thread, after `prepare` on the host's preparing thread.
class HostBypass
{
public:
    void prepare (double sampleRate, int maximumBlockSize);

    // Switches towards bypassed (true) or processed (false).
    void setTarget (bool bypassed) noexcept;

    // Bypassed and done fading: the output is the delayed input alone.
    bool isFullyBypassed() const noexcept;

    // Before processing: keeps the block's input, delayed for `mix`. A block longer than the
    // prepared size cannot be kept: false, and any fade ends at once.
    bool keepDelayedInput (const juce::AudioBuffer<float>& buffer, int channels, int delay) noexcept;

    // Instead of processing a block that could not be kept: delays it in place.
    void delayInPlace (juce::AudioBuffer<float>& buffer, int channels, int delay) noexcept;

    // After processing: fades from the processed signal in `buffer` towards the kept delayed input.
    void mix (juce::AudioBuffer<float>& buffer, int channels) noexcept;

private:
    // Every block's input goes into the line; it is read back only while the bypass is heard.
    dsp::BlockDelay line;
    juce::AudioBuffer<float> delayedInput;
    dsp::LinearRamp amount;   // 0 processed, 1 bypassed
    int capacity = 1;
    int keptSamples = 0;
    int keptChannels = 0;
    int keptDelay = 0;
};
} // namespace tolvar
