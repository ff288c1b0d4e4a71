#pragma once

#include "effects/CoreEffect.h"
#include "dsp/Biquad.h"
#include "dsp/CellClock.h"
#include "dsp/LinearRamp.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

namespace tolvar
{
// The EQ's parameter values as one block reads them.
struct ParametricEQControls
{
    struct Band
    {
        float frequency = 1000.0f;
        float gain = 0.0f;   // dB
        float q = 0.707f;
        float enabled = 1.0f;
    };

    std::array<Band, 4> bands { { { 80.0f }, { 350.0f }, { 2500.0f }, { 9000.0f } } };
    bool hasCharacter = true;   // false when the character value is not bound: the stage never runs
    float character = 0.0f;     // 0 "Off", 1 "Console"
    float drive = 0.0f;         // dB
};

// The "Console" stage: drive into an asymmetric soft clipper, take out the DC it leaves, compensate.
class ConsoleCharacter
{
public:
    void prepare (double sampleRate, float drive) noexcept;
    void reset() noexcept;

    // Channels 0 and 1 (as present) see the same drive curve.
    void process (juce::AudioBuffer<float>& buffer, float drive) noexcept;

    // The negative half bends earlier and clips lower than the positive half.
    static float clip (float x) noexcept;

private:
    dsp::LinearRamp driveRamp;
    std::array<float, 2> previousClip {}, previousOut {};
    float pole = 0.9993f;
};

// Four biquad bands (low shelf, two bells, high shelf) whose settings glide over 50 ms and whose
// coefficients follow once per block, then the optional console stage.
class ParametricEQCore
{
public:
    using Settings = ParametricEQControls;
    static constexpr int numBands = 4;

    void prepare (double sampleRate, int maximumBlockSize, const ParametricEQControls& controls);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const ParametricEQControls& controls) noexcept;

    // Advances one band's ramps by a block and renews its coefficients when they moved.
    void updateCoefficients (int band, int skipped, const ParametricEQControls::Band& controls) noexcept;

    const juce::dsp::IIR::Coefficients<float>& getCoefficients (int band) const noexcept
    {
        return *bands[static_cast<size_t> (band)].coefficients;
    }

private:
    struct Band
    {
        juce::dsp::IIR::Coefficients<float>::Ptr coefficients;   // what getCoefficients shows
        dsp::Biquad section;                                     // the same, running left and right
        dsp::LinearRamp frequency, gain, q;
        float lastFrequency = -1.0f, lastGain = 1.0e9f, lastQ = -1.0f;
    };

    double sampleRate = 44100.0;
    std::array<Band, numBands> bands;
    ConsoleCharacter console;
    dsp::CellClock cells;   // the coefficients follow once per cell
};

// Four-band equaliser (low shelf, two bells, high shelf) with an optional console character stage.
class ParametricEQ final : public CoreEffect<ParametricEQCore>
{
public:
    static constexpr int numBands = ParametricEQCore::numBands;

    ParametricEQ (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    // b0, b1, b2, a0, a1, a2 (not normalised) of band 0 (low shelf), 3 (high shelf) or a bell.
    static std::array<float, 6> bandCoefficients (int band, double sampleRate, float frequency, float q, float gainDb) noexcept;

private:
    Settings readSettings() const override;

    const bool hasCharacter;
};
} // namespace tolvar
