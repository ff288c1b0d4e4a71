#pragma once

#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "dsp/OnePole.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

namespace tolvar
{
struct TempoProvider;

// The dub echo's processing: two tape lines whose saturating feedback passes a low-cut and a high-cut,
// with wow and flutter on the read, ping-pong, freeze and ducking of the echoes by the input.
class DubEchoCore
{
public:
    struct Settings
    {
        float time = 375.0f;       // ms while not synced
        float sync = 1.0f;
        float division = 6.0f;     // index into the tempo divisions
        float feedback = 0.6f;     // above 1 the loop self-oscillates, bounded by the saturation
        float lowCut = 150.0f;     // Hz, on the repeats
        float highCut = 3500.0f;   // Hz, on the repeats
        float drive = 0.3f;
        float wow = 0.25f;
        float pingpong = 0.0f;
        float freeze = 0.0f;
        float duck = 0.0f;         // %
        double bpm = 120.0;
    };

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    double tailSeconds (const Settings& settings) const noexcept;

    // The echo time in seconds: the division at the tempo while synced, else the free time; held
    // within 1 ms .. 2 s.
    static double echoSeconds (const Settings& settings) noexcept;

private:
    // The duck gain for one sample of input, following its level.
    float duckGain (float xL, float xR, float threshold) noexcept;

    double sampleRate = 44100.0;
    // The rate the tail reads: a host may ask for the tail on another thread while prepare runs.
    std::atomic<double> tailRate { 44100.0 };
    std::array<dsp::DelayRing, 2> stores;
    float smoothedDelay = 0.0f, delaySmoothing = 0.0f;
    bool firstBlock = true;
    double wowPhase = 0.0, flutterPhase = 0.0;
    juce::dsp::StateVariableTPTFilter<float> lowCut, highCut;
    dsp::LinearRamp feedback, drive, wow, freeze;
    float envelope = 0.0f, reduction = 0.0f;
    float envelopeRise = 0.0f, envelopeFall = 0.0f, reductionRise = 0.0f, reductionFall = 0.0f;
    bool prepared = false;
};

// The saturating stereo tape echo, type "dubecho".
class DubEchoEffect final : public CoreEffect<DubEchoCore>
{
public:
    DubEchoEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    double tailSeconds() const override { return core.tailSeconds (readSettings()); }

    static const EffectParameters<Settings>& parameters();

private:
    Settings readSettings() const override;

    const TempoProvider& tempo;
};

// The spring reverb's processing: two springs, each a chain of 80 dispersive all-pass stages, a tone
// low-pass and a delay in a feedback loop tuned to the decay time, cross-mixed for width.
class SpringReverbCore
{
public:
    static constexpr int numStages = 80;

    struct Settings
    {
        float decay = 2.0f;      // s
        float tone = 4000.0f;    // Hz
        float drip = 0.8f;       // the all-pass coefficient's share of 0.72
        float length = 0.5f;
        float width = 0.7f;
    };

    // One spring. Its all-pass memories hold R interleaved phases per stage, stage-major, so each cell
    // is revisited every R samples and a stage acts as (a + z^-R) / (1 + a z^-R).
    struct Spring
    {
        std::vector<float> allPassIn, allPassOut;
        dsp::DelayRing store;
        dsp::OnePoleLowPass tone1, tone2;
        float lastOutput = 0.0f;
    };

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    double tailSeconds (const Settings& settings) const noexcept;

    // The stretch factor R: about one per 8600 Hz of sample rate.
    int stretch() const noexcept { return lanes; }

private:
    bool springsBelow (float level) const noexcept;

    double sampleRate = 44100.0;
    int lanes = 1, phase = 0;
    std::array<Spring, 2> springs;
    // The input's two high-passes, each the input less a one-pole low-pass of it.
    dsp::OnePoleLowPass highPass1, highPass2;
    dsp::LinearRamp drip, length, width;
    bool prepared = false;
    bool cleared = true;   // nothing heard since the last reset
};

// Two dispersive springs in feedback loops, type "spring".
class SpringReverbEffect final : public CoreEffect<SpringReverbCore>
{
public:
    using Spring = SpringReverbCore::Spring;

    SpringReverbEffect (ModulationEngine& modulation, const juce::String& prefix);

    double tailSeconds() const override { return core.tailSeconds (readSettings()); }

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
