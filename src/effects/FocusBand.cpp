/*
 * Splits up to two channels into a band, left in the caller's buffer, and a remainder, kept in
 * side. The effect works on the buffer, then merge sends side through the delay rings and adds it
 * back in line with the effect's output. A second split before merge would overwrite the
 * remainder. Filter states and rings carry over between blocks until reset.
 */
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
    for (auto& ring : rings)
        ring.setLength (std::max (0, maximumLatency) + 1);
    reset();
}

void FocusBand::reset() noexcept
{
    lowState[0] = lowState[1] = 0.0f;
    highState[0] = highState[1] = 0.0f;
    for (auto& ring : rings)
        ring.clear();
}

void FocusBand::split (juce::AudioBuffer<float>& buffer, int numSamples, float lowHz, float highHz) noexcept
{
    const float top = static_cast<float> (0.45 * sampleRate);
    const float low = lowHz < 20.0f ? 20.0f : std::min (lowHz, top);
    // Keeps the upper edge at least 5 percent above the lower one: low 1000 with highHz 500 gives
    // 1050.
    const float high = highHz < 1.05f * low ? 1.05f * low : std::min (highHz, top);
    const float aLow = edgeCoefficient (low, sampleRate);
    const float aHigh = edgeCoefficient (high, sampleRate);
    // Both tests use the requested edges, not the limited ones. If both are false, band equals x
    // and the remainder is zero.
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
            // Subtracting makes the two parts sum to the input, up to rounding, whatever the
            // filters do. With only the high-pass on, aLow 0.9, a zero state and x = 1, sL becomes
            // 0.1, band 0.9 and rest 0.1.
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

    // The rings hold maximumLatency + 1 samples, so a prepared maximum of 64 allows delays of 0 to
    // 64.
    const int delay = std::clamp (latency, 0, rings[0].length() - 1);
    const int channels = std::min (buffer.getNumChannels(), 2);
    const int n = channels == 0 ? numSamples : std::min (numSamples, side.getNumSamples());
    for (int c = 0; c < 2; ++c)
    {
        auto& ring = rings[static_cast<size_t> (c)];
        // A channel the buffer lacks still moves on, so the rings stay in step.
        if (c >= channels)
        {
            for (int i = 0; i < n; ++i)
                ring.advance();
            continue;
        }
        float* data = buffer.getWritePointer (c);
        const float* rest = side.getReadPointer (c);
        for (int i = 0; i < n; ++i)
        {
            // Written even when cut is set, so the ring holds recent history once cut is released.
            ring.put (rest[i]);
            if (! cut)
                data[i] += ring.behind (delay);
            ring.advance();
        }
    }
}
} // namespace tolvar
