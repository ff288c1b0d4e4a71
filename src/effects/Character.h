#pragma once

#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "dsp/MultiplicativeRamp.h"
#include "effects/CoreEffect.h"
#include "effects/VocoderCore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The reflections' processing: the damped mono input on a short line, read at 2 x 12 fixed taps
// scaled by the size, the two sets blended by the width.
class ReflectCore
{
public:
    struct Settings
    {
        float size = 0.4f;
        float damping = 0.4f;
        float width = 0.8f;
    };

    static constexpr int numTaps = 12;
    // Tap times as fractions of the span, set A (left) then set B (right), with their signs.
    static const std::array<float, 2 * numTaps> tapTimes;
    static const std::array<float, 2 * numTaps> tapSigns;
    // 0.89^j, scaled so the squares add up to 1; both sets share them by tap index.
    static const std::array<float, numTaps>& gains();

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    static double tailSeconds (float size) noexcept;

private:
    // Where a tap reads, with its interpolation weights scaled by its sign and gain.
    struct Tap
    {
        int whole = 0;
        std::array<float, 4> weights {};
    };

    void placeTaps (float sizeValue) noexcept;
    float readSet (int set) const noexcept;

    std::array<Tap, 2 * numTaps> taps {};

    double sampleRate = 44100.0;
    dsp::DelayRing line;   // the damped mono input
    float lowPass = 0.0f;
    dsp::LinearRamp size, width;
};

// The FM effect's processing: each channel through a line whose delay a sine sweeps, which moves
// the phase of the input by up to 4 x depth x its frequency / rate.
class FMCore
{
public:
    struct Settings
    {
        float rate = 110.0f;   // Hz
        float depth = 0.3f;
        float spread = 0.0f;   // right sweep offset, up to half a cycle
    };

    // The slot readout that counts blocks, or null for none.
    void setBlockCounter (SlotReadouts* counter) noexcept { blockCounter = counter; }

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    double sampleRate = 44100.0;
    dsp::DelayRing lines[2];
    double phase = 0.0;
    dsp::MultiplicativeRamp rate { 1.0f };
    dsp::LinearRamp depth;
    SlotReadouts* blockCounter = nullptr;
};

// Early reflections from fixed taps on a short delay line, with a width control.
class ReflectEffect final : public CoreEffect<ReflectCore>
{
public:
    ReflectEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    double tailSeconds() const override { return ReflectCore::tailSeconds (bound.read().size); }
};

// Frequency modulation of the input through a delay swept by a sine of up to 5 kHz.
class FMEffect final : public CoreEffect<FMCore>
{
public:
    FMEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};

// Channel vocoder with its own chord carrier.
class VocoderEffect final : public CoreEffect<VocoderCore>
{
public:
    VocoderEffect (ModulationEngine& modulation, const juce::String& prefix);

    // The texts of the "chord" and "bands" choices, built once on first use.
    static const juce::StringArray& chordNames();
    static const juce::StringArray& bandNames();

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
