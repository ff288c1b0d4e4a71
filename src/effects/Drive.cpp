/*
 * Shapes or limits the level of a block in three separate cores: a wavefolder, a look-ahead
 * limiter and a clipper. The folder and clipper raise the sample rate, put each sample through a
 * memoryless curve and come back down, with BlockRamp stretching the curve's 20 ms control ramps
 * over the oversampled block. The limiter stays at the host rate and delays the signal, so that
 * its gain can come down before a peak leaves. Each core needs prepare before process, which sets
 * new ramp targets once a block.
 */
#include "effects/Drive.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    int rampLengthFor (double sampleRate) noexcept { return static_cast<int> (std::floor (sampleRate * 0.02)); }
} // namespace

BlockRamp BlockRamp::advance (dsp::LinearRamp& ramp, int baseSamples, size_t oversampledSamples) noexcept
{
    // Moves the ramp on by the block's host-rate length, then spreads the change evenly over the
    // oversampled samples: from 1 to 2 over 256 of them gives a step of 1 / 256. The count must
    // not be zero, which the callers ensure by returning early on empty blocks.
    const float before = ramp.getCurrentValue();
    const float after = ramp.skip (baseSamples);
    return { before, (after - before) / static_cast<float> (oversampledSamples) };
}

//==============================================================================
float WavefolderCore::triangle (float v) noexcept
{
    // The identity within ±1, folding back linearly beyond with period 4.
    const float w = (v - 1.0f) - 4.0f * std::floor ((v - 1.0f) * 0.25f);
    // An input of 1.5 gives w = 0.5 and |0.5 - 2| - 1 = 0.5, folded back from the peak at 1; an
    // input of 0.5 gives w = 3.5 and comes out as 0.5 again.
    return std::abs (w - 2.0f) - 1.0f;
}

void WavefolderCore::prepare (double sampleRate, int maximumBlockSize, const Settings& settings)
{
    oversampling.prepare (maximumBlockSize);
    dcCoefficient = static_cast<float> (dsp::onePole::poleAt (10.0, sampleRate));
    for (auto* ramp : { &drive, &bias, &output })
        ramp->setRampLength (rampLengthFor (sampleRate));
    // Fold 0 to 1 becomes a gain of 1 to 12; the default 0.3 gives 4.3. process repeats this
    // formula for its target, so the two must agree or the first block would glide.
    drive.setCurrentAndTarget (1.0f + 11.0f * settings.fold);
    bias.setCurrentAndTarget (settings.bias);
    output.setCurrentAndTarget (dsp::dbToGain (settings.output));
    reset();
}

void WavefolderCore::reset() noexcept
{
    oversampling.reset();
    previousInput[0] = previousInput[1] = 0.0f;
    previousOutput[0] = previousOutput[1] = 0.0f;
}

void WavefolderCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (channels == 0 || numSamples == 0)
        return;

    drive.setTarget (1.0f + 11.0f * settings.fold);
    bias.setTarget (settings.bias);
    output.setTarget (dsp::dbToGain (settings.output));
    const bool sine = settings.shape > 0.5f;

    auto up = oversampling.up (buffer);
    const size_t m = up.getNumSamples();
    const auto driveRamp = BlockRamp::advance (drive, numSamples, m);
    const auto biasRamp = BlockRamp::advance (bias, numSamples, m);
    // The curve chosen once a block, and resting ramps read once: the loop is then the curve alone.
    // The folded bias alone comes off, so silence stays silent however the bias moves; the DC
    // blocker only has what the signal's asymmetry leaves.
    const auto fold = [&] (auto curve) noexcept {
        const bool resting = driveRamp.step == 0.0f && biasRamp.step == 0.0f;
        const float d = driveRamp.at (0), b = biasRamp.at (0), offset = curve (b);
        for (size_t c = 0; c < up.getNumChannels(); ++c)
        {
            float* data = up.getChannelPointer (c);
            if (resting)
                for (size_t j = 0; j < m; ++j)
                    data[j] = curve (d * data[j] + b) - offset;
            else
                for (size_t j = 0; j < m; ++j)
                {
                    const float bj = biasRamp.at (j);
                    // A moving bias needs its own offset for each sample; if only the drive moves,
                    // the offset computed for the block still holds.
                    data[j] = curve (driveRamp.at (j) * data[j] + bj) - (biasRamp.step == 0.0f ? offset : curve (bj));
                }
        }
    };
    if (sine)
        fold ([] (float v) noexcept { return std::sin (v); });
    else
        fold ([] (float v) noexcept { return triangle (v); });
    oversampling.down (buffer);

    for (int i = 0; i < numSamples; ++i)
    {
        const float o = output.getNextValue();
        for (int c = 0; c < channels; ++c)
        {
            float* data = buffer.getWritePointer (c);
            const float x = data[i];
            // A one-pole high-pass at 10 Hz: a constant input cancels in the difference, and what
            // is left decays by dcCoefficient each sample. It runs after oversampling.down because
            // the coefficient was worked out for the host rate. The output gain comes after the
            // stored value, so a moving level does not disturb the filter.
            const float y = x - previousInput[c] + dcCoefficient * previousOutput[c];
            previousInput[c] = x;
            previousOutput[c] = y;
            data[i] = y * o;
        }
    }
}

