/*
 * Replaces the first one or two channels with reverberation only; no dry signal is mixed back in.
 * Each block, process() refreshes the filters and line lengths from the settings, then for each
 * sample runs the pre-delay, the eight-line feedback loop and the two output filters. The feedback
 * gain comes either from the decay setting, equal for all the lines, or from the RT60 time, worked
 * out per line. prepare() must run before process(), which otherwise leaves the buffer untouched.
 * Length and filter changes glide while audio runs but are set at once in prepare().
 */
#include "effects/Reverb.h"

#include "dsp/OnePole.h"
#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"
#include "dsp/Hadamard.h"
#include "effects/LoopTail.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
const EffectParameters<Reverb::Settings>& Reverb::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Reverb")
        .number ("size", &Settings::size, "Size", unitRange(), 0.55f)
        .number ("decay", &Settings::decay, "Decay", unitRange(), 0.55f)
        .number ("damping", &Settings::damping, "Damping", { 500.0f, 18000.0f, 0.01f, 0.3f }, 6500.0f)
        .number ("preDelay", &Settings::preDelay, "Pre-Delay", { 0.0f, 200.0f, 0.01f, 1.0f }, 12.0f)
        // 0 s switches the RT60 mode off.
        .number ("rt60", &Settings::rt60, "RT60", { 0.0f, 30.0f, 0.001f, 0.4f }, 0.0f)
        .number ("tone", &Settings::tone, "Tone", { 100.0f, 20000.0f, 0.1f, 0.3f }, 20000.0f)
        .number ("hpf", &Settings::hpf, "HPF", { 20.0f, 10000.0f, 0.1f, 0.3f }, 20.0f)
        .number ("level", &Settings::level, "Level", { -30.0f, 12.0f, 0.01f, 1.0f }, 0.0f)
        .enabledSwitch();
    return declared;
}
namespace
{
    // 1 / sqrt (8): makes the Hadamard mix orthonormal.
    constexpr float hadamardScale = 0.35355338f;

    // A cookbook section with Q = 1 / sqrt 2 at a frequency (1 Hz for anything below 1).
    dsp::BiquadCoefficients<float> butterworth (float frequency, double sampleRate, bool highPass) noexcept
    {
        // The upper limit keeps the design below half the sample rate: at 44100 Hz a request for
        // 19999 Hz becomes 19845 Hz.
        const double f = frequency < 1.0f ? 1.0 : std::min (static_cast<double> (frequency), 0.45 * sampleRate);
        return highPass ? dsp::biquad::highPass<float> (f, sampleRate, 1.41421356)
                        : dsp::biquad::lowPass<float> (f, sampleRate, 1.41421356);
    }
} // namespace

void ReverbCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    // Covers the longest line at full size, 0.0971 s * 2 = 0.1942 s; the 0.25 s below likewise
    // covers the 200 ms maximum of the pre-delay. A larger base length or size scale needs more
    // room here, or updateLengths() will cut the line short.
    lineCapacity = static_cast<int> (std::ceil (0.2 * sampleRate));
    preDelayCapacity = static_cast<int> (std::ceil (0.25 * sampleRate));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        lines[i].setLength (lineCapacity);
        baseSamples[i] = static_cast<float> (static_cast<double> (baseLengths[i]) * sampleRate);
    }
    for (auto& line : preDelays)
        line.setLength (preDelayCapacity);

    decay.setRampLength (static_cast<int> (std::floor (0.05 * sampleRate)));
    decay.setCurrentAndTarget (settings.decay);
    lengths.setTime (0.02, sampleRate);
    preDelayLength.setTime (0.02, sampleRate);
    // Needs baseSamples and both capacities, so it comes after the loops above.
    updateLengths (settings, false);
    toneLowPass.setTime (0.005, sampleRate);
    highPass.setTime (0.005, sampleRate);
    // No setting can equal -1, so the updateFilters() call below designs all the filters afresh
    // for the new sample rate.
    dampingFor = toneFor = highPassFor = -1.0f;
    updateFilters (settings, false);
    prepared = true;
    reset();
}

void ReverbCore::reset() noexcept
{
    for (auto& line : lines)
        line.clear();
    for (auto& line : preDelays)
        line.clear();
    damped = {};
    toneLowPass.clear();
    highPass.clear();
    // Ends a glide under way by jumping to its target, so the emptied lines start at their final
    // lengths.
    lengths.setCurrentAndTarget (lengths.targets());
    preDelayLength.setCurrentAndTarget (preDelayLength.targets());
}

namespace
{
    // A read `length` samples back: straight from the ring when the length is whole and still,
    // between the two samples around it while it glides.
    float readBack (const dsp::DelayRing& ring, float length, bool gliding) noexcept
    {
        if (! gliding)
            return ring.behind (static_cast<int> (length));
        const auto whole = static_cast<int> (length);
        return ring.linearTowardsOlder (whole, length - static_cast<float> (whole));
    }
} // namespace

void ReverbCore::updateFilters (const Settings& settings, bool glide) noexcept
{
    // Compares with the value last used, not with the previous block's, so slow drift still
    // counts: in steps of 0.2 Hz, the third step reaches 0.6 and recomputes the pole.
    if (std::abs (settings.damping - dampingFor) > 0.5f)
    {
        dampingCoefficient = static_cast<float> (dsp::onePole::poleAt (static_cast<double> (settings.damping), sampleRate));
        dampingFor = settings.damping;
    }
    // No low-pass from 19999 Hz up, no high-pass up to 20.5 Hz; switched off, each keeps the design
    // at its edge.
    if (settings.tone != toneFor)
    {
        toneLowPass.setDesign (butterworth (std::min (settings.tone, 19999.0f), sampleRate, false), glide);
        toneLowPass.setOn (settings.tone < 19999.0f, glide);
        toneFor = settings.tone;
    }
    if (settings.hpf != highPassFor)
    {
        highPass.setDesign (butterworth (std::max (settings.hpf, 20.5f), sampleRate, true), glide);
        highPass.setOn (settings.hpf > 20.5f, glide);
        highPassFor = settings.hpf;
    }
}

