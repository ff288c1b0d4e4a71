#include "Delay.h"

#include "ParameterHelpers.h"

namespace tolvar
{
namespace
{
    constexpr int lastDivision = static_cast<int> (Delay::divisions.size()) - 1;

    // The range of the delay's "time" knob, which also maps the knob to divisions.
    juce::NormalisableRange<float> timeRange() { return { 1.0f, 2000.0f, 0.01f, 0.4f }; }
} // namespace

int Delay::divisionAt (float timeValue)
{
    static const auto range = timeRange();
    // Written so that NaN lands on the left end like any value below the range.
    const float clamped = timeValue >= range.start ? juce::jmin (timeValue, range.end) : range.start;
    const float position = range.convertTo0to1 (clamped);
    const int place = juce::jlimit (0, lastDivision, juce::roundToInt (static_cast<float> (lastDivision) * position));
    return divisionsByLength[static_cast<size_t> (place)];
}

float Delay::timeForDivision (int division)
{
    static const auto range = timeRange();
    // divisionsByLength is its own inverse, so entry d is the place of division d.
    const float position = division >= 0 && division <= lastDivision
                               ? static_cast<float> (divisionsByLength[static_cast<size_t> (division)])
                                     / static_cast<float> (lastDivision)
                               : 0.5f;
    return range.convertFrom0to1 (position);
}

double Delay::secondsForDivision (int division, double beatsPerMinute)
{
    const auto& row = divisions[static_cast<size_t> (juce::jlimit (0, lastDivision, division))];
    return static_cast<double> (row.beats) * 60.0 / juce::jmax (beatsPerMinute, 20.0);
}

void Delay::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "time", "Delay Time", timeRange(), 350.0f);
    addSwitch (layout, prefix, "sync", "Delay Sync", false);
    addFloat (layout, prefix, "feedback", "Delay Feedback", { 0.0f, 0.95f, 0.001f, 1.0f }, 0.35f);
    addFloat (layout, prefix, "lowpass", "Delay LPF", { 200.0f, 20000.0f, 0.01f, 0.3f }, 8000.0f);
    addFloat (layout, prefix, "tone", "Delay Tone", unitRange(), 0.5f);
    addSwitch (layout, prefix, "toneOn", "Delay Tone On", false);
    addChoice (layout, prefix, "mode", "Delay Stereo Mode",
               { "Ping-pong", "Stereo", "Wide", "3/4", "2/3", "1/2", "1/3", "1/4" }, 1);
    addSwitch (layout, prefix, "enabled", "Delay On", true);
}
} // namespace tolvar
