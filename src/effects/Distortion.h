#pragma once

#include "MasterDriveEngine.h"
#include "dsp/Biquad.h"
#include "effects/CoreEffect.h"
#include "effects/FocusBand.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace tolvar
{
// The voicing of one colour mode: shelf corners and five points over the drive (0, 25, 50, 75, 100 %).
struct DistortionColor
{
    struct Point
    {
        float driveDb, outputDb, bias, knee, lowPreDb, highPreDb, lowPostDb, highPostDb;
    };

    float lowHz;
    float highHz;
    std::array<Point, 5> points;
};

// The distortion's processing: the master drive's twelve modes or a colour voice of its own, between
// a low cut and a high cut, optionally confined to a focus band.
class DistortionCore
{
public:
    struct Settings
    {
        float mode = 0.0f;
        float drive = 50.0f;        // %
        float tone = 0.0f;          // -100 .. 100
        float lowCut = 20.0f;       // Hz
        float highCut = 20000.0f;   // Hz
        float focusLow = 20.0f;     // Hz
        float focusHigh = 20000.0f; // Hz
        float focusCut = 0.0f;      // on/off
    };

    static constexpr int firstColorMode = MasterSection::numDriveModes;
    static constexpr int numModes = firstColorMode + 6;

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    // Taken at the start of the next block (or prepare).
    void requestLowLatency (bool lowLatency) noexcept { lowLatencyRequest.store (lowLatency); }
    int latencySamples() const noexcept { return drive.latency[latencyIndex]; }

private:
    void applyLatencyRequest() noexcept;
    void designCuts (const Settings& settings) noexcept;
    void keepKey (const juce::AudioBuffer<float>& buffer, int numSamples, int channels) noexcept;
    void colorVoice (juce::AudioBuffer<float>& buffer, int numSamples, int channels, int colorIndex,
                     const Settings& settings) noexcept;
    void designColor (const DistortionColor& color, const DistortionColor::Point& point, float toneFraction) noexcept;
    void delayLikeTheEngine (juce::AudioBuffer<float>& buffer, int numSamples, int channels) noexcept;

    FocusBand focus;
    MasterSection::DriveEngine drive;
    dsp::Biquad lowCut, highCut;
    float designedLowCut = -1.0f, designedHighCut = -1.0f;
    std::atomic<bool> lowLatencyRequest { false };
    int latencyIndex = 0;
    double sampleRate = 44100.0;

    // Colour voice: pre-emphasis (0, 1), de-emphasis (2, 3) and tone tilt (4, 5) shelves.
    std::array<dsp::Biquad, 6> shelves;
    float dcInput[2] {}, dcOutput[2] {};
    float designedColor = -1.0f, designedDrive = -1.0f, designedTone = -1.0f;

    juce::AudioBuffer<float> latencyRing;
    int ringPosition = 0;

    // The signal before the low cut, for the Dynamic mode's detector.
    juce::AudioBuffer<float> key;
    bool keySilent = false;
};

// Eighteen-mode distortion on the master drive engine and six colour voices.
class DistortionEffect final : public CoreEffect<DistortionCore>
{
public:
    using Color = DistortionColor;

    DistortionEffect (ModulationEngine& modulation, const juce::String& prefix);

    // The twelve master drive modes followed by the six colour modes.
    static const juce::StringArray& modeNames();
    // One row per colour mode, "Tube Pair" to "Air".
    static const std::array<Color, 6> colorTable;

    static const EffectParameters<Settings>& parameters();

    int latencySamples() const override { return core.latencySamples(); }
    void setLowLatency (bool lowLatency) override { core.requestLowLatency (lowLatency); }
};
} // namespace tolvar
