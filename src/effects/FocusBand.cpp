#include "effects/FocusBand.h"

#include "dsp/OnePole.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
void sizeIfDifferent (juce::AudioBuffer<float>& buffer, int length)
{
    if (buffer.getNumChannels() != 2 || buffer.getNumSamples() != length)
    {
        buffer.setSize (2, length);
        buffer.clear();
    }
}

float edgeCoefficient (float hz, double sampleRate) noexcept
{
    return static_cast<float> (dsp::onePole::poleAt (static_cast<double> (hz), sampleRate));
}
} // namespace

void FocusBand::prepare (double newSampleRate, int blockCapacity, int maximumLatency)
{
    sampleRate = newSampleRate;
    sizeIfDifferent (side, std::max (0, blockCapacity));
    ringLength = std::max (0, maximumLatency) + 1;
    sizeIfDifferent (ring, ringLength);
    reset();
}

void FocusBand::reset() noexcept
{
    lowState[0] = lowState[1] = 0.0f;
    highState[0] = highState[1] = 0.0f;
    ring.clear();
    writePosition = 0;
}

void FocusBand::split (juce::AudioBuffer<float>& buffer, int numSamples, float lowHz, float highHz) noexcept
{
    const float top = static_cast<float> (0.45 * sampleRate);
    const float low = lowHz < 20.0f ? 20.0f : std::min (lowHz, top);
    const float high = highHz < 1.05f * low ? 1.05f * low : std::min (highHz, top);
    const float aLow = edgeCoefficient (low, sampleRate);
    const float aHigh = edgeCoefficient (high, sampleRate);
    const bool highPass = lowHz > 20.5f;
    const bool lowPass = highHz < 19999.0f;

    const int channels = std::min (buffer.getNumChannels(), 2);
    const int n = std::min (numSamples, side.getNumSamples());
    for (int c = 0; c < channels; ++c)
    {
        float* data = buffer.getWritePointer (c);
        float* rest = side.getWritePointer (c);
        float sL = lowState[c];
        float sH = highState[c];
        for (int i = 0; i < n; ++i)
        {
            const float x = data[i];
            float band = x;
            if (highPass)
            {
                sL = x + aLow * (sL - x);
                band = x - sL;
            }
            if (lowPass)
            {
                sH = band + aHigh * (sH - band);
                band = sH;
            }
            rest[i] = x - band;
            data[i] = band;
        }
        lowState[c] = sL;
        highState[c] = sH;
    }
}

void FocusBand::merge (juce::AudioBuffer<float>& buffer, int numSamples, int latency, bool cut) noexcept
{
    if (numSamples <= 0)
        return;

    const int delay = std::clamp (latency, 0, ringLength - 1);
    const int channels = std::min (buffer.getNumChannels(), 2);
    const int n = std::min (numSamples, side.getNumSamples());
    if (channels == 0)
    {
        writePosition = (writePosition + numSamples) % ringLength;
        return;
    }

    int position = writePosition;
    for (int c = 0; c < channels; ++c)
    {
        float* data = buffer.getWritePointer (c);
        const float* rest = side.getReadPointer (c);
        float* delayed = ring.getWritePointer (c);
        position = writePosition;
        for (int i = 0; i < n; ++i)
        {
            delayed[position] = rest[i];
            if (! cut)
                data[i] += delayed[(position + ringLength - delay) % ringLength];
            position = position + 1 == ringLength ? 0 : position + 1;
        }
    }
    writePosition = position;
}
} // namespace tolvar
