#pragma once

#include "dsp/Biquad.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The coefficients of one tone EQ setting; the editor's icon draws the same record.
struct ToneEqDesign
{
    bool lowOn = false;
    bool highOn = false;
    bool highHard = false; // the high cut runs twice
    bool toneOn = false;
    dsp::BiquadCoefficients<float> lowCut;
    dsp::BiquadCoefficients<float> highCut;
    std::array<dsp::BiquadCoefficients<float>, 3> tone { { { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } } };
};

// The tone EQ's processing: a low cut, a high cut (run twice when hard) and three tone sections.
class ToneEqCore
{
public:
    struct Settings
    {
        float tone = 0.0f;          // dB, -12 .. 12
        float mode = 0.0f;          // 0 Tilt, 1 Mid
        float lowCut = 20.0f;       // Hz
        float lowHard = 0.0f;       // on/off
        float highCut = 20000.0f;   // Hz
        float highHard = 0.0f;      // on/off
    };

    static ToneEqDesign design (double sampleRate, float toneDb, int mode, float lowHz, bool lowHard, float highHz,
                                bool highHard) noexcept;

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    double sampleRate = 44100.0;
    // Low cut, high cut, second high cut, tone 1 to 3.
    std::array<dsp::Biquad, 6> sections;
    std::array<float, 6> designedValues {};
    bool lowOn = false, highOn = false, toneOn = false, highHard = false;
};

// One-knob tone control, Tilt or Mid, with gentle or hard low and high cuts.
class ToneEqEffect final : public CoreEffect<ToneEqCore>
{
public:
    using Design = ToneEqDesign;

    ToneEqEffect (ModulationEngine& modulation, const juce::String& prefix);

    // Mode 0 is Tilt, any other value Mid.
    static Design design (double sampleRate, float toneDb, int mode, float lowHz, bool lowHard, float highHz,
                          bool highHard) noexcept
    {
        return ToneEqCore::design (sampleRate, toneDb, mode, lowHz, lowHard, highHz, highHard);
    }

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
