#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tolvar
{
// The two-tap delay-line pitch shifter, type "pitch".
class PitchShift
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// One delay-line pitch-shifting voice: two taps half a window apart sweep through the recent input at a
// speed set by the ratio and are crossfaded with sin² weights, so each tap is silent while it jumps back.
class PitchShifter
{
public:
    // Sizes the store for windows up to the given length in samples (allocates).
    void prepare (double longestWindowSamples);
    void reset() noexcept;

    // Clamped to 8 samples and to the longest the store allows.
    void setWindow (double samples) noexcept;
    double getWindow() const noexcept { return window; }
    int getStoreSize() const noexcept { return static_cast<int> (store.size()); }

    float processSample (float input, double ratio) noexcept;

private:
    float readAt (double position) const noexcept;

    std::vector<float> store;
    int mask = 0;
    int writeIndex = 0;
    double phase = 0.0;
    double window = 2048.0;
    double longestWindow = 2048.0;
};
} // namespace tolvar
