#pragma once

#include "dsp/Biquad.h"
#include "dsp/DcBlocker.h"
#include "dsp/DelayRing.h"
#include "dsp/FirstOrderSection.h"
#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"
#include "effects/PlateDrive.h"
#include "effects/PlateTank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The plate reverb's processing: driver electronics, pre-delay and two plate tanks (one per output
// side), then the model's EQ, the cuts, a two-band EQ, level, pan, width and the gate.
class PlateCore
{
public:
    struct Settings
    {
        float plate = 4.0f, electronics = 0.0f, decay = 0.3f, preDelay = 0.0f, modulation = 0.25f;
        float drive = 0.0f, level = 0.0f;
        float lowCut = 0.0f, highCut = 1.0f, lowSlope = 1.0f, highSlope = 1.0f;
        float eq = 0.0f, eq1Gain = 0.0f, eq1Freq = 0.392f, eq1Q = 0.4225f, eq2Gain = 0.0f, eq2Freq = 0.667f, eq2Q = 0.4225f;
        float width = 1.0f, pan = 0.0f, gate = 1.0f, gateDepth = 0.5f;
    };

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    static double tailSeconds (const Settings& settings) noexcept;

    // The left tank's decay at a frequency, in dB per second, as its loss sections now set it.
    double tankDecayDbPerSecond (double hz) const noexcept { return tanks[0].decayDbPerSecond (hz); }

private:
    // A cut of one, two or four stages: a first-order section or one or two identical biquads.
    struct Cut
    {
        int stages = 2;
        dsp::FirstOrderCoefficients single;
        std::array<dsp::FirstOrderSection, 2> singles;   // per channel
        std::array<dsp::Biquad, 2> pair;

        float process (int channel, float x) noexcept;
        void clear() noexcept;
    };

    static int modelOf (float plate) noexcept;
    void build (int model, float decay);
    void updateLoss (float decay, bool force) noexcept;
    void updateFilters (const Settings& settings, bool force) noexcept;
    void setTargets (const Settings& settings) noexcept;

    double sampleRate = 48000.0;
    int builtModel = -1;
    float lastDecay = -1.0f;
    std::array<plate::Tank, 2> tanks;
    std::array<plate::Hold, 2> holds;
    std::array<dsp::DelayRing, 2> preDelayLines;
    std::array<plate::DriveStage, 2> drives;
    std::array<dsp::DcBlocker, 2> dcBlockers;
    plate::Gate gate;
    std::array<dsp::Biquad, 8> modelEq;
    int modelEqCount = 0;
    Cut lowCut, highCut;
    std::array<dsp::Biquad, 2> eqBands;
    std::array<float, 10> filterInputs {};
    float onsetDelay = 0.0f, wetLevel = 1.0f, frontScale = 1.0f, holdLevel = 0.0f;
    dsp::LinearRamp preGain, postGain, level, preDelay, width, pan;
};

// Plate reverb: five modelled plates with driver electronics, pre-delay, cuts, EQ and a gate.
class PlateEffect final : public CoreEffect<PlateCore>
{
public:
    PlateEffect (ModulationEngine& modulation, const juce::String& prefix);

    // The five plate models, in model order.
    static const juce::StringArray& plateNames();

    // The decay loss in dB per second at a frequency, for the editor's icon as well.
    static float lossDbPerSecond (int model, float decay, float hz) noexcept { return plate::lossDbPerSecond (model, decay, hz); }

    static const EffectParameters<Settings>& parameters();

    double tailSeconds() const override { return PlateCore::tailSeconds (bound.read()); }
};
} // namespace tolvar
