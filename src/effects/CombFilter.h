#pragma once

#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "dsp/MultiplicativeRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The tuned feedback comb's processing, fed with its values once per block.
class CombFilterCore
{
public:
    static constexpr int numTiltSections = 4;

    struct Settings
    {
        float frequency = 220.0f;   // Hz
        float feedback = 0.5f;
        float damping = 20000.0f;   // Hz
        float spread = 0.0f;
        float positive = 1.0f;      // off: the feedback is inverted
        float ff = 0.0f;
        float normalise = 1.0f;
        float loopLowCut = 0.0f;    // Hz; 0 is off
        float tilt = 0.0f;
    };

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

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void reset() noexcept;
    static double tailSeconds (const Settings& settings) noexcept;

    // The loop delay solved for the loop filters' phase delay at the frequency, and the loudness
    // normalisation from the loop gain there.
    LoopSettings tune (double frequency, double signedFeedback, double dampingHz, double tilt) const noexcept;

private:
    struct Channel
    {
        dsp::DelayRing delayLine;
        float allPass = 0.0f;
        float lowPass = 0.0f;
        float lowCut1 = 0.0f, lowCut2 = 0.0f;
        std::array<float, numTiltSections> tiltIn {}, tiltOut {};
        LoopSettings from, current;   // the chunk's start and end

        void clear() noexcept;
    };

    double sampleRate = 44100.0;
    int length = 0;
    dsp::MultiplicativeRamp frequency { 1.0f }, damping { 1.0f };
    dsp::LinearRamp feedback, spread, tilt;
    std::array<Channel, 2> channels;
    int chunkPosition = 0;   // samples into the chunk
};

// Tuned feedback comb whose loop filters keep the resonance at the set pitch.
class CombFilter final : public CoreEffect<CombFilterCore>
{
public:
    static constexpr int numTiltSections = CombFilterCore::numTiltSections;
    using LoopSettings = CombFilterCore::LoopSettings;

    CombFilter (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    double tailSeconds() const override { return CombFilterCore::tailSeconds (readSettings()); }

    LoopSettings tune (double frequency, double signedFeedback, double dampingHz, double tilt) const noexcept
    {
        return core.tune (frequency, signedFeedback, dampingHz, tilt);
    }
};
} // namespace tolvar
