#pragma once

#include "dsp/CellClock.h"
#include "dsp/XorShift.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The tape wear's processing: slow random level sag, an asymmetric level flutter and random dropouts.
// The sag moves once per grid cell, so its steps and the generator's draws fall on the same samples
// however a host cuts its blocks. After each block it publishes both channels' gains and a block
// counter.
class MagneticCore
{
public:
    struct Settings
    {
        float amount = 30.0f;     // %
        float balance = 0.0f;     // % towards flutter
        float rate = 15.0f;       // Hz
        float dropouts = 0.0f;    // %
        float stereo = 1.0f;      // on/off
    };

    // The readouts written (entries 0 to 2), or null for none.
    void setReadouts (SlotReadouts* newReadouts) noexcept { readouts = newReadouts; }

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    struct Channel
    {
        float wearLevel = 0.0f, wearTarget = 0.0f, wearTimer = 0.0f, wearGain = 1.0f;
        int dropoutCountdown = 0;
        float dropoutGain = 1.0f;
    };

    void updateWear (Channel& channel, float dt, float step, float amount, float depthDb) noexcept;
    void updateDropout (Channel& channel, float chance, float meanLength, float smoothing) noexcept;

    double sampleRate = 44100.0;
    dsp::XorShift random { 0x2545F491u };
    std::array<Channel, 2> channels;
    float flutterPhase = 0.0f, cycleDepth = 1.0f;
    dsp::CellClock wearClock;
    SlotReadouts* readouts = nullptr;
};

// Magnetic: the level artefacts of worn tape, without a delay line.
class MagneticEffect final : public CoreEffect<MagneticCore>
{
public:
    // Wear attenuation and the flutter's dip and peak, in dB.
    struct Depths
    {
        float wear, dip, peak;
    };

    // The depths of an amount and a wear/flutter balance, both 0..1.
    static Depths depths (float amount, float balance) noexcept;

    MagneticEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
