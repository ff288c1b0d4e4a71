#pragma once

#include "dsp/DelayRing.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

namespace tolvar
{
// The tape machine's processing, fed with its parameter values once per block. Each block it
// publishes the tape speed, the head offset (a fraction of its largest swing) and a block counter.
class TapeCore
{
public:
    struct Settings
    {
        float wow = 0.2f;
        float flutter = 0.1f;
        float drive = 0.2f;
        float tone = 12000.0f;     // Hz
        float hiss = 0.0f;
        float stop = 0.0f;         // on/off
        float stopTime = 800.0f;   // ms
    };

    enum class Transport { running, stopping, stopped, restarting };

    TapeCore();

    // The readouts written (entries 0 to 2), or null for none.
    void setReadouts (SlotReadouts* newReadouts) noexcept { readouts = newReadouts; }

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    int latencySamples() const noexcept { return latency; }

    // For tests only: hiss drawn from here on repeats. Otherwise every core draws from its own
    // seed, taken from the system when it is made.
    void seed (juce::int64 newSeed) noexcept { noise.setSeed (newSeed); }

    Transport transport() const noexcept { return state; }
    double speed() const noexcept { return tapeSpeed; }

private:
    void setTone (float hz) noexcept;

    double sampleRate = 44100.0;
    int latency = 0;
    std::array<dsp::DelayRing, 2> rings;
    int ringLength = 1;
    double wowA = 0.0, wowB = 0.0, flutterPhase = 0.0;
    Transport state = Transport::running;
    double tapeSpeed = 1.0;
    double lag = 0.0;
    int restartCounter = 0;
    int restartLength = 1;
    juce::dsp::IIR::Coefficients<float>::Ptr toneCoefficients;
    juce::dsp::IIR::Filter<float> toneFilters[2];
    float lastTone = -1.0f;
    juce::Random noise;
    SlotReadouts* readouts = nullptr;
};

// Tape machine: wow and flutter on a read head, saturation, hiss and a stop switch.
class Tape final : public CoreEffect<TapeCore>
{
public:
    Tape (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    int latencySamples() const override { return core.latencySamples(); }
};
} // namespace tolvar
