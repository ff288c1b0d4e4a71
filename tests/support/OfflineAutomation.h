#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <utility>
#include <vector>

// Bounces with host automation, compared block by block.
namespace tolvar::test
{
// Parameters (by identifier or by the name a host shows) and the values they are automated to.
using AutomationPoints = std::vector<std::pair<const char*, float>>;

// One bounce's automation: points delivered with the first block and points delivered later.
struct OfflineAutomation
{
    const char* name;
    AutomationPoints setUp;
    AutomationPoints change;
    bool changesLatency = false;
};

// The first block in which two renders of the same input differ, if any.
inline std::optional<int> firstDifferingBlock (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                                               int blockSize)
{
    const int numSamples = std::min (a.getNumSamples(), b.getNumSamples());
    const int channels = std::min (a.getNumChannels(), b.getNumChannels());
    for (int start = 0; start < numSamples; start += blockSize)
        for (int c = 0; c < channels; ++c)
            for (int i = start; i < std::min (numSamples, start + blockSize); ++i)
                if (a.getSample (c, i) != b.getSample (c, i))
                    return start / blockSize;
    return std::nullopt;
}
} // namespace tolvar::test
