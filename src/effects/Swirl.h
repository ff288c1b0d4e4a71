#pragma once

#include "dsp/DcBlocker.h"
#include "dsp/LinearRamp.h"
#include "dsp/Oversampler.h"
#include "effects/TempoPatternEffect.h"
#include "effects/SwirlStyles.h"
#include "effects/ThrobTables.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace tolvar
{
struct TempoProvider;

// The phaser's processing, oversampled twice below 70 kHz: an optional analog input stage, then one
// or two zero-delay feedback all-pass sections swept by an LFO or by a step source.
class SwirlCore
{
public:
    static constexpr int numCustomPoints = 32;
    static constexpr int maxStages = 24;

    struct Settings : PatternSettings<numCustomPoints>
    {
        float style = 35.0f, frequency = 0.5f, resonance = 0.2f, depth = 0.5f, freqMod = 8.0f, shape = 0.0f;
        float sync = 0.0f, rate = 0.5f, division = 3.0f, lrOffset = 0.0f, lrReverse = 0.0f;
        float resMod = 0.0f, resModRev = 0.0f, resOfsMod = 0.0f, resOfsRev = 0.0f, analog = 1.0f;
        float input = 0.0f, output = 0.0f, mix = 1.0f, source = 0.0f, stepThreshold = -29.0f, stepGlide = 45.0f;
    };

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    int latencySamples() const noexcept { return latency; }
    // The left channel's sweep offset in octaves at the last block's start.
    float sweepOctaves() const noexcept { return shownSweep; }
    // The step source's current level (0 to 1) and how many onsets it has counted.
    float stepValue() const noexcept { return step.value; }
    long long stepCount() const noexcept { return step.counter; }

    // The resonance knob's amount (0 to 180) before modulation.
    static float resonanceAmount (float knob) noexcept;

private:
    struct Section
    {
        std::array<float, maxStages> main {}, feedback {};
        float extra = 0.0f, highPass = 0.0f, delayedChain = 0.0f, delayedFeedback = 0.0f;

        void clear() noexcept { *this = Section(); }
    };

    // Where one channel's network stands: coefficients, loop gain and section gain.
    struct Coefficients
    {
        float main = 0.0f, feedback = 0.0f, extra = 0.0f, highPassGain = 1.0f, highPassPole = 0.0f;
        float loopGain = 0.0f, sectionGain = 1.0f;
    };

    // The feedback path of the block: the style's own, or a copy of the main chain.
    struct Path
    {
        int stages = 0;
        float corner = 0.0f;
        bool delayed = false;
    };

    float runSection (Section& section, const Coefficients& c, const Path& path, float x, float loopDry, float wet,
                      float direct) const noexcept;
    void setTargets (const Settings& settings) noexcept;

    double sampleRate = 48000.0, oversampledRate = 96000.0;
    std::unique_ptr<dsp::Oversampler> oversampler;
    int latency = 0;
    double lfoPhase = 0.0;
    struct StepSource
    {
        float envelope = 0.0f, value = 0.0f, target = 0.0f;
        bool armed = true;
        long long counter = 0;
    } step;
    const swirl::Style* style = &swirl::styles[35];
    std::array<std::array<Section, 2>, 2> sections;   // [channel][section]
    std::array<Coefficients, 2> coefficients;
    std::array<throb::Detector, 2> detectors;
    std::array<dsp::DcBlocker, 2> dcBlockers;
    float shownSweep = 0.0f;
    dsp::LinearRamp inputGain, outputGain, mix, logFrequency, resonance;
};

// Swirl: an oversampled zero-delay feedback phaser in 71 styles, with an analog input stage.
class SwirlEffect final : public TempoPatternEffect<SwirlCore>
{
public:
    static constexpr int numCustomPoints = SwirlCore::numCustomPoints;

    SwirlEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    static const juce::StringArray& styleNames();
    static const juce::StringArray& shapeNames();
    static const juce::StringArray& divisionNames();

    static const EffectParameters<Settings>& parameters();

    // A style's steady-state response in dB at an evaluation frequency, at 96 kHz, for the editor.
    static float responseDb (int style, float frequencyHz, float resonanceKnob, float hz) noexcept;

    int latencySamples() const override { return core.latencySamples(); }
    void process (juce::AudioBuffer<float>& buffer) override;
};
} // namespace tolvar
