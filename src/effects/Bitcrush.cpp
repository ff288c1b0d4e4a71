/*
 * Crushes each block in place: a sample and hold lowers the rate, rounding lowers the bit depth,
 * and a low-pass can then soften the steps. When a focus band is set, the block is split first and
 * merged after, so both stages run in between. The hold phase, held samples and filter states
 * carry over between blocks, so the result does not depend on where blocks begin. The sample rate
 * set in prepare() scales both the hold and the filter cutoff.
 */
#include "effects/Bitcrush.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"
#include "dsp/IirChannel.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

    // The default 20 Hz and 20 kHz give false, so a full-range focus skips the split and merge.
    bool focusActive (const BitcrushCore::Settings& s) noexcept { return s.focusLow > 20.5f || s.focusHigh < 19999.0f; }

    // Summing the increment drifts by rounding: a phase this close to a whole hold counts as one, so
    // that 20 Hz at 48 kHz holds exactly 2,400 samples.
    constexpr double phaseTolerance = 1.0e-9;

    bool holdEnded (double phase) noexcept { return phase >= 1.0 - phaseTolerance; }
    // Keeps the fraction past the hold, so 1.1 goes on from 0.1 and the average rate holds. The
    // tolerance must match holdEnded(): without it a phase just under 1 would stay there and end
    // the next hold a sample later.
    double wrapped (double phase) noexcept { return phase - std::floor (phase + phaseTolerance); }
} // namespace

BitcrushCore::BitcrushCore()
    : smoothing (new juce::dsp::IIR::Coefficients<float> (ArrayCoefficients::makeLowPass (44100.0, 1000.0f)))
{
    // All four stages share one coefficient object, so writing through the pointer retunes them
    // together.
    for (auto& channel : filters)
        for (auto& stage : channel)
            stage.coefficients = smoothing;
}

void BitcrushCore::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    focus.prepare (sampleRate, std::max (maximumBlockSize, 8192), 0);
    *smoothing = ArrayCoefficients::makeLowPass (sampleRate, 1000.0f);
    // Further than 0.5 from any clamped cutoff, so the next smoothing pass designs its filter
    // afresh.
    lastCutoff = -1.0f;
    reset();
}

void BitcrushCore::reset() noexcept
{
    // A full phase makes the first sample be taken at once instead of holding the zeros below.
    phase = 1.0;
    held[0] = held[1] = 0.0f;
    focus.reset();
    for (auto& channel : filters)
        for (auto& stage : channel)
            stage.reset();
}

void BitcrushCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const bool split = focusActive (settings);
    if (split)
        focus.split (buffer, numSamples, settings.focusLow, settings.focusHigh);

    crush (buffer, settings);
    smoothOut (buffer, settings);

    if (split)
        focus.merge (buffer, numSamples, 0, dsp::isOn (settings.focusCut));
}

void BitcrushCore::crush (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    // The span -1 to 1 divided by 2^bits: 8 bits give 2^-7 = 0.0078125, so 0.3 rounds to 38 steps,
    // 0.296875.
    const float step = settings.bits < 1.0f ? 1.0f : std::pow (2.0f, 1.0f - std::min (settings.bits, 16.0f));
    // 11025 Hz at 44.1 kHz adds 0.25, a hold of four samples; at the cap every sample is taken.
    const double increment = std::min (static_cast<double> (settings.rate) / sampleRate, 1.0);

    if (buffer.getNumChannels() == 0)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (holdEnded (phase))
                phase = wrapped (phase);
            phase += increment;
        }
        return;
    }

    const bool stereo = buffer.getNumChannels() > 1;
    float* left = buffer.getWritePointer (0);
    float* right = stereo ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < numSamples; ++i)
    {
        if (holdEnded (phase))
        {
            held[0] = std::round (left[i] / step) * step;
            if (stereo)
                held[1] = std::round (right[i] / step) * step;
            phase = wrapped (phase);
        }
        left[i] = held[0];
        if (stereo)
            right[i] = held[1];
        phase += increment;
    }
}

void BitcrushCore::smoothOut (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const float amount = std::clamp (0.01f * settings.smooth, 0.0f, 1.0f);
    // Written as a negation so that NaN returns too.
    if (! (amount > 0.0f))
        return;

    // Half the reduced rate without smoothing, down to a sixth of it at full smoothing.
    float cutoff = (0.5f - 0.333f * amount) * settings.rate;
    cutoff = cutoff < 20.0f ? 20.0f : std::min (cutoff, static_cast<float> (0.45 * sampleRate));
    // Measured from the last design, not the last block, so a slow drift still adds up to a
    // redesign.
    if (std::abs (cutoff - lastCutoff) > 0.5f)
    {
        *smoothing = ArrayCoefficients::makeLowPass (sampleRate, cutoff);
        lastCutoff = cutoff;
    }

    const int channels = std::min (buffer.getNumChannels(), 2);
    for (int c = 0; c < channels; ++c)
        for (auto& stage : filters[c])
            dsp::filterChannel (stage, buffer, c);
}

Bitcrush::Bitcrush (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const EffectParameters<Bitcrush::Settings>& Bitcrush::parameters()
{
    // Puts 632 Hz at the middle of the focus knobs' travel.
    constexpr float focusSkew = 0.19885139f;
    static const auto declared = EffectParameters<Settings> ("Crush")
        .number ("bits", &Settings::bits, "Bits", linearRange (1.0f, 16.0f, 0.01f), 8.0f)
        .number ("rate", &Settings::rate, "Rate", linearRange (20.0f, 48000.0f, 1.0f, 0.3f), 11025.0f)
        .enabledSwitch()
        .number ("smooth", &Settings::smooth, "Smooth", linearRange (0.0f, 100.0f, 0.1f), 0.0f)
        .number ("focusLow", &Settings::focusLow, "Focus Low", linearRange (20.0f, 20000.0f, 0.1f, focusSkew), 20.0f)
        .number ("focusHigh", &Settings::focusHigh, "Focus High", linearRange (20.0f, 20000.0f, 0.1f, focusSkew), 20000.0f)
        .onOff ("focusCut", &Settings::focusCut, "Focus Cut", false);
    return declared;
}
} // namespace tolvar
