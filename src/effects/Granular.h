#pragma once

#include "dsp/DcBlocker.h"
#include "dsp/DelayRing.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tolvar
{
// The granular delay's processing: the input (plus feedback) runs into a 4-second stereo ring, and up
// to 64 grains read windowed pieces of it back, each with its own delay, pitch, direction and place.
class GranularCore
{
public:
    static constexpr int maxGrains = 64;
    static constexpr int windowSize = 2048;

    struct Settings
    {
        float size = 80.0f;        // ms per grain
        float density = 20.0f;     // grains per second
        float delay = 200.0f;      // ms
        float spray = 30.0f;       // ms of random delay either way
        float pitch = 0.0f;        // semitones
        float pitchRand = 0.0f;    // semitones of random pitch either way
        float reverse = 0.0f;      // the chance that a grain plays backwards
        float width = 0.5f;
        float feedback = 0.2f;
        float freeze = 0.0f;
    };

    void prepare (double sampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    double tailSeconds (const Settings& settings) const noexcept;

    // For tests only: draws that repeat from here on, and how many grains have started since
    // construction. Otherwise every core draws from its own seed, taken from the system when it is
    // made and kept through prepare and reset, so that no two instances and no two plays of one
    // share their grains.
    void seed (juce::int64 newSeed) noexcept { random.setSeed (newSeed); }
    std::uint64_t grainStarts() const noexcept { return started; }

private:
    struct Grain
    {
        bool active = false;
        double position = 0.0, increment = 1.0;   // ring samples; negative plays backwards
        double windowPosition = 0.0, windowIncrement = 1.0;
        float leftGain = 1.0f, rightGain = 1.0f;
    };

    void startGrain (const Settings& settings, double writeSpeed) noexcept;

    double sampleRate = 44100.0;
    std::array<dsp::DelayRing, 2> rings;   // left and right
    bool prepared = false;
    bool ringClear = true;                 // nothing written since the last clear: reset skips it
    std::array<float, windowSize + 1> window {};
    std::array<Grain, maxGrains> grains;
    double countdown = 0.0;
    float feedbackLeft = 0.0f, feedbackRight = 0.0f;
    // What one side feeds back: the grains' sum at the output's scale, or less where the grains
    // read alike, so that the loop's gain stays within the feedback setting; with no DC.
    struct LoopGuard
    {
        dsp::DcBlocker dc;
        float readPower = 0.0f, sumPower = 0.0f;

        float fedBack (float sum, float weight, float power, float scale, float step) noexcept;
        void clear() noexcept;
    };
    std::array<LoopGuard, 2> guards;
    float powerStep = 0.0f;
    juce::Random random;   // the default constructor seeds it from the system
    std::uint64_t started = 0;
};

// The granular delay, type "granular".
class Granular final : public CoreEffect<GranularCore>
{
public:
    Granular (ModulationEngine& modulation, const juce::String& prefix);

    double tailSeconds() const override { return core.tailSeconds (readSettings()); }

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
