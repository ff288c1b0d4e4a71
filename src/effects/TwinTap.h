#pragma once

#include "dsp/Biquad.h"
#include "dsp/DelayRing.h"
#include "dsp/FirstOrderSection.h"
#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"
#include "effects/TwinTapClock.h"
#include "effects/TwinTapFilters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
struct TempoProvider;

// The twin tap's engine: two memory lines that run at the line rate S = rate / F, read by two heads
// whose clocks a VCO speeds up and slows down, routed into each other by six algorithms. The input
// is the mono sum; the output is the two heads panned.
class TwinTapCore
{
public:
    struct Settings
    {
        float unitA = 1.0f, timeA = 0.66f, beatsA = 0.125f, unitB = 1.0f, timeB = 0.72f, beatsB = 0.1875f;
        float link = 0.0f, adjust = 0.0f, multiply = 0.0f, inLevel = 0.11f, autoGain = 0.0f, algorithm = 5.0f;
        float fbA = 0.55f, fbB = 0.55f, outA = 1.0f, outB = 1.0f, depth = 0.0f, rate = 0.3f, freeze = 0.0f;
        float rolloff = 0.0f, highCut = 1.0f, lowCut = 0.3f, panA = 0.125f, panB = 0.875f, phaseA = 0.0f;
        float phaseB = 0.0f, vcoA = 1.0f, vcoB = 1.0f, shape = 2.0f, flipA = 0.0f, flipB = 0.0f;
        TransportSnapshot transport;
    };

    enum Algorithm { classic, parallel, reverb, series, crissCross, pingPong };

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    static double tailSeconds (const Settings& settings) noexcept;
    // A head's time in seconds before Multiply and Adjust (head 0 is A, 1 is B).
    static double headSeconds (const Settings& settings, int head) noexcept;

    // The memory's latencies in line samples, which the delay targets subtract.
    float latency1() const noexcept { return design.latency1; }
    float latency2() const noexcept { return design.latency2; }
    // The largest magnitude held in either line.
    float linePeak() const noexcept { return std::max (lines[0].peak(), lines[1].peak()); }

private:
    struct LineChain
    {
        std::array<dsp::BiquadSection<float>, 4> memory;
        dsp::FirstOrderSection preEmphasis, deEmphasis;
        dsp::BiquadSection<float> droop;
        std::array<dsp::BiquadSection<float>, 2> peaks;
    };

    struct ToneChain
    {
        dsp::FirstOrderSection lowCut, highCut, shelf, lowPass;
    };

    struct AntiAlias
    {
        std::array<dsp::BiquadSection<float>, 4> sections;

        float process (float x) noexcept
        {
            for (auto& s : sections)
                x = s.process (x);
            return x;
        }
    };

    // What one block's control values come to (the control laws).
    struct Controls
    {
        int algorithm = pingPong;
        bool freeze = false, link = false, outputRolloff = false;
        float feedbackA = 0.0f, feedbackB = 0.0f;
        std::array<float, 2> delay {}, outputGain {}, invert {}, amount {}, polarity {};
        float inputGain = 1.0f;
        double vcoStep = 0.0;   // VCO cycles per tick
        int shape = 2;
        std::array<std::array<float, 2>, 2> pan {};   // [head][left, right]
    };

    static int factorOf (const Settings& s) noexcept;
    Controls controlsFor (const Settings& s) const noexcept;
    void configure (int factor) noexcept;
    void updateTone (const Settings& s) noexcept;
    float writeChain (LineChain& chain, float x) const noexcept;
    float loopTone (ToneChain& chain, float x) const noexcept;
    float readLine (const dsp::DelayRing& line, float delay) const noexcept;
    void memoryTick (float x, const Controls& c) noexcept;

    double sampleRate = 48000.0;
    int configured = -1, tick = 0;
    std::array<dsp::DelayRing, 2> lines;
    std::array<TwinTapClock, 2> clocks;
    int writeIndex = 0, mask = 0;
    double vcoPhase = 0.0;
    std::array<float, 2> heads {};
    twintap::MemoryDesign design;
    std::array<LineChain, 2> lineChains;
    std::array<ToneChain, 2> toneChains;   // per head
    AntiAlias decimator;
    std::array<AntiAlias, 2> interpolators;
    std::array<std::array<dsp::FirstOrderSection, 4>, 2> outputChains;   // per channel: low cut, high cut, shelf, top
    float highCutDepth = 0.0f, toneLowCut = -1.0f, toneHighCut = -1.0f;
    std::array<dsp::LinearRamp, 2> delayRamps, outputRamps;
    dsp::LinearRamp inputRamp;
};

// Twin Tap: a two-head sampled-memory delay with a VCO-swept clock.
class TwinTapEffect final : public TransportCoreEffect<TwinTapCore>
{
public:
    TwinTapEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    static const juce::StringArray& algorithmNames();

    // The VCO amount of a head for its knob: a piecewise-linear curve from 0 to 1.
    static float vcoScale (float knob);

    static const EffectParameters<Settings>& parameters();

    double tailSeconds() const override { return TwinTapCore::tailSeconds (readSettings()); }
};
} // namespace tolvar
