#pragma once

#include "effects/CoreEffect.h"
#include "effects/SpectralEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <complex>
#include <cstdint>
#include <vector>

namespace tolvar
{
// Delays every bin by its own share of "time" through a one-second ring of past spectra per channel,
// with feedback; subclasses say the share.
class SpectralDelay : public SpectralEffect
{
public:
    struct Settings
    {
        float time = 0.3f;   // s
        float feedback = 0.3f;
    };

    SpectralDelay();
    void processFrame (Frame& frame) override;

protected:
    void prepareSpectral() override;
    void resetSpectral() override;
    double spectralTailSeconds() const override;

    // Share 0 .. 1 of the delay time for bin k; called once per bin per frame, in increasing k.
    virtual float delayShare (int bin) = 0;
    virtual void beginFrame() {}
    // The delay's time and feedback, which the subclass's settings carry with its own.
    virtual Settings delaySettings() const noexcept = 0;

    void prepareRings();

private:
    int ringLength = 1;
    int writeIndex = 0;
    std::vector<std::complex<float>> rings[2];
};

// Delays every bin by its own random time, re-drawn now and then, with feedback.
class SpectralScatter final : public SpectralDelay
{
public:
    struct Settings : SpectralDelay::Settings
    {
        float speed = 0.2f;
    };

    SpectralScatter (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

private:
    void prepareSpectral() override;
    float delayShare (int bin) override;
    void beginFrame() override;
    SpectralDelay::Settings delaySettings() const noexcept override { return bound.read(); }

    BoundSettings<Settings> bound;
    SlotReadouts* frameCounter = nullptr;   // the slot's readout 0, for its icon
    std::vector<float> share;
    float changeProbability = 0.0f;
};

// Delays bins more the further they lie from a centre frequency, with feedback.
class SpectralCascade final : public SpectralDelay
{
public:
    struct Settings : SpectralDelay::Settings
    {
        float center = 1000.0f;   // Hz
        float width = 4.0f;       // octaves
    };

    SpectralCascade (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

private:
    void prepareSpectral() override;
    float delayShare (int bin) override;
    void beginFrame() override;
    SpectralDelay::Settings delaySettings() const noexcept override { return bound.read(); }

    BoundSettings<Settings> bound;
    std::vector<float> logFrequency;
    float logCentre = 0.0f;
    float inverseWidth = 0.25f;
};

// Lets every bin's magnitude follow the input slowly while keeping its frequency.
class SpectralSmear final : public SpectralEffect
{
public:
    struct Settings
    {
        float time = 0.5f;   // s
    };

    SpectralSmear (ModulationEngine& modulation, const juce::String& prefix);
    void processFrame (Frame& frame) override;

    static const EffectParameters<Settings>& parameters();

private:
    void prepareSpectral() override;
    void resetSpectral() override;
    double spectralTailSeconds() const override;

    BoundSettings<Settings> bound;
    PhaseVocoder vocoders[2];
    std::vector<float> magnitude, trueFrequency;
    std::vector<float> held[2], heldFrequency[2];
};

// Holds each bin's peak with a frequency-dependent decay and plays it back with random phases.
class SpectralReverb final : public SpectralEffect
{
public:
    struct Settings
    {
        float decay = 3.0f;   // s
        float damping = 0.3f;
        float freeze = 0.0f;
    };

    SpectralReverb (ModulationEngine& modulation, const juce::String& prefix);
    void processFrame (Frame& frame) override;
    void setInputGated (bool gated) override { inputGated = gated; }

    static const EffectParameters<Settings>& parameters();

private:
    void prepareSpectral() override;
    void resetSpectral() override;
    double spectralTailSeconds() const override;

    BoundSettings<Settings> bound;
    bool inputGated = false;
    std::vector<float> envelope[2];
    // Per-bin decay coefficients, recomputed only when decay or damping change.
    std::vector<float> coefficients;
    float coefficientDecay = -1.0f, coefficientDamping = -1.0f;
    std::vector<float> magnitudeScratch, phaseScratch[2];
};

// Records four seconds of spectra and plays them back up to 32 times slower.
class SpectralStretch final : public SpectralEffect
{
public:
    struct Settings
    {
        float stretch = 4.0f;
        float random = 0.0f;
    };

    SpectralStretch (ModulationEngine& modulation, const juce::String& prefix);
    void processFrame (Frame& frame) override;

    static const EffectParameters<Settings>& parameters();

    // Stored frames and the reader's position in them, for tests.
    std::uint64_t framesWritten() const noexcept { return written; }
    double readPosition() const noexcept { return position; }

private:
    void prepareSpectral() override;
    void resetSpectral() override;
    double spectralTailSeconds() const override;

    BoundSettings<Settings> bound;
    PhaseVocoder analysis[2], synthesis[2];
    int ringLength = 1;
    std::uint64_t written = 0;
    double position = 0.0;
    std::vector<float> magnitudeRing[2], frequencyRing[2];
    std::vector<float> magnitude, frequency;
};
} // namespace tolvar
