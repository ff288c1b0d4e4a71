/*
 * Defines the master section's host parameters: their ids, ranges, defaults and display text.
 * addParameters appends them to a layout, taking its choice lists from the two name functions and
 * its value text from the small formatters above them. No audio is processed here, and the only
 * state is the two name lists, each built on first call.
 */
#include "MasterSection.h"

#include "effects/ParameterHelpers.h"

namespace tolvar
{
namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using Range = juce::NormalisableRange<float>;

    juce::String percentText (float value, int) { return juce::String (juce::roundToInt (value)) + "%"; }
    juce::String hertzText (float value, int) { return juce::String (juce::roundToInt (value)) + " Hz"; }

    // Negative tone darkens the drive, positive thins it.
    juce::String toneText (float value, int)
    {
        const int n = juce::roundToInt (value);
        // The test uses the rounded number, so 0.4 reads "Flat" although the stored tone is not
        // zero.
        if (n == 0)
            return "Flat";
        return n > 0 ? "Thin " + juce::String (n) : "Dark " + juce::String (-n);
    }

    // Values are stored as 0 to 100, while DriveEngine::process takes its amount as 0 to 1, so a
    // raw value needs scaling first.
    void addPercent (Layout& layout, const char* id, const char* name, float defaultValue)
    {
        parameterHelpers::addFloat (layout, {}, id, name, Range (0.0f, 100.0f, 0.01f, 1.0f), defaultValue, percentText, "%");
    }
} // namespace

const juce::StringArray& MasterSection::driveModeNames()
{
    // Order must match DriveMode, since the parameter stores the index: "Fold" is entry 8, as is
    // Fold in the enum.
    static const juce::StringArray names { "Overdrive", "Tube", "Dynamic", "Adaptive", "Clip", "Rectify",
                                           "X-Over", "Punch", "Fold", "Crush", "Broken", "Degrade" };
    return names;
}

const juce::StringArray& MasterSection::compModeNames()
{
    // Same order as CompMode, for the same reason.
    static const juce::StringArray names { "Squash", "Maximizer", "Multiband", "Overkill" };
    return names;
}

void MasterSection::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    using namespace parameterHelpers;
    // The id strings key saved state, so renaming one loses its stored value.
    addSwitch (layout, {}, "master.drive.on", "Master Drive On", false);
    addChoice (layout, {}, "master.drive.mode", "Master Drive Mode", driveModeNames(), 0);
    addPercent (layout, "master.drive.amount", "Master Drive", 50.0f);
    addFloat (layout, {}, "master.drive.tone", "Master Drive Tone", Range (-100.0f, 100.0f, 0.01f, 1.0f), 0.0f, toneText);
    // CharPointer_UTF8 makes juce::String decode the arrow's three bytes as one character.
    addChoice (layout, {}, "master.drive.position", "Master Drive Position",
               { juce::String (juce::CharPointer_UTF8 ("Drive \xe2\x86\x92 Effects")),
                 juce::String (juce::CharPointer_UTF8 ("Effects \xe2\x86\x92 Drive")) }, 0);
    addSwitch (layout, {}, "master.comp.on", "Master Compress On", false);
    addChoice (layout, {}, "master.comp.mode", "Master Compress Mode", compModeNames(), 0);
    addPercent (layout, "master.comp.amount", "Master Compress", 50.0f);
    addSwitch (layout, {}, "master.bass.on", "Clean Bass On", false);
    // The skew puts 200 Hz at mid travel.
    addFloat (layout, {}, "master.bass.freq", "Clean Bass", Range (40.0f, 1000.0f, 0.01f, 0.3868528f), 120.0f,
              hertzText, "Hz");
    addSwitch (layout, {}, "master.bass.solo", "Clean Bass Solo", false);
    addPercent (layout, "master.mix", "Master Mix", 100.0f);
    // The default is an index: 0 picks "-6 dB", while "0 dB" is index 2.
    addChoice (layout, {}, "master.mixlaw", "Master Mix Law", { "-6 dB", "-3 dB", "0 dB" }, 0);
    addPercent (layout, "magnitude", "Magnitude", 100.0f);
}
} // namespace tolvar
