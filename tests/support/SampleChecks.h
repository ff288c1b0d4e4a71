#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstring>
#include <string>

namespace tolvar::test
{
// The first sample of the given channels that is NaN, infinite or subnormal, described; empty when
// every sample is a finite normal number or zero.
inline std::string findBadSample (const juce::AudioBuffer<float>& buffer, int channels, int numSamples)
{
    for (int c = 0; c < juce::jmin (channels, buffer.getNumChannels()); ++c)
        for (int i = 0; i < juce::jmin (numSamples, buffer.getNumSamples()); ++i)
        {
            const auto x = buffer.getSample (c, i);
            if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                return "sample " + std::to_string (i) + " of channel " + std::to_string (c) + " is " + std::to_string (x);
        }
    return {};
}

// The first sample in which two buffers differ (channel by channel), described; empty when they are
// the same bit for bit.
inline std::string findFirstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return "the buffers differ in size";
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getReadPointer (c) + i, b.getReadPointer (c) + i, sizeof (float)) != 0)
                return "sample " + std::to_string (i) + " of channel " + std::to_string (c) + ": "
                       + juce::String (a.getSample (c, i), 10).toStdString() + " against "
                       + juce::String (b.getSample (c, i), 10).toStdString();
    return {};
}
} // namespace tolvar::test
