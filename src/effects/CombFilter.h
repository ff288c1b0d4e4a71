#pragma once

#include "ModulationEngine.h"
#include "dsp/LinearRamp.h"
#include "dsp/MultiplicativeRamp.h"
#include "effects/Effect.h"
#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace tolvar
{
// Tuned feedback comb whose loop filters keep the resonance at the set pitch.
class CombFilter final : public Effect
{
public:
    static constexpr int numTiltSections = 4;

    // What one channel's loop runs with.
    struct LoopSettings
    {
        float delay = 2.0f;      // samples
        float feedback = 0.0f;   // signed
        float damping = 1.0f;    // one-pole coefficient
        float gain = 1.0f;       // normalising gain
        std::array<float, numTiltSections> b0 { 1.0f, 1.0f, 1.0f, 1.0f }, b1 {}, a1 {};
        bool tiltOn = false;
    };

    CombFilter (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameterList& parameters();

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override;

    // The loop delay solved for the loop filters' phase delay at the frequency, and the loudness
    // normalisation from the loop gain there.
    LoopSettings tune (double frequency, double signedFeedback, double dampingHz, double tilt) const noexcept;

private:
    struct Channel
    {
        std::vector<float> delayLine;
        int writePosition = 0;
        float allPass = 0.0f;
        float lowPass = 0.0f;
        float lowCut1 = 0.0f, lowCut2 = 0.0f;
        std::array<float, numTiltSections> tiltIn {}, tiltOut {};
        LoopSettings current;

        void clear() noexcept;
    };

    float signedFeedback() const noexcept;
    float spreadRatio (float spread) const noexcept;

    const std::atomic<float>* frequencyValue;
    const std::atomic<float>* feedbackValue;
    const std::atomic<float>* positiveValue;
    const std::atomic<float>* dampingValue;
    const std::atomic<float>* spreadValue;
    const std::atomic<float>* feedForwardValue;
    const std::atomic<float>* normaliseValue;
    const std::atomic<float>* lowCutValue;
    const std::atomic<float>* tiltValue;

    double sampleRate = 44100.0;
    int length = 0;
    dsp::MultiplicativeRamp frequency { 1.0f }, damping { 1.0f };
    dsp::LinearRamp feedback, spread, tilt;
    std::array<Channel, 2> channels;
};
} // namespace tolvar
