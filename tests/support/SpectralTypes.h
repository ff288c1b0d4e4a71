#pragma once

#include "effects/SpectralEffect.h"
#include "effects/SpectralFilters.h"
#include "effects/SpectralRemap.h"
#include "effects/SpectralTime.h"
#include "support/EffectSweep.h"
#include "support/RegisteredTypes.h"

#include <juce_dsp/juce_dsp.h>

#include <map>
#include <memory>
#include <vector>

namespace tolvar::test
{
using SpectralAdder = void (*) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);

// A spectral type; for a type that has them, the settings at which it must give back its input N
// samples late; and settings at which it does its full work (the defaults where they do).
struct SpectralType
{
    pid::EffectType type;
    SpectralAdder adder;
    bool hasNeutral;
    std::map<juce::String, float> neutral;
    std::map<juce::String, float> working {};
};

inline const std::vector<SpectralType>& spectralTypes()
{
    static const std::vector<SpectralType> types {
        { pid::Bandpass, test::parameterAdderOf (pid::Bandpass), false, {} },
        { pid::SpComp, test::parameterAdderOf (pid::SpComp), true, { { "ratio", 1.0f }, { "makeup", 0.0f } } },
        { pid::Corrupt, test::parameterAdderOf (pid::Corrupt), true, { { "amount", 0.0f } } },
        { pid::Lofi, test::parameterAdderOf (pid::Lofi), true, { { "factor", 0.0f } } },
        { pid::Spread, test::parameterAdderOf (pid::Spread), true, { { "amount", 0.0f } } },
        { pid::SpShift, test::parameterAdderOf (pid::SpShift), true, { { "scale", 1.0f }, { "translate", 0.0f } }, { { "scale", 1.5f } } },
        { pid::Mirror, test::parameterAdderOf (pid::Mirror), false, {} },
        { pid::Rotate, test::parameterAdderOf (pid::Rotate), true, { { "rotate", 0.0f } }, { { "rotate", 1000.0f } } },
        { pid::Twist, test::parameterAdderOf (pid::Twist), true, { { "amount", 0.0f } }, { { "amount", 0.5f } } },
        { pid::Scatter, test::parameterAdderOf (pid::Scatter), true, { { "time", 0.0f } } },
        { pid::Cascade, test::parameterAdderOf (pid::Cascade), true, { { "time", 0.0f } } },
        { pid::Smear, test::parameterAdderOf (pid::Smear), false, {} },
        { pid::SpReverb, test::parameterAdderOf (pid::SpReverb), false, {} },
        { pid::Stretch, test::parameterAdderOf (pid::Stretch), true, { { "stretch", 1.0f }, { "random", 0.0f } } },
    };
    return types;
}

// A factory-made spectral effect of one type in slot 0, with some parameters set.
struct SpectralRig
{
    explicit SpectralRig (pid::EffectType type, SpectralAdder adder) : rig (type, adder) {}

    std::unique_ptr<SpectralEffect> make (const std::map<juce::String, float>& values, bool lowLatency = false)
    {
        auto made = rig.make (values);
        auto* spectral = dynamic_cast<SpectralEffect*> (made.get());
        if (spectral == nullptr)
            return nullptr;
        made.release();
        spectral->setLowLatency (lowLatency);
        return std::unique_ptr<SpectralEffect> (spectral);
    }

    TypeRig rig;
};

// Runs the effect over the buffer in blocks as the slot gate would.
inline void runSpectral (Effect& effect, juce::AudioBuffer<float>& buffer, int blockSize = 128)
{
    processInBlocks (buffer, blockSize, [&] (auto& view) { effect.process (view); });
}

// The largest difference between channel 0 of the output and the input N samples earlier, over
// noise at half scale, after the latency; about 1e-6 for an effect that passes its input.
inline float worstDifferenceFromDelayedInput (SpectralEffect& effect, double sampleRate, unsigned seed)
{
    effect.prepare (sampleRate, 128);
    const int n = effect.latencySamples();
    auto buffer = noise (2, 6 * n, seed);
    buffer.applyGain (0.5f);
    const auto input = buffer;
    runSpectral (effect, buffer);
    float worst = 0.0f;
    for (int i = n; i < buffer.getNumSamples(); ++i)
        worst = std::max (worst, std::abs (buffer.getSample (0, i) - input.getSample (0, i - n)));
    return worst;
}

// A steady sine on both channels.
inline juce::AudioBuffer<float> sineBuffer (double frequency, double sampleRate, int numSamples, float amplitude)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    fillSine (buffer, frequency, sampleRate, amplitude);
    return buffer;
}

// The frequency of the strongest line of a channel segment: the peak of its Hann-windowed spectrum,
// zero-padded to 65536 points and refined by a parabola through the log magnitudes.
inline double peakFrequency (const juce::AudioBuffer<float>& buffer, int channel, int start, int length, double sampleRate)
{
    constexpr int order = 16, size = 1 << order;
    std::vector<float> data (2 * size, 0.0f);
    const float* x = buffer.getReadPointer (channel) + start;
    for (int i = 0; i < std::min (length, size); ++i)
        data[static_cast<size_t> (i)] = x[i] * (0.5f - 0.5f * std::cos (6.2831853f * static_cast<float> (i) / static_cast<float> (length)));
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data(), true);
    int peak = 1;
    for (int k = 1; k < size / 2; ++k)
        if (data[static_cast<size_t> (k)] > data[static_cast<size_t> (peak)])
            peak = k;
    const double a = std::log (std::max (1.0e-30f, data[static_cast<size_t> (peak - 1)]));
    const double b = std::log (std::max (1.0e-30f, data[static_cast<size_t> (peak)]));
    const double c = std::log (std::max (1.0e-30f, data[static_cast<size_t> (peak + 1)]));
    const double offset = (a - 2.0 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
    return (peak + offset) * sampleRate / size;
}
} // namespace tolvar::test
