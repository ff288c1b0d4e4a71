#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
namespace pid
{
    // "slot.<n>.env.a." for envelope 0, "slot.<n>.env.b." for any other.
    juce::String slotEnvPrefix (int slot, int envelope);
} // namespace pid

// One of the two modulation envelopes of a slot.
class SlotEnvelope
{
public:
    // The 14 parameters of envelope e (0 = A, 1 = B) of slot n that sit inside the slot's host block.
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int n, int e);

    // The six parameters added in a later version; they sit near the end of the host layout.
    static void addLaterParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int n, int e);

    // The 38 names of the rate choice; its stored index selects the cycle length.
    static const juce::StringArray& rateNames();

    // Cycle length in bars of the rate indices 0 to 35 ("Free" and "12 bars" have none here).
    static constexpr int numRateBars = 36;
    static constexpr double rateBars[numRateBars] = {
        128.0, 64.0, 32.0, 16.0, 8.0, 6.0, 4.0, 3.0, 2.0, 1.5, 1.0, 0.9375,
        0.875, 0.75, 0.5625, 0.5, 0.4375, 0.375, 1.0 / 3.0, 0.3125, 0.25, 0.1875, 1.0 / 6.0, 0.125,
        0.09375, 1.0 / 12.0, 0.0625, 0.046875, 1.0 / 24.0, 0.03125, 0.0234375, 1.0 / 48.0, 0.015625, 0.01171875, 1.0 / 96.0, 0.0078125
    };

    // Grid steps per bar of each grid choice; the choice names are these numbers.
    static constexpr int numGridDivisions = 11;
    static constexpr int gridDivisions[numGridDivisions] = { 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 64 };
};
} // namespace tolvar
