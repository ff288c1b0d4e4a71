/*
 * Delays the signal by about 21 ms and swings that delay with two sines, a slow wow and a faster
 * flutter, so the pitch bends up and down. Each sample is written to a ring and read back at a
 * fractional position behind it. prepare sizes the rings and has to run before process; reset
 * silences them and restarts both phases. The two channels share the phases, and WobbleEffect
 * supplies the core's parameters and readouts.
 */
#include "effects/Wobble.h"

#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    void advance (double& phase, double step) noexcept
    {
        phase += step;
        // One subtraction is enough because a step is far below a full turn: flutter is capped at
        // 20 Hz.
        if (phase > twoPi)
            phase -= twoPi;
    }
} // namespace

// Constant up to 1 Hz, then falls with the logarithm of the rate: 15.6 ms at 2 Hz and 14.7 ms from
// 4 Hz up.
float WobbleCore::wowDepthMs (float rate) noexcept
{
    return rate <= 1.0f ? 16.5f : 16.5f - 1.8f * std::min (1.0f, std::log (rate) / std::log (4.0f));
}

// Falls from 3.42 ms at 6 Hz through 2.83 ms at 10 Hz, where both formulas meet, to 1.78 ms at 20
// Hz.
float WobbleCore::flutterDepthMs (float rate) noexcept
{
    if (rate <= 10.0f)
        return 3.42f - 0.59f * std::clamp (std::log (rate / 6.0f) / std::log (10.0f / 6.0f), 0.0f, 1.0f);
    return 2.83f - 1.05f * std::min (1.0f, std::log (rate / 10.0f) / std::log (2.0f));
}

void WobbleCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // 21 ms, rounded up; counted in whole milliseconds so that 48 kHz gives exactly 1008 samples.
    baseDelay = static_cast<int> (std::ceil (21.0 * sampleRate / 1000.0));
    // The deepest swing is 16.5 + 3.42 = 19.92 ms, so the delay stays between 1.08 and 40.92 ms:
    // behind the write slot and within twice the base.
    ringLength = 2 * baseDelay + 16;
    for (auto& ring : rings)
        ring.setLength (ringLength);
    // Makes the reset below skip its clear, which relies on setLength leaving the rings silent.
    ringClear = true;
    reset();
}

void WobbleCore::reset() noexcept
{
    // A silent ring reads the same from any write slot, so it is cleared only after use.
    if (! ringClear)
        for (auto& ring : rings)
            ring.clear();
    ringClear = true;
    wowPhase = flutterPhase = 0.0;
}

void WobbleCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    if (readouts != nullptr)
    {
        readouts->set (0, static_cast<float> (wowPhase));
        readouts->set (1, static_cast<float> (flutterPhase));
    }

    const float a = std::clamp (settings.amount * 0.01f, 0.0f, 1.0f);
    const float b = std::clamp (settings.balance * 0.01f, 0.0f, 1.0f);
    const float wowRate = std::clamp (settings.wowRate, 0.1f, 4.0f);
    const float flutterRate = std::clamp (settings.flutterRate, 6.0f, 20.0f);
    const double msToSamples = sampleRate / 1000.0;
    // Up to 50% balance wow keeps its full depth, and from 50% flutter does. At 10% flutter is
    // scaled by 0.2; at 100% wow is gone.
    const double wowExcursion = std::min (2.0f * (1.0f - b), 1.0f) * a * wowDepthMs (wowRate) * msToSamples;
    const double flutterExcursion = std::min (2.0f * b, 1.0f) * a * flutterDepthMs (flutterRate) * msToSamples;
    const double wowStep = twoPi * wowRate / sampleRate, flutterStep = twoPi * flutterRate / sampleRate;
    // Radians, about 144 degrees, added to the right channel's wow only; flutter stays common to
    // both.
    const double rightOffset = dsp::isOn (settings.stereo) ? 2.5132741 : 0.0;

    const int channels = buffer.getNumChannels();
    const int n = buffer.getNumSamples();
    float* left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    if (left != nullptr && n > 0)
        ringClear = false;

    for (int i = 0; i < n; ++i)
    {
        const int written = rings[0].writePosition();
        if (left != nullptr)
        {
            rings[0].put (left[i]);
            rings[1].put (right != nullptr ? right[i] : left[i]);
        }
        // Both rings move together, so the slot taken from the first also serves the second.
        for (auto& ring : rings)
            ring.advance();

        if (left != nullptr)
        {
            const double flutter = flutterExcursion * std::sin (flutterPhase);
            auto position = [&] (double wowOffset) {
                double p = written - (baseDelay + wowExcursion * std::sin (wowPhase + wowOffset) + flutter);
                // With a ring of 2032, slot 100 less a delay of 1008 gives -908, which wraps to
                // 1124.
                while (p < 0.0)
                    p += ringLength;
                return p;
            };
            left[i] = rings[0].interpolatedAt (position (0.0));
            if (right != nullptr)
                right[i] = rings[1].interpolatedAt (position (rightOffset));
        }
        advance (wowPhase, wowStep);
        advance (flutterPhase, flutterStep);
    }
}

WobbleEffect::WobbleEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
    core.setReadouts (readoutsFor (modulation, prefix));
}

// Built on the first call and shared by all instances. The ranges match the clamps in process, so
// widening one here alone changes nothing in the sound.
const EffectParameters<WobbleEffect::Settings>& WobbleEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Wobble")
        // The rate skews centre the knobs on 0.8 Hz and 10 Hz.
        .number ("amount", &Settings::amount, "Amount", linearRange (0.0f, 100.0f, 0.1f), 10.0f, {}, "%")
        .number ("balance", &Settings::balance, "Wow/Flutter", linearRange (0.0f, 100.0f, 0.1f), 10.0f, {}, "%")
        .number ("wowRate", &Settings::wowRate, "Wow Rate", linearRange (0.1f, 4.0f, 0.001f, 0.40354353f), 0.4f, {}, "Hz")
        .number ("flutterRate", &Settings::flutterRate, "Flutter Rate", linearRange (6.0f, 20.0f, 0.01f, 0.5532948f), 8.0f, {}, "Hz")
        .onOff ("stereo", &Settings::stereo, "Stereo", false)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
