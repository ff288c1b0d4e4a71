/*
 * Compresses the first two channels sample by sample, each with its own peak detector, so the two
 * sides are not linked. The detector hears the input, high-passed when that filter is on, while
 * the gain it yields scales the unfiltered sample. Make-up gain follows as a ramp over the
 * finished block. The base class reads the parameters declared at the end once per block, and
 * prepare must run before process because detector, filter and ramp take the sample rate there.
 */
#include "effects/Compressor.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"
#include "dsp/RampedGain.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    juce::String highPassText (float value)
    {
        // Matches highPassOnAbove, so the text reads Off exactly where process bypasses the
        // filter: 20.5 gives Off, 20.6 gives 21 Hz.
        if (value <= 20.5f)
            return "Off";

        if (value >= 1000.0f)
            return juce::String (value / 1000.0f, 1) + " kHz";

        return juce::String (juce::roundToInt (value)) + " Hz";
    }

    constexpr float detectorResonance = 0.70710677f;
    constexpr float highPassOnAbove = 20.5f;
} // namespace

CompressorCore::CompressorCore()
{
    detector.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
    detectorHighPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    detectorHighPass.setResonance (detectorResonance);
}

void CompressorCore::prepare (double newSampleRate, int maximumBlockSize, const Settings& settings)
{
    sampleRate = newSampleRate;
    // Detector and filter get state for two channels whatever the buffer holds, which is why
    // process stops at two.
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (std::max (1, maximumBlockSize)), 2 };
    detector.prepare (spec);
    detector.setAttackTime (settings.attack);
    detector.setReleaseTime (settings.release);
    detector.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
    detectorHighPass.prepare (spec);
    detectorHighPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    detectorHighPass.setResonance (detectorResonance);
    // Kept just under half the sample rate, since the filter's tangent warping grows without bound
    // there.
    detectorHighPass.setCutoffFrequency (std::clamp (settings.scHpf, 20.0f, static_cast<float> (0.499 * sampleRate)));
    makeupGain.setRampLength (static_cast<int> (std::floor (0.02 * sampleRate)));
    // Starts at the present make-up rather than fading in from silence after every preparation.
    makeupGain.setCurrentAndTarget (dsp::dbToGain (settings.makeup));
    reset();
}

void CompressorCore::reset() noexcept
{
    detector.reset();
    detectorHighPass.reset();
    // A make-up ramp still under way jumps to its end.
    makeupGain.setCurrentAndTarget (makeupGain.getTargetValue());
}

void CompressorCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const float threshold = dsp::dbToGain (settings.threshold, -200.0f);
    const float inverseThreshold = 1.0f / threshold;
    // The gain is (envelope / threshold) to this power. Ratio 4 gives -0.75: an envelope 12 dB
    // over the threshold is turned down by 9 dB and ends 3 dB over; ratio 1 gives 0, hence unity
    // gain.
    const float exponent = 1.0f / settings.ratio - 1.0f;
    detector.setAttackTime (settings.attack);
    detector.setReleaseTime (settings.release);
    makeupGain.setTarget (dsp::dbToGain (settings.makeup));

    const bool highPassOn = settings.scHpf > highPassOnAbove;
    if (highPassOn)
        detectorHighPass.setCutoffFrequency (std::clamp (settings.scHpf, 20.0f, static_cast<float> (0.499 * sampleRate)));

    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    for (int c = 0; c < channels; ++c)
    {
        float* data = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = data[i];
            const float heard = highPassOn ? detectorHighPass.processSample (c, x) : x;
            const float envelope = detector.processSample (c, heard);
            // Hard knee on the instantaneous detector value.
            if (envelope >= threshold && envelope > 0.0f)
                data[i] = x * std::pow (envelope * inverseThreshold, exponent);
        }
    }

    // While the filter is off its state is kept empty, so switching it on does not start from
    // samples heard long ago.
    if (! highPassOn)
        detectorHighPass.reset();

    // Like the compression, the make-up keeps to the first two channels.
    dsp::applyRampedGain (makeupGain, buffer, channels);
}

Compressor::Compressor (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const EffectParameters<Compressor::Settings>& Compressor::parameters()
{
    // Built on the first call and shared by the later ones.
    static const auto declared = EffectParameters<Settings> ("Comp")
        .number ("threshold", &Settings::threshold, "Threshold", linearRange (-60.0f, 0.0f, 0.01f), -12.0f)
        .number ("ratio", &Settings::ratio, "Ratio", linearRange (1.0f, 20.0f, 0.01f, 0.4f), 4.0f)
        .number ("attack", &Settings::attack, "Attack", linearRange (0.1f, 200.0f, 0.01f, 0.4f), 10.0f)
        .number ("release", &Settings::release, "Release", linearRange (5.0f, 2000.0f, 0.01f, 0.4f), 100.0f)
        .number ("makeup", &Settings::makeup, "Makeup", linearRange (-12.0f, 24.0f, 0.01f), 0.0f)
        .enabledSwitch()
        // Its place after "enabled" is its host-control position: keep it there.
        .number ("scHpf", &Settings::scHpf, "SC High-Pass", juce::NormalisableRange<float> (20.0f, 1000.0f, 0.1f, 0.3f), 20.0f, highPassText);
    return declared;
}
} // namespace tolvar
