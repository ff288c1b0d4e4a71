/*
 * Drives the audio into one of three curves at the raised sample rate, then filters the result at
 * the original rate. process lifts the buffer through the oversampler, shapes the lifted samples
 * in place and brings them back down before the tone low-pass and the DC cut run. The cell clock
 * paces the drive ramp and the clearing of small filter states. prepare has to run first, because
 * it sizes the oversampler and designs the DC cut, which process never recomputes.
 */
#include "effects/Saturator.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"
#include "dsp/FastLogExp.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

    constexpr float dcCutHz = 18.0f;
} // namespace

float SaturatorCore::toneFrequency (float tone, double rate) noexcept
{
    // Exponential map from tone to corner: -1 gives 1000 Hz, 0 about 4241 Hz and 1 about 17989 Hz.
    // Tones outside -1 .. 1 are held at the ends.
    const float f = tone < -1.0f ? 1000.0f : std::pow (10.0f, 3.0f + 1.255f * (std::min (tone, 1.0f) + 1.0f) * 0.5f);
    // The corner stays just under half the sample rate, where the low-pass design breaks down; at
    // 32 kHz the cap is 15968 Hz.
    return f < 20.0f ? 20.0f : std::min (f, static_cast<float> (0.499 * rate));
}

void SaturatorCore::prepare (double newSampleRate, int maximumBlockSize, const Settings& settings)
{
    sampleRate = newSampleRate;
    oversampler.prepare (maximumBlockSize);

    tone.c = dsp::biquad::normalisedByReciprocal (ArrayCoefficients::makeLowPass (sampleRate, toneFrequency (settings.tone, sampleRate)));
    highPass.c = dsp::biquad::normalisedByReciprocal (ArrayCoefficients::makeHighPass (sampleRate, dcCutHz));

    drive.setRampLength (static_cast<int> (std::floor (0.05 * sampleRate)));
    drive.setCurrentAndTarget (settings.drive);
    // A value far outside the tone range makes the first process call design the low-pass again.
    lastTone = 1.0e9f;
    reset();
}

// Clears only the signal memory and the cell position; the coefficients and the drive ramp stay as
// they are.
void SaturatorCore::reset() noexcept
{
    oversampler.reset();
    tone.clear();
    highPass.clear();
    cells.reset();
}

void SaturatorCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (channels == 0 || numSamples == 0)
        return;

    // Skips the costly design for tiny moves. lastTone changes only with a new design, so slow
    // drifts add up until they pass the threshold.
    if (std::abs (settings.tone - lastTone) > 0.001f)
    {
        tone.c = dsp::biquad::normalisedByReciprocal (ArrayCoefficients::makeLowPass (sampleRate, toneFrequency (settings.tone, sampleRate)));
        lastTone = settings.tone;
    }

    drive.setTarget (settings.drive);

    auto up = oversampler.up (buffer);

    // One drive for each cell: a change reaches its target in cell-sized steps.
    const float driveDb = drive.skip (cells.advance (numSamples));
    const float gain = dsp::dbToGain (driveDb);
    // Undoes the drive for quiet signals, so drive changes the distortion more than the level. At
    // +12 dB the gain is about 3.98 and loud peaks level off near 0.25. A zero gain would divide
    // by zero, hence the check.
    const float compensation = gain > 0.0f ? 1.0f / gain : 1.0f;
    const int curve = dsp::clampedIndex (settings.type, 0, 2);   // the fraction dropped

    for (size_t c = 0; c < up.getNumChannels(); ++c)
    {
        float* data = up.getChannelPointer (c);
        const size_t n = up.getNumSamples();
        switch (curve)
        {
            case 0:
                for (size_t i = 0; i < n; ++i)
                    data[i] = dsp::fastTanh (gain * data[i]) * compensation;
                break;
            case 1:
                for (size_t i = 0; i < n; ++i)
                    data[i] = (2.0f / juce::MathConstants<float>::pi) * std::atan (gain * data[i]) * compensation;
                break;
            default:
                for (size_t i = 0; i < n; ++i)
                    data[i] = std::clamp (gain * data[i], -1.0f, 1.0f) * compensation;
                break;
        }
    }

    oversampler.down (buffer);

    // Both sections on both channels sample by sample, so their recursions overlap in the processor.
    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = highPass.process (0, tone.process (0, left[i]));
        if (right != nullptr)
            right[i] = highPass.process (1, tone.process (1, right[i]));
    }
    // Small states are cleared where a cell ends, which every cut of the stream into calls shares: at
    // a call's end inside a cell (a host block's end) one cut would clear what another keeps.
    if (cells.atCellStart())
    {
        tone.snapStates();
        highPass.snapStates();
    }
}

Saturator::Saturator (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const EffectParameters<Saturator::Settings>& Saturator::parameters()
{
    // The order of the type names must match the cases in process: tanh, arc tangent, then the
    // clamp.
    static const auto declared = EffectParameters<Settings> ("Sat")
        .choice ("type", &Settings::type, "Type", { "Tube", "Tape", "Hard Clip" }, 0)
        .number ("drive", &Settings::drive, "Drive", linearRange (-12.0f, 24.0f, 0.01f), 0.0f)
        .number ("tone", &Settings::tone, "Tone", linearRange (-1.0f, 1.0f, 0.001f), 0.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
