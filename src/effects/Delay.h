#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The stereo delay, type "delay". It also owns the table of tempo divisions that every tempo-synced
// part of the system indexes; a stored division is an index into `divisions`.
class Delay
{
public:
    struct Division
    {
        const char* name;
        float beats; // quarter notes
    };

    // Each note value straight, triplet and dotted, so not sorted by length. The indices are stored
    // in presets and sessions: the rows never move.
    static constexpr std::array<Division, 14> divisions { {
        { "1/32", 0.125f },
        { "1/16T", 1.0f / 6.0f },
        { "1/16", 0.25f },
        { "1/16D", 0.375f },
        { "1/8T", 1.0f / 3.0f },
        { "1/8", 0.5f },
        { "1/8D", 0.75f },
        { "1/4T", 2.0f / 3.0f },
        { "1/4", 1.0f },
        { "1/4D", 1.5f },
        { "1/2T", 4.0f / 3.0f },
        { "1/2", 2.0f },
        { "1/2D", 3.0f },
        { "1/1", 4.0f },
    } };

    // The division indices from shortest to longest. It only swaps neighbours, so it is its own
    // inverse: entry d is also the place of division d in the length order.
    static constexpr std::array<int, 14> divisionsByLength { { 0, 1, 2, 4, 3, 5, 7, 6, 8, 10, 9, 11, 12, 13 } };

    // The division that a position of the "time" knob selects while the delay is synced: the
    // knob's travel is cut into 14 zones in order of length.
    static int divisionAt (float timeValue);

    // A "time" value inside the zone of the division; an index outside 0..13 gives mid-travel.
    static float timeForDivision (int division);

    // The length of a division in seconds, the index clamped to 0..13 and the tempo floored at
    // 20 beats per minute (a host that reports no tempo still gives a finite time).
    static double secondsForDivision (int division, double beatsPerMinute);

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
