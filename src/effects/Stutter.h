/*
 * Declares a tempo-synced stutter that doubles as a free-running pitch loop. One state machine
 * drives both modes over a shared capture buffer, and process chooses the mode for each block.
 * Fields below the buffers are playback state belonging to the processing code; only the published
 * tail is atomic.
 */
#pragma once

#include "effects/CoreEffect.h"
#include "effects/Delay.h"

#include <atomic>
#include <cstdint>

namespace tolvar
{
// The stutter/looper, type "stutter": captures a slice on the tempo grid and repeats it while
// "repeat" is on, or in free mode loops one period of a set frequency.
class Stutter : public Effect
{
public:
    // Slices shorter than the shared divisions; they follow the 14 divisions in the slice choices.
    static constexpr std::array<Delay::Division, 5> extraSlices { {
        { "1/64", 0.0625f },
        { "1/64T", 1.0f / 24.0f },
        { "1/128", 0.03125f },
        { "1/128T", 1.0f / 48.0f },
        { "1/256", 0.015625f },
    } };

    Stutter (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override;
    // Takes effect from the next block. The flag is a plain bool, so calls must not overlap with
    // process.
    void setInputGated (bool gated) override { inputGated = gated; }

    // Switches and choices are floats too: a switch is on above 0.5, and a choice holds its list
    // index.
    struct Settings
    {
        float repeat = 0.0f, division = 2.0f, gate = 1.0f, fade = 0.0f, pitch = 0.0f, reverse = 0.0f;
        float every = 0.0f, free = 0.0f, freq = 90.0f;
    };

    static const EffectParameters<Settings>& parameters();

private:
    // Tempo mode goes from idle through capturing and repeating to releasing and back. Disarming
    // during a capture returns straight to idle, and free mode skips capturing because it records
    // while it loops.
    enum class State
    {
        idle,
        capturing,
        repeating,
        releasing
    };

    // Marks "no index seen yet"; process then takes the index one sample before the block.
    static constexpr int64_t none = INT64_MIN;

    // Lengths are in beats, and an everyBeats of 0 means no restarts. Built afresh for each block
    // from the settings.
    struct Grid
    {
        double sliceBeats, everyBeats, barBeats;
        int64_t sliceOf (double p) const noexcept;
        int64_t everyOf (double p) const noexcept;
    };

    void processTempo (juce::AudioBuffer<float>& buffer, int channels, const Grid& grid, double start, double perSample, bool armed);
    void processFree (juce::AudioBuffer<float>& buffer, int channels, const Grid& grid, double start, double perSample, bool armed,
                      const Settings& settings);

    // Both in samples and at least 1, so ramp can be used as a divisor.
    struct SliceSize
    {
        int length, ramp;
    };
    SliceSize sliceSize (double sliceBeats, double tempoBpm) const noexcept;
    void startCapture (SliceSize size) noexcept;
    void fillTempoCrossfade (int channels) noexcept;
    void fillFreeCrossfade (int channels) noexcept;
    void startLoop (int ramp) noexcept;
    void beginRepeat (bool fromCapture) noexcept;
    float repeatSample (int channel, int position) const noexcept;
    float envelopeAt (int position) const noexcept;
    float loopSample (int channel, double position) const noexcept;
    double nextLoopPosition (int channel, double position, double limit) const noexcept;
    void release (State& state) noexcept;
    void publishTail() noexcept;

    // Held by reference, so the provider must outlive the effect.
    const TempoProvider& tempo;
    BoundSettings<Settings> bound;
    // Separate left and right loop frequencies; when null, both channels use the freq setting.
    const ModulationEngine::Slot* freqPair = nullptr;
    bool inputGated = false;
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> capture, crossfade;
    int captureLength = 1, crossfadeCapacity = 1;

    State state = State::idle;
    double ownBeats = 0.0;
    int64_t lastSlice = none, lastEvery = none;

    // In tempo mode position counts samples within the slice, in free mode only progress through
    // the crossfade.
    int sliceLength = 1, rampLength = 1, crossfadeCount = 0, position = 0, repeatNumber = 0;
    double rate = 1.0;
    float repeatLevel = 1.0f;
    int gateLength = 1;
    bool reversed = false;
    int releaseCount = 0;
    bool lastFree = false;

    // Number of valid samples in the current free loop.
    int written = 0;
    std::array<double, 2> readPosition {}, period { 1.0, 1.0 };
    std::array<double, 2> a1 {}, a2 {}, a3 {}, s1 {}, s2 {};

    bool tailOn = false;
    float tailBase = 0.0f;
    // The two at the end of the last block in one value (0 while off), for readers on any thread.
    std::atomic<float> publishedTailBase { 0.0f };
};
} // namespace tolvar