//==============================================================================
void LimiterCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    const int rounded = static_cast<int> (std::round (sampleRate * 0.0015));
    // Look-ahead of 1.5 ms, 72 samples at 48 kHz and never fewer than 2. The minimum search, the
    // gain ring and the delay lines all take this length and must change together.
    window = rounded < 3 ? 2 : rounded;
    lowestRequest.setWindow (window);
    smoothedGains.assign (static_cast<size_t> (window), 1.0f);
    for (auto& ring : delayed)
        ring.setLength (window);
    inputGain.setRampLength (rampLengthFor (sampleRate));
    inputGain.setCurrentAndTarget (dsp::dbToGain (settings.input));
    reset();
}

void LimiterCore::reset() noexcept
{
    lowestRequest.clear();
    std::fill (smoothedGains.begin(), smoothedGains.end(), 1.0f);
    for (auto& ring : delayed)
        ring.clear();
    // The sum of the gains just filled in, window times 1. process only adds differences to it, so
    // sum and ring must be reset together or the mean would stay off.
    runningSum = window;
    smoothedGain = 1.0f;
    writePosition = 0;
}

void LimiterCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (channels == 0 || numSamples == 0 || window == 0)
        return;

    inputGain.setTarget (dsp::dbToGain (settings.input));
    const float ceiling = dsp::dbToGain (settings.ceiling);
    const float release = dsp::onePole::pole (0.001f * settings.release, static_cast<float> (sampleRate));

    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    const auto w = static_cast<size_t> (window);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto p = static_cast<size_t> (writePosition);
        const float g = inputGain.getNextValue();
        const float a = left[i] * g;
        const float b = right != nullptr ? right[i] * g : a;

        // One gain serves both channels, so a peak on one side does not shift the stereo image. At
        // ceiling 0.5 a peak of 1 requests 0.5; starting from rest, the mean of 72 gains gets
        // there in 72 equal steps while the request holds, passing 0.75 halfway.
        const float peak = std::max (std::abs (a), std::abs (b));
        // Requests are at most 1, as the window's unfilled places were.
        const float lowest = lowestRequest.push (peak > ceiling ? ceiling / peak : 1.0f);

        // A deeper request is followed at once, recovery with the release.
        if (lowest < smoothedGain)
            smoothedGain = lowest;
        else
            smoothedGain += (lowest - smoothedGain) * (1.0f - release);

        // A recovery step covers only part of the gap, so smoothedGain does not pass the lowest
        // request, which the mean relies on. The newest gain replaces the oldest in the ring, at a
        // cost that does not grow with the window. Rounding can still build up in the sum, hence
        // the limit of 1 on the mean below.
        runningSum += static_cast<double> (smoothedGain) - smoothedGains[p];
        smoothedGains[p] = smoothedGain;

        // Both reads come before the writes; the other order would shift the audio by one sample
        // against the gains.
        const float outA = delayed[0].behind (window - 1);
        const float outB = delayed[1].behind (window - 1);
        delayed[0].write (a);
        delayed[1].write (b);

        // The mean of the last W smoothed gains, each at most the request of the sample leaving now.
        const float applied = static_cast<float> (std::min (runningSum / window, 1.0));
        left[i] = outA * applied;
        if (right != nullptr)
            right[i] = outB * applied;
        writePosition = p + 1 == w ? 0 : static_cast<int> (p + 1);
    }
}

