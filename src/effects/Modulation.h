/*
 * Declares a signal core for three modulation effects and the effect class that wraps it. The core
 * takes plain settings on each call and keeps all running state: ramps, LFO phase, delay lines and
 * all-pass memories. The wrapper fixes the type at construction and supplies parameters and tempo
 * through its base. A core needs its type set, then prepare, before it processes.
 */
#pragma once

#include "SlotReadouts.h"
#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The processing of chorus, flanger and phaser, fed with its values once per block.
class ModulationCore
{
public:
    enum class Type
    {
        chorus = 0,
        flanger = 1,
        phaser = 2
    };

    struct Settings
    {
        float rate = 1.2f;   // Hz
        float sync = 0.0f;
        float division = 8.0f;
        float depth = 0.4f;
        float feedback = 0.0f;
        float stereo = 90.0f;   // degrees
        // A choice index and not a count: 2 means six stages.
        float stages = 2.0f;
        float center = 1200.0f;   // Hz
        float notch = 0.0f;
        TransportSnapshot transport;
    };

    void setType (Type newType) noexcept;
    // The pointer isn't owned and may be null, in which case process publishes nothing.
    void setReadouts (SlotReadouts* slotReadouts) noexcept { readouts = slotReadouts; }

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void reset (const Settings& settings) noexcept;
    double tailSeconds (const Settings& settings) const noexcept;

    // All-pass stages for a "stages" choice index: 2, 4, ... 12.
    static int phaserStageCount (int choice) noexcept;

private:
    // Must cover the largest result of phaserStageCount, since it sizes the state arrays that the
    // stage loop indexes.
    static constexpr int maxStages = 12;

    float normalisedCentre (const Settings& settings) const noexcept;
    float coefficientAt (float position) const noexcept;
    void processDelay (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void processPhaser (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    Type type = Type::chorus;
    float feedbackLimit = 0.6f, depthScale = 0.8f, centreDelayMs = 12.0f, tailBase = 0.02f;
    SlotReadouts* readouts = nullptr;

    double sampleRate = 44100.0;
    // In radians, kept from 0 up to 2 pi by one subtraction per step.
    float phase = 0.0f;
    // The last output of each channel, already multiplied by the feedback.
    std::array<float, 2> feedbackState {};
    dsp::LinearRamp depthRamp, feedbackRamp, centreRamp;

    std::array<dsp::DelayRing, 2> lines;

    std::array<std::array<float, maxStages>, 2> allPass {};
    std::array<float, 2> coefficient {};
    // Runs 0 to 3; the phaser updates its sweep when it is 0.
    int controlCounter = 0;
};

// Chorus, flanger and phaser: one class, three slot types.
class Modulation final : public TransportCoreEffect<ModulationCore>
{
public:
    using Type = ModulationCore::Type;

    Modulation (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo, Type type);

    double tailSeconds() const override { return core.tailSeconds (readSettings()); }

    // The phaser's "stages" choices.
    static const juce::StringArray& stageNames();
    static int phaserStageCount (int choice) noexcept { return ModulationCore::phaserStageCount (choice); }

    static const EffectParameters<Settings>& parameters (Type type);
};
} // namespace tolvar
