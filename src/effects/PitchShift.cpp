/*
 * Shifts pitch by reading a delay line at a speed other than the one it is written at, with two
 * crossfaded taps and optional feedback. PitchShiftCore turns the settings into one ratio per
 * channel and a gliding window length, and passes both to that channel's PitchShifter for each
 * sample. prepare must run before sound comes out: until then the shifter returns 0 and the core
 * leaves the buffer as it is.
 */
#include "effects/PitchShift.h"

#include "effects/EffectParameters.h"
#include "effects/LoopTail.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
const EffectParameters<PitchShift::Settings>& PitchShift::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Pitch")
        .number ("pitch", &Settings::pitch, "Shift", { -24.0f, 24.0f, 0.01f, 1.0f }, 12.0f)
        .number ("fine", &Settings::fine, "Fine", { -100.0f, 100.0f, 0.1f, 1.0f }, 0.0f)
        .number ("spread", &Settings::spread, "Spread", { 0.0f, 50.0f, 0.1f, 1.0f }, 0.0f)
        .number ("window", &Settings::window, "Window", { 10.0f, 200.0f, 0.1f, 0.6f }, 60.0f)
        .number ("feedback", &Settings::feedback, "Feedback", { 0.0f, 0.9f, 0.001f, 1.0f }, 0.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar

namespace tolvar
{
void PitchShifter::prepare (double longestWindowSamples)
{
    // The taps start 2 samples back, and 8 more are spare. A 9600-sample window needs 9610, which
    // rounds up to a store of 16384 and allows windows up to 16374.
    const auto needed = static_cast<int> (std::ceil (std::max (0.0, longestWindowSamples) + 2.0 + 8.0));
    store.setLength (juce::nextPowerOfTwo (needed));
    prepared = true;
    longestWindow = static_cast<double> (store.length()) - 10.0;
    setWindow (window);
    reset();
}

void PitchShifter::reset() noexcept
{
    store.clear();
    phase = 0.0;
}

void PitchShifter::setWindow (double samples) noexcept
{
    window = samples < 8.0 ? 8.0 : std::min (samples, longestWindow);
}

float PitchShifter::processSample (float input, double ratio) noexcept
{
    if (! prepared)
        return 0.0f;

    store.put (input);
    const int writeIndex = store.writePosition();
    // Half a window from the first tap, wrapped into the same range: 0.7 gives 0.2.
    const double otherPhase = phase < 0.5 ? phase + 0.5 : phase - 0.5;
    const float s = std::sin (juce::MathConstants<float>::pi * static_cast<float> (phase));
    const float weight = s * s;
    // The delay is phase times window plus 2. At ratio 2 it shrinks by one sample per sample, so
    // the tap moves through the store at double speed.
    const float a = store.interpolatedAt (writeIndex - (phase * window + 2.0));
    const float b = store.interpolatedAt (writeIndex - (otherPhase * window + 2.0));

    // One step is less than a whole window, so one correction keeps the phase in [0, 1).
    phase += (1.0 - ratio) / window;
    // The extreme settings add up to 2525 cents, a ratio of about 4.3; even with the shortest
    // window of 8 samples the phase then moves by only about 0.41.
    if (phase < 0.0)
        phase += 1.0;
    else if (phase >= 1.0)
        phase -= 1.0;
    // The input was put before the taps read, and the position moves on only after both have, so
    // their delays are counted from the current sample.
    store.advance();
    return a * weight + b * (1.0f - weight);
}

void PitchShiftCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    tailRate.store (newSampleRate, std::memory_order_relaxed);
    for (auto& shifter : shifters)
        shifter.prepare (0.2 * sampleRate);
    window.setRampLength (static_cast<int> (std::floor (0.05 * sampleRate)));
    prepared = true;
    reset (settings);
}

void PitchShiftCore::reset (const Settings& settings) noexcept
{
    for (auto& shifter : shifters)
        shifter.reset();
    feedbackMemory = {};
    window.setCurrentAndTarget (settings.window);
}

void PitchShiftCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (! prepared || n < 1)
        return;

    const double cents = static_cast<double> (settings.pitch) * 100.0 + static_cast<double> (settings.fine);
    const double halfSpread = static_cast<double> (settings.spread) * 0.5;
    // 1200 cents make an octave: a pitch of 12 gives ratio 2. A spread of 10 puts the channels 5
    // cents above and below.
    const std::array<double, 2> ratios { std::exp2 ((cents + halfSpread) / 1200.0), std::exp2 ((cents - halfSpread) / 1200.0) };
    window.setTarget (settings.window);
    if (channels == 0)
    {
        // The glide keeps time even when there is no channel to process.
        window.skip (n);
        return;
    }

    const float feedback = settings.feedback;
    const double samplesPerMs = 0.001 * sampleRate;
    float* const* data = buffer.getArrayOfWritePointers();
    for (int i = 0; i < n; ++i)
    {
        // Taken once per sample outside the channel loop, so both channels share one length and
        // the ramp does not run at double speed.
        const double length = static_cast<double> (window.getNextValue()) * samplesPerMs;
        for (int c = 0; c < channels; ++c)
        {
            auto& shifter = shifters[static_cast<size_t> (c)];
            auto& memory = feedbackMemory[static_cast<size_t> (c)];
            shifter.setWindow (length);
            // The shifted output goes back in, so each repeat is shifted again: an octave up, then
            // two.
            memory = shifter.processSample (data[c][i] + memory * feedback, ratios[static_cast<size_t> (c)]);
            data[c][i] = memory;
        }
    }
}

double PitchShiftCore::tailSeconds (const Settings& settings) const noexcept
{
    // The furthest a tap reaches back: one window plus the 2 fixed samples.
    const double base = static_cast<double> (settings.window) * 0.001 + 2.0 / tailRate.load (std::memory_order_relaxed);
    // Written as negations so that a NaN also returns the plain base.
    if (! (settings.feedback > 0.0f) || ! (base > 0.0))
        return base;
    // Each pass through the feedback adds half a window of delay.
    return base + loopTailSeconds (0.5 * base, settings.feedback);
}

PitchShift::PitchShift (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}
} // namespace tolvar
