#pragma once

#include "effects/CoreEffect.h"
#include "effects/SpectralEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <vector>

namespace tolvar
{
// Brick-wall band-pass over the bins.
class SpectralBandpass final : public SpectralEffect
{
public:
    struct Settings
    {
        float center = 1000.0f;   // Hz
        float width = 2.0f;       // octaves
    };

    SpectralBandpass (ModulationEngine& modulation, const juce::String& prefix);
    void processFrame (Frame& frame) override;

    static const EffectParameters<Settings>& parameters();

private:
    BoundSettings<Settings> bound;
};

// Compressor working independently in every bin, both channels linked.
class SpectralCompress final : public SpectralEffect
{
public:
    struct Settings
    {
        float threshold = -30.0f;   // dB
        float ratio = 4.0f;
        float attack = 10.0f;       // ms
        float release = 150.0f;     // ms
        float makeup = 0.0f;        // dB
    };

    SpectralCompress (ModulationEngine& modulation, const juce::String& prefix);
    void processFrame (Frame& frame) override;

    static const EffectParameters<Settings>& parameters();

private:
    void prepareSpectral() override;
    void resetSpectral() override;

    BoundSettings<Settings> bound;
    std::vector<float> envelope;   // dB per bin
    std::vector<float> level;
};

// Deletes the loudest or the quietest audible bins.
class SpectralCorrupt final : public SpectralEffect
{
public:
    struct Settings
    {
        float mode = 0.0f;   // 0 "Loudest", 1 "Quietest"
        float amount = 0.3f;
    };

    SpectralCorrupt (ModulationEngine& modulation, const juce::String& prefix);
    void processFrame (Frame& frame) override;

    static const EffectParameters<Settings>& parameters();

private:
    void prepareSpectral() override;

    BoundSettings<Settings> bound;
    std::vector<float> level;
    std::vector<int> candidates;
};

// Deletes a changing, randomly weighted selection of weak bins.
class SpectralLofi final : public SpectralEffect
{
public:
    struct Settings
    {
        float factor = 0.6f;
        float randomness = 0.2f;
        float speed = 0.5f;
    };

    SpectralLofi (ModulationEngine& modulation, const juce::String& prefix);
    void processFrame (Frame& frame) override;

    static const EffectParameters<Settings>& parameters();

private:
    void prepareSpectral() override;
    void resetSpectral() override;
    void pickDeletedBins (const Frame& frame, const Settings& settings) noexcept;

    BoundSettings<Settings> bound;
    SlotReadouts* frameCounter = nullptr;   // the slot's readout 0, for its icon
    std::vector<float> score;
    std::vector<int> order;
    std::vector<std::uint8_t> keep;
    int holdCounter = 0;
};

// Flattens each bin towards its neighbourhood and fills weak bins with noise.
class SpectralSpread final : public SpectralEffect
{
public:
    struct Settings
    {
        float amount = 0.5f;
    };

    SpectralSpread (ModulationEngine& modulation, const juce::String& prefix);
    void processFrame (Frame& frame) override;

    static const EffectParameters<Settings>& parameters();

private:
    void prepareSpectral() override;

    BoundSettings<Settings> bound;
    std::vector<double> energySums;   // prefix sums of |X|², B + 1
};
} // namespace tolvar
