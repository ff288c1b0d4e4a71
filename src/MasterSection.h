#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The master section: its host parameters and the mode enumerations; the processor holds one.
class MasterSection
{
public:
    // Stored as the choice index of "master.drive.mode".
    enum DriveMode : int
    {
        Overdrive = 0, Tube, Dynamic, Adaptive, Clip, Rectify, XOver, Punch, Fold, Crush, Broken, Degrade
    };
    static constexpr int numDriveModes = 12;

    // Stored as the choice index of "master.comp.mode".
    enum CompMode : int
    {
        Squash = 0, Maximizer, Multiband, Overkill
    };
    static constexpr int numCompModes = 4;

    static const juce::StringArray& driveModeNames();
    static const juce::StringArray& compModeNames();

    // Appends the fourteen master parameters, "master.drive.on" to "magnitude".
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    // The drive's tone correction for a mode, amount and tone; also drawn by the distortion icon.
    struct DriveToneShelves;
    static DriveToneShelves driveToneShelves (DriveMode mode, float amount, float tone) noexcept;

    class DriveEngine;
    class CompressEngine;
};
} // namespace tolvar
