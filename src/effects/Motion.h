#pragma once

#include "effects/CoreEffect.h"
#include "effects/ParameterHelpers.h"
#include "effects/TapeTime.h"
#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tolvar
{
// The slice shuffle's processing, fed with its values and the transport once per block: slice by
// slice, a draw seeded by the slice's index decides whether one of the recent slices plays in its
// place, forwards or backwards.
class ShuffleCore
{
public:
    struct Settings
    {
        float division = 2.0f;
        float length = 1.0f;
        float chance = 0.5f;
        float reverse = 0.25f;
        float seed = 0.0f;
        TransportSnapshot transport;
    };

    // The decisions for one slice: whether it is replaced, played backwards, and how many slices back
    // its source lies (1 .. candidates).
    struct Decision
    {
        bool replaced = false, backwards = false;
        std::int64_t back = 1;
    };
    static Decision decide (std::int64_t slice, int seed, std::int64_t candidates, float chance, float reverse) noexcept;

    // The span that replacement slices are drawn from; the "length" choice indexes it.
    static constexpr std::array<parameterHelpers::LengthChoice, 3> lengths { {
        { "1/2 bar", 2.0 },
        { "1 bar", 4.0 },
        { "2 bars", 8.0 },
    } };

    void prepare (double sampleRate, int maximumBlockSize);
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void reset() noexcept;
    static double tailSeconds (const Settings& settings) noexcept;

private:
    static double lengthBeats (const Settings& settings) noexcept;

    double sampleRate = 44100.0;
    bool prepared = false;
    TapeBuffer tape;
    TapeBeatClock clock;
    std::int64_t currentSlice = TapeBeatClock::none;
    std::int64_t sliceStart = 0;
    Decision decision;
    double sourceStart = 0.0;
    double sliceFrames = 1.0;
};

// The tempo-synced slice shuffle, type "shuffle".
class ShuffleEffect final : public TransportCoreEffect<ShuffleCore>
{
public:
    using Decision = ShuffleCore::Decision;
    static constexpr auto lengths = ShuffleCore::lengths;

    ShuffleEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    double tailSeconds() const override { return ShuffleCore::tailSeconds (readSettings()); }

    static Decision decide (std::int64_t slice, int seed, std::int64_t candidates, float chance, float reverse) noexcept
    {
        return ShuffleCore::decide (slice, seed, candidates, chance, reverse);
    }

    static const EffectParameters<Settings>& parameters();
};

// The rotating-speaker cabinet, type "rotary": a horn for the treble and a drum for the bass, each
// rotor's turning heard through two microphones as Doppler and level swings.
class RotaryEffect : public Effect
{
public:
    RotaryEffect (ModulationEngine& modulation, const juce::String& prefix);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

    struct Settings
    {
        float fast = 0.0f, ramp = 0.8f, drive = 0.2f, balance = 0.0f, width = 0.8f;
    };

    static const EffectParameters<Settings>& parameters();

    struct Rotor
    {
        double angle = 0.0;   // radians
        double speed = 0.0;   // turns per second
    };

private:
    BoundSettings<Settings> bound;
    SlotReadouts* readouts = nullptr;
    double sampleRate = 44100.0;
    bool prepared = false;
    Rotor hornRotor, drumRotor;
    dsp::DelayRing hornLine, drumLine;
    bool started = false;
    juce::dsp::LinkwitzRileyFilter<float> crossover;
    dsp::LinearRamp drive, balance, width;
};
} // namespace tolvar
