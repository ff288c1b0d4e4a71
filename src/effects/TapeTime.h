#pragma once

#include "effects/CoreEffect.h"
#include "effects/ParameterHelpers.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tolvar
{
// A two-channel recording store that is read anywhere in its recorded window. Frame k (counted
// since the last clear) lives at k mod capacity.
struct TapeBuffer
{
    std::array<std::vector<float>, 2> stores { std::vector<float> (1, 0.0f), std::vector<float> (1, 0.0f) };
    int capacity = 1;
    int64_t writeCount = 0;

    // Sizes both stores (message thread) and clears them.
    void setCapacity (int frames);
    void clear() noexcept;

    void append (float left, float right) noexcept
    {
        const auto at = static_cast<size_t> (writeCount % capacity);
        stores[0][at] = left;
        stores[1][at] = right;
        ++writeCount;
    }

    // Four-point read at an absolute frame position. Positions past the newest frame repeat it,
    // positions older than the window repeat its oldest frame, and nothing recorded reads 0.
    float read (int channel, double position) const noexcept;
};

// Where a block lies on the beat grid: the host's when it is playing with a valid position,
// otherwise the effect's own clock, which runs on at the host tempo either way.
struct TapeBeatClock
{
    static constexpr int64_t none = INT64_MIN;

    double own = 0.0;
    double start = 0.0;
    double perSample = 0.0;

    void advance (const TempoProvider& tempo, double sampleRate, int numSamples) noexcept;
    void advance (const TransportSnapshot& transport, double sampleRate, int numSamples) noexcept;

    int64_t segmentOf (int sample, double segmentBeats) const noexcept;
};

// Plays each tempo-synced segment back slower than it was recorded, type "slow".
class SlowEffect : public Effect
{
public:
    // The segment lengths that the "length" choice indexes.
    static constexpr std::array<parameterHelpers::LengthChoice, 5> lengths { {
        { "1/4", 1.0 },
        { "1/2", 2.0 },
        { "1 bar", 4.0 },
        { "2 bars", 8.0 },
        { "4 bars", 16.0 },
    } };

    SlowEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override;

    struct Settings
    {
        float speed = 0.5f, length = 2.0f, ramp = 0.0f;
    };

    static const EffectParameters<Settings>& parameters();

private:
    const TempoProvider& tempo;
    BoundSettings<Settings> bound;
    double sampleRate = 44100.0;
    TapeBuffer tape;
    TapeBeatClock clock;
    int64_t segment = TapeBeatClock::none;
    double readPosition = 0.0, fadingPosition = 0.0;
    int fadeRemaining = 0, fadeLength = 1;
    int64_t sinceSegmentStart = 0;
};

// Plays the slice of the previous division backwards, type "reverse".
class ReverseEffect : public Effect
{
public:

    ReverseEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override;

    struct Settings
    {
        float division = 8.0f, feedback = 0.0f;
    };

    static const EffectParameters<Settings>& parameters();

private:
    const TempoProvider& tempo;
    BoundSettings<Settings> bound;
    double sampleRate = 44100.0;
    TapeBuffer tape;
    TapeBeatClock clock;
    int64_t segment = TapeBeatClock::none;
    int64_t sliceStart = -1, finishedEnd = -1, finishedStart = -1;
    int64_t played = 0;
};

// A tape head at a smoothed speed between -2 and 2, type "varispeed".
class VarispeedEffect : public Effect
{
public:

    VarispeedEffect (ModulationEngine& modulation, const juce::String& prefix);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override { return publishedTail.load (std::memory_order_relaxed); }

    struct Settings
    {
        float speed = 1.0f, inertia = 300.0f;
    };

    static const EffectParameters<Settings>& parameters();

private:
    BoundSettings<Settings> bound;
    double sampleRate = 44100.0;
    TapeBuffer tape;
    double readPosition = -1.0, currentSpeed = 1.0, fadingPosition = 0.0;
    int fadeRemaining = 0, fadeLength = 1;
    float level = 1.0f;
    std::atomic<float> publishedTail { 0.0f };   // the head's lag, for readers on any thread
};
} // namespace tolvar
