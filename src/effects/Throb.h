#pragma once

#include "dsp/DcBlocker.h"
#include "dsp/LinearRamp.h"
#include "effects/TempoPatternEffect.h"
#include "effects/ThrobTables.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
struct TempoProvider;

// The rhythmic gain pattern and the styles' analog stages. The pattern's phase counts cycles; the
// host lock sets it from the song position at a block's start.
class ThrobCore
{
public:
    static constexpr int numCustomPoints = 256;

    struct Settings : PatternSettings<numCustomPoints>
    {
        float shape = 12.0f, rhythm = 3.0f, sync = 1.0f, rate = 120.0f, depth = 0.8f, groove = 0.0f, accent = 0.0f;
        float width = 0.0f, feel = 0.0f, style = 4.0f, input = 0.0f, output = 0.0f, dynMode = 0.0f;
        float threshold = -20.0f, attack = 0.8f, release = 0.8f, rateMod = 0.0f, depthMod = 0.0f;
        float cstep = 0.0f, cpoints = 0.0f;
    };

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    // At the start of the last block: the position within the cycle and the cycles per second.
    float cyclePosition() const noexcept { return shownPosition; }
    float cyclesPerSecond() const noexcept { return shownRate; }
    double phase() const noexcept { return cycles; }

private:
    // What the gain function reads for one block.
    struct Pattern
    {
        int shape = 12, points = 64;
        bool steps = false;
        float groove = 1.0f, accentGain = 1.0f, accentSign = 0.0f;
        float floor = 0.0f, deepFloor = 0.0f, levelTerm = 0.0f;
        std::array<float, numCustomPoints> custom {};
    };

    float levelAt (double position) const noexcept;
    float gainAt (double t, float depth) const noexcept;
    static float rateFactor (float dynamics, float rateMod) noexcept;

    double sampleRate = 48000.0;
    double cycles = 0.0;
    Pattern pattern;
    float envelope = 0.0f, dynamics = 0.0f;
    std::array<throb::Detector, 2> detectors;
    std::array<float, 2> smoothedGain { 1.0f, 1.0f };
    std::array<dsp::DcBlocker, 2> beforeLevelTerm, afterGain;
    float smoothing = 1.0f;
    float shownPosition = 0.0f, shownRate = 0.0f;
    dsp::LinearRamp inputGain, outputGain;
};

// Throb: a tempo-locked tremolo and gate over sampled shapes, with eight analog styles.
class ThrobEffect final : public TempoPatternEffect<ThrobCore>
{
public:
    static constexpr int numCustomPoints = ThrobCore::numCustomPoints;
    // The custom points created before the custom-pattern switches, so that they reach the slot controls.
    static constexpr int numLeadingCustomPoints = 64;
    // The custom points in use, by the "cpoints" choice.
    static constexpr std::array<int, 3> customCounts { 64, 128, 256 };

    ThrobEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    static const juce::StringArray& shapeNames();
    static const juce::StringArray& rhythmNames();
    // Also the choices of the Swirl phaser's analog stage.
    static const juce::StringArray& styleNames();

    static const EffectParameters<Settings>& parameters();

    void process (juce::AudioBuffer<float>& buffer) override;

};
} // namespace tolvar
