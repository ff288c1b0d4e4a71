#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar::ui
{
// The tempo division (an index into the shared divisions) whose cycle rate lies nearest the free
// rate on a log scale; "1/4" when nothing compares (a rate that is not a number).
int divisionNearestRate (double cyclesPerSecond, double beatsPerMinute);

// The free rate of one cycle per division, unclamped; the fraction of the index is dropped.
double rateOfDivision (float divisionValue, double beatsPerMinute);

// A hand-made switch of Sync carries the rate across: on picks the nearest division, off turns the
// division back into a rate, each written as one complete gesture. Nothing without both parameters.
void carryRateAcrossSync (bool syncOn, juce::RangedAudioParameter* rate, juce::RangedAudioParameter* division,
                          double beatsPerMinute);
} // namespace tolvar::ui
