#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace tolvar
{
// Whether any parameter of the watched lists may have a value its tree has not taken yet. A
// parameter tree takes pending values by walking every one of its parameters, tens of thousands in
// the effect tree, so whoever must have the trees up to date asks here first. Any thread may change
// a value; the rest is for the message thread.
class PendingValues : private juce::AudioProcessorParameter::Listener
{
public:
    PendingValues() = default;
    ~PendingValues() override;

    // Starts watching, the first time only.
    void watch (const juce::Array<juce::AudioProcessorParameter*>& hostParameters,
                const juce::Array<juce::AudioProcessorParameter*>& effectParameters);

    // True, and false from now on, when a value may have changed since the last call or the last
    // clear(): the caller then has the trees take what is pending. True before watching.
    bool take() noexcept { return changed.exchange (false); }

    // Every value is in the trees now, written by the caller past the trees' own flushing.
    void clear() noexcept { changed.store (false); }

private:
    void parameterValueChanged (int, float) override { changed.store (true, std::memory_order_relaxed); }
    void parameterGestureChanged (int, bool) override {}

    std::atomic<bool> changed { true };
    bool watching = false;
    std::vector<juce::AudioProcessorParameter*> watched;

    JUCE_DECLARE_NON_COPYABLE (PendingValues)
};
} // namespace tolvar
