#pragma once

#include "dsp/Biquad.h"
#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace tolvar
{
namespace pummel
{
    // Darkness response in dB: row r for darkness r / 20, point p at 20 x 1200^(p / 63) Hz.
    extern const std::array<std::array<float, 64>, 21> darkDb;

    // The linear-phase FIR that darkens Pummel's output, designed from the table by frequency sampling.
    // A new design is run beside the current one for one block and crossfaded in.
    class DarknessFilter
    {
    public:
        void prepare (double sampleRate);
        void clear() noexcept;

        // Into the current coefficients, or into the next ones for the coming block's crossfade.
        void design (float darkness, bool asNext) noexcept;
        // Makes the next design the current one.
        void takeNext() noexcept { std::swap (current, next); }

        // Each ring holds its samples twice, so the filter reads one contiguous stretch.
        void push (int channel, float x) noexcept
        {
            auto& ring = rings[static_cast<size_t> (channel)];
            ring[static_cast<size_t> (position)] = x;
            ring[static_cast<size_t> (position + ringMask + 1)] = x;
        }
        float output (int channel) const noexcept { return convolve (current, channel); }
        float nextOutput (int channel) const noexcept { return convolve (next, channel); }
        void advance() noexcept { position = (position + 1) & ringMask; }

        // The centre tap: the filter's delay in samples.
        int delay() const noexcept { return centre; }

    private:
        float convolve (const std::vector<float>& taps, int channel) const noexcept;

        int centre = 8;
        int length = 17;
        int designSize = 256;
        int ringMask = 31;
        int position = 0;
        // Coefficients are kept in reverse order (oldest sample first).
        std::vector<float> current, next, cosines, binHz, binGain;
        std::vector<double> window;
        std::array<std::vector<float>, 2> rings;
    };
} // namespace pummel

// Pummel's processing: rumble filters, a driven programme-dependent gain-reduction computer, a
// saturating ceiling clipper and the darkness filter.
class PummelCore
{
public:
    struct Settings
    {
        float crush = 0.3f;    // 0 .. 1
        float crunch = 0.0f;   // 0 .. 1
        float darkness = 0.0f; // 0 .. 1
        float fast = 1.0f;     // on/off
    };

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    int latencySamples() const noexcept { return darkness.delay(); }

    static float crushGain (float crush) noexcept;
    static float crunchGain (float crunch) noexcept;

private:
    // Target update of the gain reduction, latching the low band's polarity when it crosses 39.9 dB.
    void raiseReduction (float target) noexcept;

    double sampleRate = 48000.0;

    float wideEnvelope = 0.0f, lowEnvelope = 0.0f, deviation = 0.0f;
    float smoothedReduction = 0.0f, reduction = 0.0f, holdTimer = 0.0f;
    float envelopeAttack = 0.0f, envelopeRelease = 0.0f, deviationAttack = 0.0f, deviationRelease = 0.0f;

    float lowPassCoefficient = 0.0f;
    float lowPassState[2] {};
    bool polarity = false, latchedPolarity = false;

    float level = -40.0f, levelRise = 0.0f, levelFall = 0.0f;

    dsp::Biquad rumble;
    float pole = 0.0f;
    float previousRumble[2] {}, previousOutput[2] {};

    float dcTrack[2] {};
    float dcCoefficient = 0.0f;

    pummel::DarknessFilter darkness;
    float designedDarkness = -1.0f;

    dsp::LinearRamp crushRamp, crunchRamp;
};

// Heavy compression and saturation with a darkening linear-phase filter.
class PummelEffect final : public CoreEffect<PummelCore>
{
public:
    PummelEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    int latencySamples() const override { return core.latencySamples(); }
    double tailSeconds() const override { return 1.0; }
};
} // namespace tolvar
