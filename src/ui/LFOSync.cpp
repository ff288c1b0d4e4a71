/*
 * Carries an LFO's speed over between a free rate in cycles per second and a tempo division when
 * Sync is switched. Both directions take the tempo from one helper, and the result is written to
 * the host as one complete gesture.
 */
#include "ui/LFOSync.h"

#include "dsp/ClampedIndex.h"
#include "dsp/TempoDivisions.h"

#include <cmath>
#include <limits>

namespace tolvar::ui
{
namespace
{
double beatsPerSecond (double beatsPerMinute)
{
    // A tempo below 20, zero or NaN counts as 20 bpm, so the result is never zero.
    return (beatsPerMinute >= 20.0 ? beatsPerMinute : 20.0) / 60.0;
}

void writeAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}
} // namespace

int divisionNearestRate (double cyclesPerSecond, double beatsPerMinute)
{
    const auto beats = (float) beatsPerSecond (beatsPerMinute);
    // NaN passes the floor, so it compares with nothing and leaves "1/4".
    const float rate = (float) (cyclesPerSecond < 0.000001 ? 0.000001 : cyclesPerSecond);
    double best = std::numeric_limits<double>::max();
    int chosen = 8;
    for (int k = 0; k <= dsp::lastTempoDivision; ++k)
    {
        // The log makes distance a ratio: at 120 bpm a one-beat division runs at 2 cycles per
        // second, and rates of 1 and 4 lie equally far from it.
        const float distance = std::abs (std::log ((beats / dsp::tempoDivision (k).beats) / rate));
        if (distance < best)
        {
            best = distance;
            chosen = k;
        }
    }
    return chosen;
}

double rateOfDivision (float divisionValue, double beatsPerMinute)
{
    const int k = dsp::clampedIndex (divisionValue, 0, dsp::lastTempoDivision);
    return beatsPerSecond (beatsPerMinute) / (double) dsp::tempoDivision (k).beats;
}

void carryRateAcrossSync (bool syncOn, juce::RangedAudioParameter* rate, juce::RangedAudioParameter* division,
                          double beatsPerMinute)
{
    if (rate == nullptr || division == nullptr)
        return;

    if (syncOn)
    {
        const float current = rate->convertFrom0to1 (rate->getValue());
        writeAsGesture (*division, (float) divisionNearestRate (current, beatsPerMinute));
    }
    else
    {
        // A division's rate can lie outside the parameter's range, so it is clamped before it is
        // normalised.
        const auto range = rate->getNormalisableRange();
        const double wanted = rateOfDivision (division->convertFrom0to1 (division->getValue()), beatsPerMinute);
        writeAsGesture (*rate, (float) juce::jlimit ((double) range.start, (double) range.end, wanted));
    }
}
} // namespace tolvar::ui