//==============================================================================
float ClipperCore::clip (float v, float c, float s) noexcept
{
    // Up to the knee the signal is untouched; above it tanh bends toward c, with slope 1 at the
    // join. With c = 0.8 and s = 0.25 the knee is 0.6 and the width 0.2, so 0.8 becomes 0.6 + 0.2
    // tanh (1) = 0.752.
    const float knee = (1.0f - s) * c;
    const float width = c - knee;
    const float magnitude = std::abs (v);
    if (magnitude <= knee)
        return v;
    // At softness 0 the width is 0, and the test avoids dividing by it and clips flat at c.
    const float bent = width > 0.000001f ? knee + width * std::tanh ((magnitude - knee) / width) : c;
    return std::copysign (bent, v);
}

void ClipperCore::prepare (double sampleRate, int maximumBlockSize, const Settings& settings)
{
    oversampling.prepare (maximumBlockSize);
    for (auto* ramp : { &input, &ceiling, &softness })
        ramp->setRampLength (rampLengthFor (sampleRate));
    input.setCurrentAndTarget (dsp::dbToGain (settings.input));
    ceiling.setCurrentAndTarget (dsp::dbToGain (settings.ceiling));
    softness.setCurrentAndTarget (settings.softness);
}

void ClipperCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() == 0 || numSamples == 0)
        return;

    input.setTarget (dsp::dbToGain (settings.input));
    ceiling.setTarget (dsp::dbToGain (settings.ceiling));
    softness.setTarget (settings.softness);

    auto up = oversampling.up (buffer);
    const size_t m = up.getNumSamples();
    // Taken ahead of the channel loop, since each advance moves its ramp on; inside the loop the
    // second channel would start where the first ended.
    const auto inputRamp = BlockRamp::advance (input, numSamples, m);
    const auto ceilingRamp = BlockRamp::advance (ceiling, numSamples, m);
    const auto softnessRamp = BlockRamp::advance (softness, numSamples, m);
    for (size_t c = 0; c < up.getNumChannels(); ++c)
    {
        float* data = up.getChannelPointer (c);
        for (size_t j = 0; j < m; ++j)
            data[j] = clip (inputRamp.at (j) * data[j], ceilingRamp.at (j), softnessRamp.at (j));
    }
    oversampling.down (buffer);
}

WavefolderEffect::WavefolderEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const EffectParameters<WavefolderEffect::Settings>& WavefolderEffect::parameters()
{
    // The order of the shape names matters: process takes an index above 0.5 as the sine.
    static const auto declared = EffectParameters<Settings> ("Folder")
        .number ("fold", &Settings::fold, "Fold", linearRange (0.0f, 1.0f, 0.001f), 0.3f)
        .number ("bias", &Settings::bias, "Bias", linearRange (-1.0f, 1.0f, 0.001f), 0.0f)
        .choice ("shape", &Settings::shape, "Shape", { "Triangle", "Sine" }, 1)
        .number ("output", &Settings::output, "Output", linearRange (-24.0f, 6.0f, 0.01f), 0.0f)
        .enabledSwitch();
    return declared;
}

LimiterEffect::LimiterEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const EffectParameters<LimiterEffect::Settings>& LimiterEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Limiter")
        .number ("input", &Settings::input, "Input", linearRange (0.0f, 24.0f, 0.01f), 0.0f)
        .number ("ceiling", &Settings::ceiling, "Ceiling", linearRange (-24.0f, 0.0f, 0.01f), -0.3f)
        .number ("release", &Settings::release, "Release", linearRange (1.0f, 1000.0f, 0.01f, 0.4f), 60.0f)
        .enabledSwitch();
    return declared;
}

ClipperEffect::ClipperEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const EffectParameters<ClipperEffect::Settings>& ClipperEffect::parameters()
{
    // clip relies on softness staying within 0 to 1; above 1 its knee would turn negative.
    static const auto declared = EffectParameters<Settings> ("Clipper")
        .number ("input", &Settings::input, "Input", linearRange (0.0f, 24.0f, 0.01f), 0.0f)
        .number ("ceiling", &Settings::ceiling, "Ceiling", linearRange (-24.0f, 0.0f, 0.01f), -0.3f)
        .number ("softness", &Settings::softness, "Softness", linearRange (0.0f, 1.0f, 0.001f), 0.3f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
