#pragma once

#include "ModulationEngine.h"
#include "dsp/LinearRamp.h"
#include "dsp/MultiplicativeRamp.h"
#include "dsp/StateVariableSection.h"
#include "effects/BoundValue.h"
#include "effects/Effect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace tolvar
{
// A cut of adjustable width and depth from two notch sections in series.
class NotchFilter final : public Effect
{
public:
    NotchFilter (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameterList& parameters();

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

private:
    StereoValue frequencyPair;
    const std::atomic<float>* widthValue;
    const std::atomic<float>* depthValue;
    double sampleRate = 44100.0;
    dsp::LinearRamp depth;
    std::array<dsp::MultiplicativeRamp, 2> frequency;
    std::array<std::array<dsp::SvfState, 2>, 2> sections {};
};

// Two resonant peaks around a frequency, or a band between a high-pass and a low-pass edge.
class DualFilter final : public Effect
{
public:
    DualFilter (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameterList& parameters();

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

private:
    StereoValue frequencyPair;
    const std::atomic<float>* frequencyValue;
    const std::atomic<float>* spacingValue;
    const std::atomic<float>* resonanceValue;
    const std::atomic<float>* styleValue;
    const std::atomic<float>* slopeValue;
    double sampleRate = 44100.0;
    dsp::LinearRamp spacing;
    std::array<dsp::MultiplicativeRamp, 2> frequency;
    std::array<std::array<dsp::SvfState, 4>, 2> sections {};
};

// Vowel filter: three morphing formants, or four formants in two voicings.
class FormantFilter final : public Effect
{
public:
    enum Style : int
    {
        Sung = 0,
        FourA,
        FourB
    };

    struct Formants
    {
        std::array<float, 3> frequencies;   // Hz
        std::array<float, 3> levels;        // linear
        std::array<float, 3> bandwidths;    // Hz
    };

    struct FourGains
    {
        float dry, formant;
    };

    FormantFilter (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameterList& parameters();

    // The three sung formants at a vowel position 0 (a) .. 4 (u).
    static Formants formantsAt (float vowel) noexcept;
    // The four formants of the four-formant styles at a vowel position 0 .. 4, before the shift.
    static std::array<float, 4> fourFormantsHz (float vowel) noexcept;
    static FourGains fourGain (Style style, float resonance) noexcept;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

private:
    Style currentStyle() const noexcept;
    float shiftTarget (Style style) const noexcept;

    StereoValue vowelPair;
    const std::atomic<float>* shiftValue;
    const std::atomic<float>* resonanceValue;
    const std::atomic<float>* styleValue;
    const std::atomic<float>* shiftHzValue;
    double sampleRate = 44100.0;
    dsp::LinearRamp shift;
    std::array<dsp::LinearRamp, 2> vowel;
    std::array<std::array<dsp::SvfState, 4>, 2> sections {};
};
} // namespace tolvar
