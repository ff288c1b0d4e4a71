#pragma once

#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"
#include "effects/PitchShift.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The shimmer's processing: eight damped lines mixed by an orthonormal Hadamard matrix, each feeding
// back through its own pitch shifter, so every pass can rise (or fall) by the set interval.
class ShimmerCore
{
public:
    static constexpr int numLines = 8;

    struct Settings
    {
        float size = 0.7f;
        float decay = 0.75f;
        float damping = 9000.0f;   // Hz
        float shimmer = 0.5f;      // share of the shifted signal in the feedback
        float pitch = 12.0f;       // semitones per pass
    };

    // One line of the network: its delay ring (room for twice its base length), the damping state
    // and the shifter in its feedback path.
    struct Line
    {
        dsp::DelayRing delay;
        float damped = 0.0f;
        PitchShifter shifter;
    };

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    double tailSeconds (const Settings& settings) const noexcept;

    int ringLength (int line) const noexcept { return lines[static_cast<size_t> (line)].delay.length(); }

private:
    double sampleRate = 44100.0;
    std::array<Line, numLines> lines;
    dsp::LinearRamp sizeScale, amount;
    bool prepared = false;
};

// The shimmer reverb, type "shimmer". The shifters' half-window delay is part of the sound, so no
// latency is reported.
class Shimmer final : public CoreEffect<ShimmerCore>
{
public:
    using Line = ShimmerCore::Line;

    Shimmer (ModulationEngine& modulation, const juce::String& prefix);

    double tailSeconds() const override { return core.tailSeconds (readSettings()); }

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
