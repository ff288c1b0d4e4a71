#pragma once

#include "SlotReadouts.h"
#include "dsp/DelayRing.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace tolvar
{
// The Hilbert frequency shifter's processing, fed with its values once per block.
class FreqShiftCore
{
public:
    struct Settings
    {
        float shift = 50.0f;      // Hz
        float spread = 0.0f;
        float feedback = 0.0f;
        float delay = 100.0f;     // ms
    };

    FreqShiftCore();

    void setBlockCounter (SlotReadouts* counter) noexcept { blockCounter = counter; }
    void prepare (double sampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    static double tailSeconds (const Settings& settings) noexcept;

private:
    // Four second-order all-pass sections, y = c (x + y[-2]) - x[-2].
    struct AllPassChain
    {
        std::array<float, 4> coefficients {};
        std::array<std::array<float, 4>, 4> states {}; // x[-1], x[-2], y[-1], y[-2] per section

        float process (float x) noexcept;
    };

    struct Channel
    {
        AllPassChain first, second;
        float firstBefore = 0.0f;
        double phase = 0.0;
        dsp::DelayRing ring;
    };

    void processChannel (Channel& channel, float* samples, int numSamples, double shiftHz, float gain, int delay) noexcept;

    SlotReadouts* blockCounter = nullptr;
    double sampleRate = 44100.0;
    std::array<Channel, 2> channels;
};

// The Hilbert frequency shifter with a feedback delay, type "freqshift".
class FreqShift final : public CoreEffect<FreqShiftCore>
{
public:
    FreqShift (ModulationEngine& modulation, const juce::String& prefix);

    double tailSeconds() const override { return FreqShiftCore::tailSeconds (readSettings()); }

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
