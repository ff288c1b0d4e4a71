#pragma once

#include "dsp/Biquad.h"
#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "dsp/TempoDivisions.h"
#include "effects/Effect.h"
#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace tolvar
{
class ModulationEngine;
struct TempoProvider;
template <typename Settings>
class BoundSettings;

// The delay's parameter values and the host tempo as one block reads them.
struct DelayControls
{
    float time = 350.0f;       // ms, or the division zone while synced
    float sync = 0.0f;
    float feedback = 0.35f;
    float lowpass = 8000.0f;   // Hz, in the feedback path
    float tone = 0.5f;
    float toneOn = 0.0f;
    float mode = 1.0f;         // "Ping-pong", "Stereo", "Wide", then left shares 3/4 ... 1/4
    double bpm = 120.0;
};

// Two one-channel delay lines with filtered feedback, a tone tilt and eight stereo modes. It writes
// only the delayed signal.
class DelayCore
{
public:
    // The left delay as a share of the base delay, per stereo mode.
    static constexpr std::array<float, 8> leftShare { 1.0f, 1.0f, 1.08f, 0.75f, 2.0f / 3.0f, 0.5f, 1.0f / 3.0f, 0.25f };

    void prepare (double sampleRate, int maximumBlockSize, const DelayControls& controls);

    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const DelayControls& controls) noexcept;

    // The right (base) delay in samples for the controls: at least 1, at most 2.4 s.
    float baseDelaySamples (const DelayControls& controls) const noexcept;
    // The left delay in samples: the mode's share of the base, held to the same limits.
    float leftDelaySamples (const DelayControls& controls) const noexcept;
    // Time to fall by 60 dB plus one pass of the longer side.
    double tailSeconds (const DelayControls& controls) const noexcept;

private:
    // The delays in samples at a rate.
    static float baseDelayAt (const DelayControls& controls, double rate) noexcept;
    static float leftDelayAt (const DelayControls& controls, double rate) noexcept;

    template <typename Times>
    void run (float* left, float* right, int numSamples, int mode, bool toneOn, Times&& times) noexcept;
    void updateFeedbackFilter (float cutoff) noexcept;
    void updateTone (float tone) noexcept;

    double sampleRate = 44100.0;
    // The rate the tail reads: a host may ask for the tail on another thread while prepare runs.
    std::atomic<double> tailRate { 44100.0 };
    int capacity = 0;
    std::array<dsp::DelayRing, 2> lines;   // capacity + 1 long, so the longest delay still reads one back
    dsp::Biquad feedbackFilter;   // one design, a state per line
    float lastCutoff = -1.0f;
    dsp::Biquad toneLowPass, toneHighPass;
    bool toneLowPassInUse = false, toneHighPassInUse = false;
    float lastTone = -1.0f;
    float leftTime = 1.0f, rightTime = 1.0f, glide = 0.0f;
    dsp::LinearRamp feedbackRamp;
    float activity = 0.0f;
    bool firstRun = true;
};

// The stereo delay, type "delay". Its synced "time" knob selects one of the tempo divisions.
class Delay : public Effect
{
public:
    Delay (ModulationEngine& modulation, juce::String prefix, const TempoProvider& tempo);

    static const EffectParameters<DelayControls>& parameters();
    ~Delay() override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override;

    using Division = dsp::TempoDivision;

    // The shared tempo divisions (a stored division is an index into them) and their length order.
    static constexpr const std::array<Division, 14>& divisions = dsp::tempoDivisions;
    static constexpr const std::array<int, 14>& divisionsByLength = dsp::tempoDivisionsByLength;

    // The division that a position of the "time" knob selects while the delay is synced: the
    // knob's travel is cut into 14 zones in order of length.
    static int divisionAt (float timeValue);

    // A "time" value inside the zone of the division; an index outside 0..13 gives mid-travel.
    static float timeForDivision (int division);

    // The length of a division in seconds, the index clamped to 0..13 and the tempo floored at
    // 20 beats per minute (a host that reports no tempo still gives a finite time).
    static double secondsForDivision (int division, double beatsPerMinute);

private:
    DelayControls readControls() const noexcept;

    const TempoProvider& tempo;
    // Held by pointer so that this header does not pull in the modulation engine.
    std::unique_ptr<BoundSettings<DelayControls>> bound;
    DelayCore core;
};
} // namespace tolvar
