#pragma once

#include "effects/CoreEffect.h"
#include "effects/SpectralEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <complex>
#include <vector>

namespace tolvar
{
// A peak-locked phase vocoder that moves each spectral peak, with its whole region of influence and
// one phase rotation, to the frequency a subclass maps it to, so partials stay intact.
class SpectralRemap : public SpectralEffect
{
public:
    void processFrame (Frame& frame) override;

    // Target frequency in Hz of a source frequency in Hz; one not strictly between 0 and half the
    // sample rate removes the partial.
    virtual float mapFrequency (float frequency) const = 0;
    // Reads the parameters for this frame; false when the effect changes nothing.
    virtual bool updateMapping() = 0;

protected:
    void prepareSpectral() override;
    void resetSpectral() override;

private:
    void remapChannel (std::complex<float>* spectrum, std::vector<float>& outputPhase) noexcept;

    PhaseVocoder analysis[2];
    std::vector<float> magnitude, trueFrequency;
    std::vector<std::complex<float>> input, output;
    std::vector<float> outputPhase[2];
    std::vector<int> peaks;
};

// Scales and offsets every partial's frequency.
class SpectralShift final : public SpectralRemap
{
public:
    struct Settings
    {
        float scale = 1.0f;
        float translate = 0.0f;   // Hz
    };

    SpectralShift (ModulationEngine& modulation, const juce::String& prefix);
    float mapFrequency (float frequency) const override { return frequency * scale + translation; }
    bool updateMapping() override;

    static const EffectParameters<Settings>& parameters();

private:
    BoundSettings<Settings> bound;
    float scale = 1.0f, translation = 0.0f;
};

// Reflects the spectrum around a pivot on a logarithmic axis.
class SpectralMirror final : public SpectralRemap
{
public:
    struct Settings
    {
        float pivot = 1000.0f;   // Hz
    };

    SpectralMirror (ModulationEngine& modulation, const juce::String& prefix);
    float mapFrequency (float frequency) const override { return frequency > 1.0f ? pivotSquared / frequency : -1.0f; }
    bool updateMapping() override;

    static const EffectParameters<Settings>& parameters();

private:
    BoundSettings<Settings> bound;
    float pivotSquared = 1000000.0f;
};

// Shifts the spectrum with wrap-around at Nyquist.
class SpectralRotate final : public SpectralRemap
{
public:
    struct Settings
    {
        float rotate = 0.0f;   // Hz
    };

    SpectralRotate (ModulationEngine& modulation, const juce::String& prefix);
    float mapFrequency (float frequency) const override;
    bool updateMapping() override;

    static const EffectParameters<Settings>& parameters();

private:
    BoundSettings<Settings> bound;
    float rotation = 0.0f;
};

// Warps log-frequency around a centre.
class SpectralTwist final : public SpectralRemap
{
public:
    struct Settings
    {
        float center = 1000.0f;   // Hz
        float amount = 0.0f;
    };

    SpectralTwist (ModulationEngine& modulation, const juce::String& prefix);
    float mapFrequency (float frequency) const override;
    bool updateMapping() override;

    static const EffectParameters<Settings>& parameters();

private:
    BoundSettings<Settings> bound;
    float centre = 1000.0f, exponent = 1.0f;
};
} // namespace tolvar