void ReverbCore::updateLengths (const Settings& settings, bool glide) noexcept
{
    // Maps size 0 to 1 onto 0.5 to 2. At size 0.55 the scale is 1.325, so at 48000 Hz the first
    // line has 1137.6 * 1.325 = 1507.3 samples: held keeps the fraction and the glide targets
    // 1507.
    const float scale = 1.5f * settings.size + 0.5f;
    decltype (lengths)::Values whole {};
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const float n = baseSamples[i] * scale;
        // Written so that NaN also ends at 1 sample. The top limit keeps the read inside the ring.
        held[i] = n >= 1.0f ? std::min (n, static_cast<float> (lineCapacity - 1)) : 1.0f;
        whole[i] = std::floor (held[i]);
    }
    const float p = static_cast<float> (sampleRate * 0.001 * settings.preDelay);
    // Unlike the lines, the pre-delay may be 0, because process() puts the new sample in the ring
    // before reading. 12 ms at 48000 Hz gives 576 samples.
    const float preDelay = std::floor (p > 0.0f ? std::min (p, static_cast<float> (preDelayCapacity - 1)) : 0.0f);
    if (glide)
    {
        lengths.setTarget (whole);
        preDelayLength.setTarget ({ preDelay });
    }
    else
    {
        lengths.setCurrentAndTarget (whole);
        preDelayLength.setCurrentAndTarget ({ preDelay });
    }
}

void ReverbCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (! prepared || channels == 0 || numSamples == 0)
        return;

    updateFilters (settings, true);
    updateLengths (settings, true);
    const bool rt60Mode = settings.rt60 > 0.0f;
    std::array<float, numLines> lineGain {};
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Each line then loses 60 dB in rt60 seconds whatever its length (the one it glides to).
        lineGain[i] = rt60Mode ? static_cast<float> (dsp::decayLoopGain (held[i], sampleRate * settings.rt60)) : 1.0f;
    }
    const float gain = dsp::dbToGain (settings.level);
    decay.setTarget (settings.decay);

    const float d = dampingCoefficient;
    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int n = 0; n < numSamples; ++n)
    {
        // Decay 0 to 1 gives a gain of 0.45 to 0.97, below 1 so that the loop dies away. In RT60
        // mode this part is 1, as lineGain already holds the loss, and the decay ramp does not
        // advance.
        const float loop = (rt60Mode ? 1.0f : 0.45f + 0.52f * decay.getNextValue()) * hadamardScale;
        const float xL = left[n];
        const float xR = right != nullptr ? right[n] : xL;
        // Written first, so that no pre-delay (or a glide from none) reads this sample.
        preDelays[0].put (xL);
        preDelays[1].put (xR);
        // Taken before next(), so the sample whose step ends a glide is still read by
        // interpolation.
        const bool preDelayGlides = preDelayLength.isGliding();
        preDelayLength.next();
        const float p = preDelayLength.values()[0];
        // With one channel both rings hold the same signal, so the average leaves its level
        // unchanged.
        const float u = 0.5f * (readBack (preDelays[0], p, preDelayGlides) + readBack (preDelays[1], p, preDelayGlides));
        preDelays[0].advance();
        preDelays[1].advance();

        const bool linesGlide = lengths.isGliding();
        lengths.next();
        std::array<float, numLines> r, v;
        // All eight lines are read before any is written, since the mix needs every line's output
        // to form each line's input.
        for (size_t i = 0; i < lines.size(); ++i)
            r[i] = readBack (lines[i], lengths.values()[i], linesGlide);
        for (size_t i = 0; i < lines.size(); ++i)
        {
            // A one-pole low-pass inside the loop, so high frequencies lose more on each trip and
            // fade sooner than low ones. Its gain at 0 Hz is 1, which leaves the decay there to
            // lineGain and loop.
            damped[i] = d * damped[i] + (1.0f - d) * r[i];
            v[i] = lineGain[i] * damped[i];
        }
        dsp::hadamardInPlace (v);
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i].write (v[i] * loop + u);

        // Uses the lines as read, so damping and loop gain reach the output only from the second
        // trip on.
        float outL = 0.5f * (r[0] + r[2] + r[4] + r[6]);
        float outR = 0.5f * (r[1] + r[3] + r[5] + r[7]);
        toneLowPass.process (outL, outR);
        highPass.process (outL, outR);
        left[n] = gain * outL;
        if (right != nullptr)
            right[n] = gain * outR;
    }
}

double ReverbCore::tailSeconds (const Settings& settings) const noexcept
{
    const double preDelay = settings.preDelay / 1000.0;
    if (settings.rt60 > 0.0f)
        return preDelay + settings.rt60;
    // Repeats the size scale of updateLengths() and the decay gain of process(), and must change
    // with them. The last base length is the longest, so its loop takes the most time per trip: at
    // the defaults 1.325 * 0.0971 = 0.129 s with a gain of 0.736.
    const double longest = (1.5 * settings.size + 0.5) * static_cast<double> (baseLengths.back());
    return preDelay + loopTailSeconds (longest, 0.52 * settings.decay + 0.45);
}

Reverb::Reverb (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}
} // namespace tolvar
