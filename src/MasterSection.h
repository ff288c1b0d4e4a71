#pragma once

#include "dsp/BlockDelay.h"
#include "dsp/LinearRamp.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>

namespace tolvar
{
// The master section: its host parameters and the mode enumerations, and the processor's master
// stages around the effect graph (drive, compressor, output gain, dry path, clean bass and mix).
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

    // The raw values the master stages read every block; null until the processor binds them.
    struct Values
    {
        using Value = const std::atomic<float>*;
        Value driveOn = nullptr, driveMode = nullptr, driveAmount = nullptr, driveTone = nullptr,
              drivePosition = nullptr;
        Value compOn = nullptr, compMode = nullptr, compAmount = nullptr;
        Value bassOn = nullptr, bassFrequency = nullptr, bassSolo = nullptr;
        Value mix = nullptr, mixLaw = nullptr;

        void bind (juce::AudioProcessorValueTreeState& parameters);
    };

    MasterSection();
    ~MasterSection();

    // Sizes everything for the host's rate and largest block, from a cleared state. The mix and
    // output gain stand at their targets.
    void prepare (double newSampleRate, int hostMaximumBlockSize, float outputGainTarget);
    // Clears the engines, the dry delay and the clean-bass filters.
    void reset() noexcept;

    // What the drive and compressor add for the current latency mode, each when switched on.
    int engineLatency() const noexcept;
    int engineLatency (bool withDrive, bool withCompressor, int latencyMode) const noexcept;

    // Audio thread, once per host block, around the effect graph. The first keeps the dry copy and
    // runs the drive when it comes first; the second runs the drive when it comes after, the
    // compressor, the output gain, the dry alignment, the clean bass and the mix.
    void beginBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void finishBlock (juce::AudioBuffer<float>& buffer, int graphLatency, float outputGainTarget) noexcept;

    Values values;
    double sampleRate = 44100.0;
    int dryCapacity = 0;
    std::atomic<bool> lowLatency { false };
    std::atomic<float> compressorReductionDb { 0.0f };
    int appliedLatencyMode = 0;
    std::unique_ptr<DriveEngine> drive;
    bool driveOnThisBlock = false, compOnThisBlock = false;
    std::unique_ptr<CompressEngine> compressor;
    dsp::BlockDelay dryDelay;
    int dryDelayCapacity = 1;
    int dryDelaySamples = 0;
    juce::AudioBuffer<float> dry;
    juce::dsp::LinkwitzRileyFilter<float> bassLowPass, bassHighPass;
    float appliedBassFrequency = 0.0f;
    dsp::LinearRamp mixRamp, outputGainRamp;

private:
    float driveAmount() const noexcept;
    float compAmount() const noexcept;
    void runDrive (juce::AudioBuffer<float>& buffer) noexcept;
    void runCompressor (juce::AudioBuffer<float>& buffer) noexcept;
    void applyOutputGain (juce::AudioBuffer<float>& buffer, float target) noexcept;
    void alignDry (int numSamples, int latency) noexcept;
    bool applyCleanBass (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void applyMix (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE (MasterSection)
};
} // namespace tolvar
