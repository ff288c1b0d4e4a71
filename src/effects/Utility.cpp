/*
 * Scales the side signal of a stereo buffer by a smoothed width, after optional polarity flips,
 * and can fold the band below a crossover to mono. Each sample is split into mid and side, scaled
 * and put back together in place, while power sums build up for the readouts. prepare has to run
 * before process, since it sizes the filters and the width ramp.
 */
#include "effects/Utility.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
void UtilityCore::prepare (double sampleRate, int maximumBlockSize, const Settings& settings)
{
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (std::max (1, maximumBlockSize)), 2 };
    lowPass.prepare (spec);
    highPass.prepare (spec);
    lowPass.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    highPass.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    width.setRampLength (static_cast<int> (std::floor (0.02 * sampleRate)));
    reset (settings);
}

// The impossible crossover of -1 makes the next block with mono bass on set the cutoffs, which
// prepare leaves unset. The width jumps to its value instead of gliding.
void UtilityCore::reset (const Settings& settings) noexcept
{
    lowPass.reset();
    highPass.reset();
    lastCrossover = -1.0f;
    width.setCurrentAndTarget (settings.width);
}

void UtilityCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    // A mono buffer has no side signal; it passes unchanged and the readouts keep their last
    // values.
    if (buffer.getNumChannels() < 2)
        return;

    const bool monoBass = dsp::isOn (settings.monoBass);
    // Compared with the last applied frequency, not the last seen one, so a slow drift still takes
    // effect once it adds up to more than 0.01 Hz.
    if (monoBass && std::abs (settings.bassFreq - lastCrossover) > 0.01f)
    {
        lowPass.setCutoffFrequency (settings.bassFreq);
        highPass.setCutoffFrequency (settings.bassFreq);
        lastCrossover = settings.bassFreq;
    }
    width.setTarget (settings.width);

    // Flips come before the split, so inverting one channel exchanges mid and side: equal inputs
    // of 0.5 with the right one inverted give mid 0 and side 0.5.
    const double signL = dsp::isOn (settings.invertL) ? -1.0 : 1.0;
    const double signR = dsp::isOn (settings.invertR) ? -1.0 : 1.0;
    const int numSamples = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    double midPower = 0.0, sidePower = 0.0, correlation = 0.0;

    // Mid and side in double precision, so that width 1 gives back exactly the input.
    for (int i = 0; i < numSamples; ++i)
    {
        const double l = signL * left[i];
        const double r = signR * right[i];
        // Drawn once per sample in both modes, so the ramp keeps its length whichever branch runs.
        const double w = width.getNextValue();
        double mid, side;
        if (monoBass)
        {
            const float lf = static_cast<float> (l), rf = static_cast<float> (r);
            // The lows of both channels are averaged into mid alone and never reach side, so the
            // width cannot spread them. The two bands sum to an allpass, so in this mode width 1
            // keeps the levels but shifts the phase.
            const double low = (static_cast<double> (lowPass.processSample (0, lf)) + lowPass.processSample (1, rf)) * 0.5;
            const double highL = highPass.processSample (0, lf);
            const double highR = highPass.processSample (1, rf);
            mid = (highL + highR) * 0.5 + low;
            side = (highL - highR) * 0.5 * w;
        }
        else
        {
            mid = (l + r) * 0.5;
            side = (l - r) * 0.5 * w;
        }
        // With inputs 0.6 and 0.2 and width 2, mid is 0.4 and side 0.2 * 2 = 0.4, giving 0.8 and
        // 0. Width 0 gives both channels mid.
        left[i] = static_cast<float> (mid + side);
        right[i] = static_cast<float> (mid - side);
        midPower += mid * mid;
        sidePower += side * side;
        // Taken after flips and width, so the sums describe the output. mid * side equals (L^2 -
        // R^2) / 4: positive when the left is louder, negative when the right is.
        correlation += mid * side;
    }

    // The sample count is a divisor below, so an empty block publishes nothing.
    if (readouts != nullptr && numSamples > 0)
    {
        readouts->set (0, static_cast<float> (midPower / numSamples));
        readouts->set (1, static_cast<float> (sidePower / numSamples));
        readouts->set (2, static_cast<float> (correlation / numSamples));
        readouts->count (3, 1000000.0f);
    }
}

Utility::Utility (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
    core.setReadouts (readoutsFor (modulation, prefix));
}

const EffectParameters<Utility::Settings>& Utility::parameters()
{
    // Built on the first call and shared by all instances, so the constructor can already pass it
    // to the base class.
    static const auto declared = EffectParameters<Settings> ("Stereo")
        .number ("width", &Settings::width, "Width", linearRange (0.0f, 2.0f, 0.001f), 1.0f)
        .onOff ("monoBass", &Settings::monoBass, "Mono Bass", false)
        .number ("bassFreq", &Settings::bassFreq, "Bass Freq", linearRange (20.0f, 500.0f, 0.1f, 0.5f), 120.0f)
        .onOff ("invertL", &Settings::invertL, "Invert L", false)
        .onOff ("invertR", &Settings::invertR, "Invert R", false)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
