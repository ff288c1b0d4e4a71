#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

namespace tolvar::dsp
{
// A whole-sample delay of up to two channels, kept as a ring of past samples that blocks are copied
// into and out of: the same output as pushing and popping JUCE's non-interpolating delay line sample
// by sample, at the cost of a few copies. Sized in prepare (which allocates); the rest is real-time
// safe.
class BlockDelay
{
public:
    static constexpr int maxChannels = 2;

    // Delays of 0 to maximumDelay samples, blocks of up to maximumBlock samples at a time (longer
    // ones are taken in parts); starts silent.
    void prepare (int maximumDelay, int maximumBlock)
    {
        longestDelay = std::max (0, maximumDelay);
        longestBlock = std::max (1, maximumBlock);
        length = longestDelay + longestBlock;
        for (auto& ring : rings)
            ring.assign (static_cast<size_t> (length), 0.0f);
        writeIndex = 0;
    }

    void reset() noexcept
    {
        for (auto& ring : rings)
            std::fill (ring.begin(), ring.end(), 0.0f);
        writeIndex = 0;
    }

    int maximumDelay() const noexcept { return longestDelay; }
    int maximumBlock() const noexcept { return longestBlock; }

    // Appends a block of at most maximumBlock samples to the past of the first channels.
    void write (const float* const* channels, int numChannels, int numSamples) noexcept
    {
        numSamples = std::clamp (numSamples, 0, longestBlock);
        for (int c = 0; c < std::min (numChannels, maxChannels); ++c)
        {
            const float* in = channels[c];
            float* ring = rings[static_cast<size_t> (c)].data();
            const int first = std::min (numSamples, length - writeIndex);
            std::memcpy (ring + writeIndex, in, sizeof (float) * static_cast<size_t> (first));
            std::memcpy (ring, in + first, sizeof (float) * static_cast<size_t> (numSamples - first));
        }
        writeIndex = (writeIndex + numSamples) % length;
    }

    // The last numSamples written (at most maximumBlock), as they stood delay samples earlier.
    void read (float* const* destination, int numChannels, int numSamples, int delay) const noexcept
    {
        numSamples = std::clamp (numSamples, 0, longestBlock);
        delay = std::clamp (delay, 0, longestDelay);
        int start = writeIndex - numSamples - delay;
        if (start < 0)
            start += length;
        for (int c = 0; c < std::min (numChannels, maxChannels); ++c)
        {
            float* out = destination[c];
            const float* ring = rings[static_cast<size_t> (c)].data();
            const int first = std::min (numSamples, length - start);
            std::memcpy (out, ring + start, sizeof (float) * static_cast<size_t> (first));
            std::memcpy (out + first, ring, sizeof (float) * static_cast<size_t> (numSamples - first));
        }
    }

    // Replaces the first channels of a block of any length by themselves delay samples earlier.
    void process (float* const* channels, int numChannels, int numSamples, int delay) noexcept
    {
        numChannels = std::min (numChannels, maxChannels);
        for (int done = 0; done < numSamples; done += longestBlock)
        {
            const int len = std::min (longestBlock, numSamples - done);
            float* part[maxChannels] {};
            for (int c = 0; c < numChannels; ++c)
                part[c] = channels[c] + done;
            write (part, numChannels, len);
            read (part, numChannels, len, delay);
        }
    }

private:
    std::vector<float> rings[maxChannels] { std::vector<float> (1, 0.0f), std::vector<float> (1, 0.0f) };
    int longestDelay = 0;
    int longestBlock = 1;
    int length = 1;
    int writeIndex = 0;
};
} // namespace tolvar::dsp
