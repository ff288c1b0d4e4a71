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
        const double f = frequency < 1.0f ? 1.0 : std::min (static_cast<double> (frequency), 0.45 * sampleRate);
        return highPass ? dsp::biquad::highPass<float> (f, sampleRate, 1.41421356)
                        : dsp::biquad::lowPass<float> (f, sampleRate, 1.41421356);
    }
} // namespace

void ReverbCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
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
    dampingFor = toneFor = highPassFor = -1.0f;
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
}

void ReverbCore::updateFilters (const Settings& settings) noexcept
{
    if (std::abs (settings.damping - dampingFor) > 0.5f)
    {
        dampingCoefficient = static_cast<float> (dsp::onePole::poleAt (static_cast<double> (settings.damping), sampleRate));
        dampingFor = settings.damping;
    }
    if (settings.tone != toneFor)
    {
        toneLowPass.c = butterworth (settings.tone, sampleRate, false);
        toneFor = settings.tone;
    }
    if (settings.hpf != highPassFor)
    {
        highPass.c = butterworth (settings.hpf, sampleRate, true);
        highPassFor = settings.hpf;
    }
}

void ReverbCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (! prepared || channels == 0 || numSamples == 0)
        return;

    updateFilters (settings);
    const float scale = 1.5f * settings.size + 0.5f;
    const bool rt60Mode = settings.rt60 > 0.0f;
    std::array<int, numLines> length {};
    std::array<float, numLines> lineGain {};
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const float n = baseSamples[i] * scale;
        const float held = n >= 1.0f ? std::min (n, static_cast<float> (lineCapacity)) : 1.0f;
        length[i] = static_cast<int> (held);
        // Each line then loses 60 dB in rt60 seconds whatever its length.
        lineGain[i] = rt60Mode ? static_cast<float> (dsp::decayLoopGain (held, sampleRate * settings.rt60)) : 1.0f;
    }
    const float gain = dsp::dbToGain (settings.level);
    const float p = static_cast<float> (sampleRate * 0.001 * settings.preDelay);
    const int preDelay = p > 0.0f ? static_cast<int> (std::min (p, static_cast<float> (preDelayCapacity - 1))) : 0;
    const bool toneOn = settings.tone < 19999.0f, highPassOn = settings.hpf > 20.5f;
    decay.setTarget (settings.decay);

    const float d = dampingCoefficient;
    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int n = 0; n < numSamples; ++n)
    {
        const float loop = (rt60Mode ? 1.0f : 0.45f + 0.52f * decay.getNextValue()) * hadamardScale;
        const float xL = left[n];
        const float xR = right != nullptr ? right[n] : xL;
        float heardL = xL, heardR = xR;
        if (preDelay > 0)
        {
            heardL = preDelays[0].behind (preDelay);
            heardR = preDelays[1].behind (preDelay);
        }
        preDelays[0].write (xL);
        preDelays[1].write (xR);
        const float u = 0.5f * (heardL + heardR);

        std::array<float, numLines> r, v;
        for (size_t i = 0; i < lines.size(); ++i)
            r[i] = lines[i].behind (length[i]);
        for (size_t i = 0; i < lines.size(); ++i)
        {
            damped[i] = d * damped[i] + (1.0f - d) * r[i];
            v[i] = lineGain[i] * damped[i];
        }
        dsp::hadamardInPlace (v);
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i].write (v[i] * loop + u);

        float outL = 0.5f * (r[0] + r[2] + r[4] + r[6]);
        float outR = 0.5f * (r[1] + r[3] + r[5] + r[7]);
        if (toneOn)
        {
            outL = toneLowPass.process (0, outL);
            outR = toneLowPass.process (1, outR);
        }
        if (highPassOn)
        {
            outL = highPass.process (0, outL);
            outR = highPass.process (1, outR);
        }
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
    const double longest = (1.5 * settings.size + 0.5) * static_cast<double> (baseLengths.back());
    return preDelay + loopTailSeconds (longest, 0.52 * settings.decay + 0.45);
}

Reverb::Reverb (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}
} // namespace tolvar
