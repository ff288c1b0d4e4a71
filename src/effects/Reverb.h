#pragma once

#include "dsp/Biquad.h"
#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "dsp/TwoPoleGlide.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The reverb's processing: a stereo pre-delay feeding the mono sum into eight damped lines mixed by an
// orthonormal Hadamard matrix; the even lines make the left output, the odd ones the right.
class ReverbCore
{
public:
    static constexpr int numLines = 8;
    // Line lengths at size 0.5 ... 2 times these (seconds), chosen not to share echoes.
    static constexpr std::array<float, numLines> baseLengths { 0.0237f, 0.0315f, 0.0413f, 0.0531f,
                                                                0.0677f, 0.0795f, 0.0893f, 0.0971f };

    struct Settings
    {
        float size = 0.55f;
        float decay = 0.55f;
        float damping = 6500.0f;   // Hz
        float preDelay = 12.0f;    // ms
        float rt60 = 0.0f;         // s; 0 lets "decay" set the network gain
        float tone = 20000.0f;     // Hz; from 19999 up no low-pass
        float hpf = 20.0f;         // Hz; up to 20.5 no high-pass
        float level = 0.0f;        // dB
    };

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    double tailSeconds (const Settings& settings) const noexcept;

private:
    void updateFilters (const Settings& settings, bool glide) noexcept;
    void updateLengths (const Settings& settings, bool glide) noexcept;

    double sampleRate = 44100.0;
    int lineCapacity = 1, preDelayCapacity = 1;
    std::array<dsp::DelayRing, numLines> lines;
    std::array<float, numLines> baseSamples {}, damped {};
    std::array<dsp::DelayRing, 2> preDelays;
    // The lines' and the pre-delay's lengths in samples, whole while still; a change glides the reads
    // there instead of jumping them, which crackled under modulation.
    dsp::TwoPoleGlide<numLines> lengths;
    std::array<float, numLines> held {};   // the lengths before rounding, for the rt60 gains
    dsp::TwoPoleGlide<1> preDelayLength;
    float dampingCoefficient = 0.0f, dampingFor = -1.0f;
    dsp::LinearRamp decay;
    dsp::GlidingBiquad toneLowPass, highPass;
    float toneFor = -1.0f, highPassFor = -1.0f;
    bool prepared = false;
};

// The eight-line feedback-delay-network reverb, type "reverb".
class Reverb final : public CoreEffect<ReverbCore>
{
public:
    Reverb (ModulationEngine& modulation, const juce::String& prefix);

    double tailSeconds() const override { return core.tailSeconds (readSettings()); }

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
