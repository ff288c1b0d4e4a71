/*
 * Records the unprocessed input in a delay line and crossfades it against the processed output
 * with a single linear ramp. In each block keepDelayedInput has to run before the processing
 * overwrites the buffer, and mix after it, using the sample count, channels and delay kept by the
 * first call.
 */
#include "HostBypass.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
void HostBypass::prepare (double sampleRate, int maximumBlockSize)
{
    // The longest delay is one second; keepDelayedInput and delayInPlace clamp longer ones to it.
    capacity = std::max (1, static_cast<int> (sampleRate));
    const int block = std::max (8192, maximumBlockSize);
    line.prepare (capacity, block);
    delayedInput.setSize (2, block);
    amount.setRampLength (static_cast<int> (std::floor (0.02 * sampleRate)));
    // Ends a fade left unfinished, on the side it was heading for.
    amount.setCurrentAndTarget (amount.getTargetValue());
    keptSamples = 0;
}

void HostBypass::setTarget (bool bypassed) noexcept
{
    amount.setTarget (bypassed ? 1.0f : 0.0f);
}

bool HostBypass::isFullyBypassed() const noexcept
{
    return ! amount.isSmoothing() && amount.getTargetValue() == 1.0f;
}

bool HostBypass::keepDelayedInput (const juce::AudioBuffer<float>& buffer, int channels, int delay) noexcept
{
    const int n = buffer.getNumSamples();
    // Cleared first, so that after a refused block mix has no samples to fade.
    keptSamples = 0;
    if (n > delayedInput.getNumSamples())
    {
        amount.setCurrentAndTarget (amount.getTargetValue());
        return false;
    }
    keptChannels = std::min (channels, 2);
    keptDelay = juce::jlimit (0, capacity, delay);
    line.write (buffer.getArrayOfReadPointers(), keptChannels, n);
    keptSamples = n;
    return true;
}

void HostBypass::delayInPlace (juce::AudioBuffer<float>& buffer, int channels, int delay) noexcept
{
    line.process (buffer.getArrayOfWritePointers(), std::min (channels, 2), buffer.getNumSamples(), juce::jlimit (0, capacity, delay));
}

void HostBypass::mix (juce::AudioBuffer<float>& buffer, int channels) noexcept
{
    const int n = std::min (buffer.getNumSamples(), keptSamples);
    channels = std::min (channels, 2);
    if (! amount.isSmoothing() && amount.getTargetValue() == 0.0f)
        return;
    line.read (delayedInput.getArrayOfWritePointers(), keptChannels, keptSamples, keptDelay);

    for (int i = 0; i < n; ++i)
    {
        // Advanced once per sample, outside the channel loop, so both channels get the same gain
        // and the fade keeps its length. With g 0.25, output 0.8 and delayed input 0.4 the result
        // is 0.8 + 0.25 * (0.4 - 0.8) = 0.7.
        const float g = amount.getNextValue();
        for (int c = 0; c < channels; ++c)
        {
            auto* out = buffer.getWritePointer (c);
            out[i] += g * (delayedInput.getSample (c, i) - out[i]);
        }
    }
}
} // namespace tolvar
