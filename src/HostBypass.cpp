#include "HostBypass.h"

#include "dsp/DelayInPlace.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
void HostBypass::prepare (double sampleRate, int maximumBlockSize)
{
    capacity = std::max (1, static_cast<int> (sampleRate));
    const int block = std::max (8192, maximumBlockSize);
    line.setMaximumDelayInSamples (capacity);
    line.prepare ({ sampleRate, static_cast<juce::uint32> (block), 2 });
    delayedInput.setSize (2, block);
    amount.setRampLength (static_cast<int> (std::floor (0.02 * sampleRate)));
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

void HostBypass::setDelay (int delay) noexcept
{
    line.setDelay (static_cast<float> (juce::jlimit (0, capacity, delay)));
}

bool HostBypass::keepDelayedInput (const juce::AudioBuffer<float>& buffer, int channels, int delay) noexcept
{
    const int n = buffer.getNumSamples();
    channels = std::min (channels, 2);
    keptSamples = 0;
    if (n > delayedInput.getNumSamples())
    {
        amount.setCurrentAndTarget (amount.getTargetValue());
        return false;
    }
    for (int c = 0; c < channels; ++c)
        delayedInput.copyFrom (c, 0, buffer, c, 0, n);
    setDelay (delay);
    dsp::delayInPlace (line, delayedInput.getArrayOfWritePointers(), channels, n);
    keptSamples = n;
    return true;
}

void HostBypass::delayInPlace (juce::AudioBuffer<float>& buffer, int channels, int delay) noexcept
{
    setDelay (delay);
    dsp::delayInPlace (line, buffer.getArrayOfWritePointers(), std::min (channels, 2), buffer.getNumSamples());
}

void HostBypass::mix (juce::AudioBuffer<float>& buffer, int channels) noexcept
{
    const int n = std::min (buffer.getNumSamples(), keptSamples);
    channels = std::min (channels, 2);
    if (! amount.isSmoothing() && amount.getTargetValue() == 0.0f)
        return;

    for (int i = 0; i < n; ++i)
    {
        const float g = amount.getNextValue();
        for (int c = 0; c < channels; ++c)
        {
            auto* out = buffer.getWritePointer (c);
            out[i] += g * (delayedInput.getSample (c, i) - out[i]);
        }
    }
}
} // namespace tolvar
