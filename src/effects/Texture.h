#pragma once

#include "effects/CoreEffect.h"
#include "effects/PitchShift.h"
#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

namespace tolvar
{
// Record-player colouring: wow, crackle, surface noise, rumble and wear, type "vinyl".
class VinylEffect : public Effect
{
public:
    VinylEffect (ModulationEngine& modulation, const juce::String& prefix);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    int latencySamples() const override { return centreDelay; }

    struct Settings
    {
        float crackle = 0.4f, noise = 0.3f, rumble = 0.2f, wow = 0.3f, wear = 0.3f;
    };

public:
    static const EffectParameters<Settings>& parameters();

private:

private:
    // drand48's generator; the sequence is part of the sound, so it is never reseeded.
    float nextRandom() noexcept;

    BoundSettings<Settings> bound;
    SlotReadouts* turntableReadout = nullptr;
    double sampleRate = 44100.0;
    bool prepared = false;
    int centreDelay = 1;
    std::array<dsp::DelayRing, 2> stores;
    double phase = 0.0;
    std::uint64_t randomState = 24301;
    std::array<float, 2> clickLevel {}, noiseState {}, wearHigh {}, wearLow {};
    float clickDecay = 0.9f;
    float rumble1 = 0.0f, rumble2 = 0.0f;
    dsp::LinearRamp wow, wear;
    bool firstBlock = true;
};

// Four pitch-shifted voices per channel under the dry signal, type "octaver".
class OctaverEffect : public Effect
{
public:
    OctaverEffect (ModulationEngine& modulation, const juce::String& prefix);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

    // The interval's voice ratio: the semitones rounded half away from zero.
    static double intervalRatio (float semitones) noexcept;

    struct Settings
    {
        float sub = 0.7f, sub2 = 0.0f, up = 0.0f, interval = 7.0f, voice = 0.0f, tone = 4000.0f, dry = 1.0f;
    };

    static const EffectParameters<Settings>& parameters();

    static constexpr int numVoices = 4;

private:
    BoundSettings<Settings> bound;
    double sampleRate = 44100.0;
    bool prepared = false;
    std::array<std::array<PitchShifter, numVoices>, 2> shifters;
    std::array<float, 2> toneState {};
    std::array<dsp::LinearRamp, numVoices + 1> gains;   // sub, sub2, up, voice, then dry
    bool firstBlock = true;
};

// A three-voice string-ensemble chorus, type "ensemble".
class EnsembleEffect : public Effect
{
public:
    EnsembleEffect (ModulationEngine& modulation, const juce::String& prefix);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override { return 0.0144; }

    struct Settings
    {
        float speed = 0.6f, depth = 0.6f, shimmer = 0.4f, width = 1.0f;
    };

public:
    static const EffectParameters<Settings>& parameters();

private:

private:
    BoundSettings<Settings> bound;
    SlotReadouts* readouts = nullptr;
    double sampleRate = 44100.0;
    bool prepared = false;
    dsp::DelayRing store;
    double chorusPhase = 0.0, shimmerPhase = 0.0;
    dsp::LinearRamp depth, shimmer, width;
    bool firstBlock = true;
};
} // namespace tolvar
