/*
 * Shifts the frequencies of up to two channels by a constant number of hertz. The input plus
 * delayed feedback runs through two all-pass chains whose outputs lie about 90 degrees apart;
 * weighting these with the sine and cosine of a running phase and adding them gives the shifted
 * sample. That sample also enters the channel's ring, so repeats are shifted again on each pass.
 * prepare sizes the rings and has to run before process.
 */
#include "effects/FreqShift.h"

#include "dsp/ClampedIndex.h"
#include "effects/CoreEffect.h"
#include "effects/EffectParameters.h"

#include <cmath>

namespace tolvar
{
namespace
{
    // Two chains of an eighth-order 90-degree phase-difference network (squared coefficients).
    constexpr std::array<float, 4> firstPath { 0.4794009f, 0.8762185f, 0.97659755f, 0.9974992f };
    constexpr std::array<float, 4> secondPath { 0.1617585f, 0.7330289f, 0.94534963f, 0.99059916f };
} // namespace

float FreqShiftCore::AllPassChain::process (float x) noexcept
{
    for (size_t k = 0; k < 4; ++k)
    {
        auto& s = states[k];
        // Uses the input and output from two samples ago, so it must come before the moves below,
        // which overwrite the older slot of each pair first.
        const float y = coefficients[k] * (x + s[3]) - s[1];
        s[1] = s[0];
        s[0] = x;
        s[3] = s[2];
        s[2] = y;
        x = y;
    }
    return x;
}

FreqShift::FreqShift (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
    core.setBlockCounter (readoutsFor (modulation, prefix));
}

FreqShiftCore::FreqShiftCore()
{
    for (auto& channel : channels)
    {
        channel.first.coefficients = firstPath;
        channel.second.coefficients = secondPath;
    }
}

void FreqShiftCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // One second plus one slot lets the longest delay, 1000 ms, fit: 44100 Hz gives 44101 slots
    // and a largest delay of 44100.
    for (auto& channel : channels)
        channel.ring.setLength (static_cast<int> (std::ceil (sampleRate)) + 1);
    reset();
}

void FreqShiftCore::reset() noexcept
{
    for (auto& channel : channels)
    {
        for (auto* chain : { &channel.first, &channel.second })
            for (auto& s : chain->states)
                s.fill (0.0f);
        channel.firstBefore = 0.0f;
        channel.phase = 0.0;
        channel.ring.clear();
    }
}

double FreqShiftCore::tailSeconds (const Settings& settings) noexcept
{
    const double g = settings.feedback;
    const double ms = settings.delay;
    if (g <= 0.0 || ms <= 0.0)
        return 0.0;
    const double seconds = ms / 1000.0;
    const double a = std::fabs (g);
    if (a < 0.001)
        return seconds;
    if (a >= 0.9999)
        return 1000000.0;
    // Counts the passes until the feedback has decayed to 0.001 (-60 dB), plus the first delay.
    // With g = 0.5 and 100 ms that is 9.97 + 1 passes, about 1.1 s.
    return seconds * (std::log (0.001) / std::log (a) + 1.0);
}

void FreqShiftCore::processChannel (Channel& channel, float* samples, int numSamples, double shiftHz, float gain,
                                    int delaySamples) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;
    const double increment = juce::MathConstants<double>::twoPi * shiftHz / sampleRate;
    for (int n = 0; n < numSamples; ++n)
    {
        const float x = samples[n] + gain * channel.ring.behind (delaySamples);
        const float first = channel.first.process (x);
        const float second = channel.second.process (x);
        // The first chain's output is used one sample late. That delay is part of the 90-degree
        // relation, so using first directly would spoil the cancellation of the unwanted sideband.
        const auto out = static_cast<float> (std::sin (channel.phase) * second + std::cos (channel.phase) * channel.firstBefore);
        channel.firstBefore = first;
        channel.ring.write (out);
        samples[n] = out;
        channel.phase += increment;
        // One correction per sample is enough while the shift is no larger than the sample rate. A
        // bounded phase also keeps its precision over long runs.
        if (channel.phase > pi)
            channel.phase -= 2.0 * pi;
        if (channel.phase < -pi)
            channel.phase += 2.0 * pi;
    }
}

void FreqShiftCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    if (blockCounter != nullptr)
        blockCounter->count (0, 4096.0f);

    const double f = settings.shift;
    const double spreadValue = settings.spread;
    const float g = settings.feedback;
    const int length = channels[0].ring.length();
    if (buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0 || length < 2)
        return;
    // At least 1, because the feedback is read before the current output is written. The length
    // check above keeps this range from being empty.
    const int d = dsp::roundedIndex (settings.delay * 0.001 * sampleRate, 1, length - 1);

    processChannel (channels[0], buffer.getWritePointer (0), buffer.getNumSamples(), f, g, d);
    // Spread 0 shifts both channels alike, 0.5 leaves the right one unshifted and 1 mirrors it, so
    // 50 Hz becomes -50 Hz.
    if (buffer.getNumChannels() > 1)
        processChannel (channels[1], buffer.getWritePointer (1), buffer.getNumSamples(), (1.0 - 2.0 * spreadValue) * f,
                        g, d);
}

// Built on the first call and shared by all instances. The enabled switch has no Settings member,
// so the core does not see it.
const EffectParameters<FreqShift::Settings>& FreqShift::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Freq")
        // Skewed symmetrically about 0 Hz, so small shifts up and down both get fine steps.
        .number ("shift", &Settings::shift, "Shift", { -8000.0f, 8000.0f, 0.01f, 0.3f, true }, 50.0f)
        .number ("spread", &Settings::spread, "Shift Spread", unitRange(), 0.0f)
        .number ("feedback", &Settings::feedback, "Shift Feedback", { 0.0f, 0.95f, 0.001f, 1.0f }, 0.0f)
        .number ("delay", &Settings::delay, "Shift FB Delay", { 1.0f, 1000.0f, 0.01f, 0.4f }, 100.0f)
        .onOff ("enabled", readByGraph, "Shift On", true);
    return declared;
}
} // namespace tolvar
