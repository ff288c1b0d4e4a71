/*
 * Feeds a block's earlier output back into its input through a small ring. For each stretch, add
 * must run before write with the same len, since both start at writePosition and only write moves
 * it; len may not exceed ringLength, or add would read the same cells twice.
 */
#include "RecyclePath.h"

#include <cmath>

namespace tolvar
{
void RecyclePath::clear() noexcept
{
    for (auto& channel : ring)
        std::fill (std::begin (channel), std::end (channel), 0.0f);
    writePosition = 0;
}

void RecyclePath::add (juce::AudioBuffer<float>& buffer, int pos, int len, dsp::LinearRamp& amount) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 2);
    for (int i = 0; i < len; ++i)
    {
        const float g = amount.getNextValue();
        const int index = (writePosition + i) % ringLength;
        for (int c = 0; c < channels; ++c)
        {
            float v = ring[c][index] * g;
            // The curve joins smoothly at 1: a value of 1.5 becomes 1 + tanh 0.5, about 1.46.
            if (std::abs (v) > 1.0f)
                v = std::copysign (std::tanh (std::abs (v) - 1.0f) + 1.0f, v);
            buffer.getWritePointer (c)[pos + i] += v;
        }
    }
}

void RecyclePath::write (const juce::AudioBuffer<float>& buffer, int pos, int len) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 2);
    for (int c = 0; c < channels; ++c)
    {
        const float* data = buffer.getReadPointer (c, pos);
        for (int i = 0; i < len; ++i)
            ring[c][(writePosition + i) % ringLength] = data[i];
    }
    writePosition = (writePosition + len) % ringLength;
}
} // namespace tolvar
