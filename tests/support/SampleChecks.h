#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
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
} // namespace tolvar::test
