#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

namespace tolvar::test
{
// Fills every channel with uniform noise in -level..level, repeatable for a seed.
inline void fillNoise (juce::AudioBuffer<float>& buffer, float level, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-level, level);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, uniform (random));
}

// A new buffer of full-scale noise.
inline juce::AudioBuffer<float> noise (int channels, int numSamples, unsigned seed)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    fillNoise (buffer, 1.0f, seed);
    return buffer;
}
} // namespace tolvar::test
