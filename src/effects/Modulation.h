#pragma once

#include "effects/Effect.h"
#include "effects/EffectParameters.h"
#include "SlotReadouts.h"
#include "dsp/LinearRamp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace tolvar
{
class ModulationEngine;
struct TempoProvider;

// Chorus, flanger and phaser: one class, three slot types.
class Modulation : public Effect
{
public:
    enum class Type
    {
        chorus = 0,
        flanger = 1,
        phaser = 2
    };

    Modulation (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo, Type type);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override;

    // The phaser's "stages" choices.
    static const juce::StringArray& stageNames();
    // All-pass stages for a "stages" choice index: 2, 4, ... 12.
    static int phaserStageCount (int choice) noexcept;

    static const EffectParameterList& parameters (Type type);

private:
    static constexpr int maxStages = 12;

    float lfoRate() const noexcept;
    float normalisedCentre() const noexcept;
    float coefficientAt (float position) const noexcept;
    void processDelay (juce::AudioBuffer<float>& buffer);
    void processPhaser (juce::AudioBuffer<float>& buffer);

    const TempoProvider& tempo;
    const Type type;
    const float feedbackLimit, depthScale, centreDelayMs, tailBase;

    std::atomic<float>* rate = nullptr;
    std::atomic<float>* sync = nullptr;
    std::atomic<float>* division = nullptr;
    std::atomic<float>* depth = nullptr;
    std::atomic<float>* feedback = nullptr;
    std::atomic<float>* stereo = nullptr;
    std::atomic<float>* stages = nullptr;
    std::atomic<float>* center = nullptr;
    std::atomic<float>* notch = nullptr;
    SlotReadouts* readouts = nullptr;

    double sampleRate = 44100.0;
    float phase = 0.0f;
    std::array<float, 2> feedbackState {};
    dsp::LinearRamp depthRamp, feedbackRamp, centreRamp;

    std::array<std::vector<float>, 2> lines;
    int writeIndex = 0;

    std::array<std::array<float, maxStages>, 2> allPass {};
    std::array<float, 2> coefficient {};
    int controlCounter = 0;
};
} // namespace tolvar
