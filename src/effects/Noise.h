#pragma once

#include "dsp/Biquad.h"
#include "dsp/CellClock.h"
#include "dsp/XorShift.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

namespace tolvar
{
// The noise generator's processing: a noise bed of octave bands, hum, crackle and level wander, added
// to the input. The wander moves once per grid cell, so its steps and the draws it shares with the
// crackle fall on the same samples however a host cuts its blocks. After each block it publishes its
// gain and a block counter.
class NoiseCore
{
public:
    struct Settings
    {
        float type = 0.0f;
        float level = -18.0f;   // dB
        float tone = 0.0f;      // dB
        float follow = 0.0f;    // %
        float duck = 0.0f;      // %
    };

    static constexpr int numBands = 10;
    static constexpr int numHum = 8;

    // The readouts written (entries 0 and 1), or null for none.
    void setReadouts (SlotReadouts* newReadouts) noexcept { readouts = newReadouts; }

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    using Section = dsp::BiquadSection<float>;

    struct Bank
    {
        std::array<std::array<Section, 2>, numBands> bands;
        std::array<dsp::XorShift, numBands> generators;
        std::array<Section, 2> highPass, lowPass;

        float next (const std::array<float, numBands>& amplitudes) noexcept;
    };

    void applyProfile (int index) noexcept;
    void applyTone (float tone) noexcept;
    void moveWander (float dt, float step) noexcept;

    double sampleRate = 44100.0;
    std::array<Bank, 2> banks;
    std::array<float, numBands> bandAmplitudes {};
    bool highPassOn = false, lowPassOn = false;
    std::array<float, numHum> humAmplitude {}, humStep {}, humPhase {};
    float rightHumOffset = 0.0f;
    float crackleChance = 0.0f, crackleAmplitude = 0.0f, crackleSpread = 1.0f;
    std::array<float, 2> clicks {};
    float clickDecay = 0.0f;
    float mixC = 1.0f, mixS = 0.0f;
    float wander = 0.0f, wanderTarget = 0.0f, wanderTimer = 0.0f, wanderDepth = 0.0f, wanderGain = 1.0f;
    dsp::CellClock wanderClock;
    float followEnvelope = 0.0f, duckEnvelope = 0.0f;
    std::array<Section, 2> lowShelves, highShelves;
    dsp::XorShift eventA, eventB;
    int appliedProfile = -1;
    float appliedTone = 1.0e9f;
    SlotReadouts* readouts = nullptr;
};

// Noise generator: a noise bed from one of the profiles below, shaped by a tilt tone and raised by
// the input (follow) or pushed down by it (duck). The input passes unchanged.
class NoiseEffect final : public CoreEffect<NoiseCore>
{
public:
    struct HumPartial
    {
        float hz;
        float db;   // relative to the profile's level
    };

    // One noise bed.
    struct Profile
    {
        const char* name;
        float levelDb;
        std::array<float, NoiseCore::numBands> bands;   // octave bands from 31.25 Hz, linear, at 48 kHz
        std::array<HumPartial, NoiseCore::numHum> hum;
        std::int32_t humCount;
        float crackleRate;   // events per second
        float crackleDb;     // relative to the profile's level
        float wander;
        float correlation;
        float humPhase;      // radians, right channel's hum
        float highPassHz;    // 0 = off
        float lowPassHz;     // 0 = off
    };

    static const std::array<Profile, 16> profiles;

    NoiseEffect (ModulationEngine& modulation, const juce::String& prefix);

    // The names of the noise beds, in table order.
    static const juce::StringArray& profileNames();

    static const EffectParameters<Settings>& parameters();

    bool generatesSound() const override { return true; }
};
} // namespace tolvar
