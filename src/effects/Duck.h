#pragma once

#include "SidechainInput.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace tolvar
{
// The ducker's processing, fed with its parameter values, the transport and the sidechain once per
// block. Each block it publishes the duck envelope and the phase within the current division.
class DuckCore
{
public:
    struct Settings
    {
        float source = 0.0f;       // 0 "Beat", 1 "Sidechain"
        float division = 8.0f;     // index of the tempo division, the fraction dropped
        float threshold = -24.0f;  // dB
        float amount = -18.0f;     // dB at full duck
        float attack = 1.0f;       // ms
        float hold = 30.0f;        // ms
        float release = 200.0f;    // ms
    };

    struct Transport
    {
        double bpm = 120.0;
        bool playing = false;
        bool positionValid = false;
        double ppq = 0.0;   // quarter notes at the start of the block
    };

    // Lengths in quarter notes of the tempo divisions, in their stored order.
    static double divisionLength (int index) noexcept;

    // The readouts the envelope and the beat phase go to (entries 0 and 1), or null for none.
    void setReadouts (SlotReadouts* newReadouts) noexcept { readouts = newReadouts; }

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings, const Transport& transport,
                  const SidechainInput* sidechain) noexcept;

    float envelope() const noexcept { return duck; }

private:
    double sampleRate = 44100.0;
    double beatClock = 0.0;
    std::int64_t lastCount = 0;
    bool countSet = false;
    float sidechainEnvelope = 0.0f;
    bool above = false;
    int holdCounter = 0;
    float duck = 0.0f;
    SlotReadouts* readouts = nullptr;
};

// Ducker that lowers the level on every tempo division or when the sidechain rises above a threshold.
class DuckEffect final : public Effect
{
public:
    using Settings = DuckCore::Settings;

    // The sidechain may be null (no sidechain bus); the transport is read once per block.
    DuckEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo,
                const SidechainInput* sidechain);

    static const EffectParameters<Settings>& parameters();

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

private:
    const TempoProvider& tempo;
    const SidechainInput* sidechain;
    BoundSettings<Settings> bound;
    DuckCore core;
};
} // namespace tolvar
