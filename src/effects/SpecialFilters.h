#pragma once

#include "ModulationEngine.h"
#include "dsp/CellClock.h"
#include "dsp/LinearRamp.h"
#include "dsp/MultiplicativeRamp.h"
#include "dsp/StateVariableSection.h"
#include "effects/BoundValue.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// A value whose left and right channels stereo modulation sets apart, read once per block.
using ChannelPair = std::array<float, 2>;

// A filter whose one value is a stereo pair, read beside the bound values once per block.
template <typename Core, ChannelPair Core::Settings::*pairField>
class StereoPairEffect : public CoreEffect<Core>
{
public:
    using Settings = typename Core::Settings;

protected:
    StereoPairEffect (ModulationEngine& modulation, const juce::String& prefix, const EffectParameters<Settings>& declared,
                      const char* pairSuffix, float fallback)
        : CoreEffect<Core> (modulation, prefix, declared), pair (modulation, prefix + pairSuffix, fallback)
    {
    }

    Settings readSettings() const override
    {
        auto settings = this->bound.read();
        settings.*pairField = { pair.channel (0), pair.channel (1) };
        return settings;
    }

private:
    StereoValue pair;
};

// The notch's processing, fed with its values once per block.
class NotchFilterCore
{
public:
    struct Settings
    {
        ChannelPair freq { 1000.0f, 1000.0f };   // Hz, per channel
        float width = 1.0f;                      // octaves
        float depth = 1.0f;
    };

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void reset (const Settings& settings) noexcept;

private:
    double sampleRate = 44100.0;
    dsp::LinearRamp depth;
    dsp::CellClock cells;   // the ramps are read once per cell
    std::array<dsp::MultiplicativeRamp, 2> frequency;
    std::array<std::array<dsp::SvfState, 2>, 2> sections {};
};

// A cut of adjustable width and depth from two notch sections in series.
class NotchFilter final : public StereoPairEffect<NotchFilterCore, &NotchFilterCore::Settings::freq>
{
public:
    NotchFilter (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};

// The dual filter's processing, fed with its values once per block.
class DualFilterCore
{
public:
    struct Settings
    {
        ChannelPair pair { 1000.0f, 1000.0f };   // the frequency per channel, Hz
        float freq = 1000.0f;                    // the frequency both channels share, Hz
        float spacing = 1.5f;                    // octaves
        float resonance = 0.5f;
        float style = 0.0f;                      // on: the band
        float slope = 0.0f;                      // on: 24 dB/oct
    };

    // The band edges' Q at a resonance 0 .. 1; the 24 dB slope spreads it over two stages.
    static double bandEdgeQ (double resonance, bool steep) noexcept;

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void reset (const Settings& settings) noexcept;

private:
    double sampleRate = 44100.0;
    dsp::LinearRamp spacing;
    dsp::CellClock cells;   // the ramps are read once per cell
    std::array<dsp::MultiplicativeRamp, 2> frequency;
    std::array<std::array<dsp::SvfState, 4>, 2> sections {};
};

// Two resonant peaks around a frequency, or a band between a high-pass and a low-pass edge.
class DualFilter final : public StereoPairEffect<DualFilterCore, &DualFilterCore::Settings::pair>
{
public:
    DualFilter (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};

// The vowel filter's processing, fed with its values once per block.
class FormantFilterCore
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

    struct Settings
    {
        ChannelPair vowel { 0.0f, 0.0f };   // per channel, 0 (a) .. 4 (u)
        float shift = 0.0f;                 // semitones, for the sung style
        float resonance = 0.5f;
        float style = 0.0f;
        float shiftHz = 0.0f;               // for the four-formant styles
    };

    // The three sung formants at a vowel position 0 (a) .. 4 (u).
    static Formants formantsAt (float vowel) noexcept;
    // The four formants of the four-formant styles at a vowel position 0 .. 4, before the shift.
    static std::array<float, 4> fourFormantsHz (float vowel) noexcept;
    static FourGains fourGain (Style style, float resonance) noexcept;
    // The Q of each of the four formants of a four-formant style at a resonance 0 .. 1.
    static std::array<double, 4> fourQ (Style style, float resonance) noexcept;

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void reset (const Settings& settings) noexcept;

private:
    double sampleRate = 44100.0;
    dsp::LinearRamp shift;
    std::array<dsp::LinearRamp, 2> vowel;
    dsp::CellClock cells;   // the ramps are read once per cell
    std::array<std::array<dsp::SvfState, 4>, 2> sections {};
};

// Vowel filter: three morphing formants, or four formants in two voicings.
class FormantFilter final : public StereoPairEffect<FormantFilterCore, &FormantFilterCore::Settings::vowel>
{
public:
    using Style = FormantFilterCore::Style;
    using Formants = FormantFilterCore::Formants;
    using FourGains = FormantFilterCore::FourGains;
    static constexpr Style Sung = FormantFilterCore::Sung;
    static constexpr Style FourA = FormantFilterCore::FourA;
    static constexpr Style FourB = FormantFilterCore::FourB;

    FormantFilter (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    static Formants formantsAt (float vowel) noexcept { return FormantFilterCore::formantsAt (vowel); }
    static std::array<float, 4> fourFormantsHz (float vowel) noexcept { return FormantFilterCore::fourFormantsHz (vowel); }
    static FourGains fourGain (Style style, float resonance) noexcept { return FormantFilterCore::fourGain (style, resonance); }
    static std::array<double, 4> fourQ (Style style, float resonance) noexcept { return FormantFilterCore::fourQ (style, resonance); }
};
} // namespace tolvar
