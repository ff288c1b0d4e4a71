#include "MasterSection.h"

#include "ParameterIds.h"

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
        if (n == 0)
            return "Flat";
        return n > 0 ? "Thin " + juce::String (n) : "Dark " + juce::String (-n);
    }

    void addSwitch (Layout& layout, const char* id, const char* name)
    {
        layout.add (std::make_unique<SnappedBool> (juce::ParameterID { id, 1 }, name, false));
    }

    void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& choices)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, 0));
    }

    void addFloat (Layout& layout, const char* id, const char* name, Range range, float defaultValue,
                   const char* label, std::function<juce::String (float, int)> text)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { id, 1 }, name, range, defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (label).withStringFromValueFunction (std::move (text))));
    }

    void addPercent (Layout& layout, const char* id, const char* name, float defaultValue)
    {
        addFloat (layout, id, name, Range (0.0f, 100.0f, 0.01f, 1.0f), defaultValue, "%", percentText);
    }
} // namespace

const juce::StringArray& MasterSection::driveModeNames()
{
    static const juce::StringArray names { "Overdrive", "Tube", "Dynamic", "Adaptive", "Clip", "Rectify",
                                           "X-Over", "Punch", "Fold", "Crush", "Broken", "Degrade" };
    return names;
}

const juce::StringArray& MasterSection::compModeNames()
{
    static const juce::StringArray names { "Squash", "Maximizer", "Multiband", "Overkill" };
    return names;
}

void MasterSection::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    addSwitch (layout, "master.drive.on", "Master Drive On");
    addChoice (layout, "master.drive.mode", "Master Drive Mode", driveModeNames());
    addPercent (layout, "master.drive.amount", "Master Drive", 50.0f);
    addFloat (layout, "master.drive.tone", "Master Drive Tone", Range (-100.0f, 100.0f, 0.01f, 1.0f), 0.0f, "",
              toneText);
    addChoice (layout, "master.drive.position", "Master Drive Position",
               { juce::String (juce::CharPointer_UTF8 ("Drive \xe2\x86\x92 Effects")),
                 juce::String (juce::CharPointer_UTF8 ("Effects \xe2\x86\x92 Drive")) });
    addSwitch (layout, "master.comp.on", "Master Compress On");
    addChoice (layout, "master.comp.mode", "Master Compress Mode", compModeNames());
    addPercent (layout, "master.comp.amount", "Master Compress", 50.0f);
    addSwitch (layout, "master.bass.on", "Clean Bass On");
    // The skew puts 200 Hz at mid travel.
    addFloat (layout, "master.bass.freq", "Clean Bass", Range (40.0f, 1000.0f, 0.01f, 0.3868528f), 120.0f, "Hz",
              hertzText);
    addSwitch (layout, "master.bass.solo", "Clean Bass Solo");
    addPercent (layout, "master.mix", "Master Mix", 100.0f);
    addChoice (layout, "master.mixlaw", "Master Mix Law", { "-6 dB", "-3 dB", "0 dB" });
    addPercent (layout, "magnitude", "Magnitude", 100.0f);
}
} // namespace tolvar
