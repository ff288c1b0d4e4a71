#pragma once

#include "EffectFactory.h"
#include "EffectParameterHost.h"
#include "ModulationEngine.h"
#include "support/TestSignals.h"

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace tolvar::test
{
// A modulation engine over one effect type's parameters in one slot, for running the real effect
// from the factory. Values go straight into the records' final values, where effects read them.
class MotionRig
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    MotionRig (pid::EffectType effectType, const std::function<void (Layout&, const juce::String&)>& addParameters,
               int slotIndex = 0)
        : type (effectType),
          slot (slotIndex),
          prefix (pid::effectPrefix (slotIndex, effectType)),
          hostTree (hostProcessor, nullptr, "Host", Layout {}),
          effectTree (effectProcessor, nullptr, "Effects", makeLayout (addParameters, prefix)),
          modulation (std::make_unique<ModulationEngine> (hostTree, effectTree, tempo))
    {
    }

    ~MotionRig() { modulation.reset(); }

    std::unique_ptr<Effect> create (double sampleRate = 48000.0, int blockSize = 512)
    {
        auto effect = createEffect (slot, type, *modulation, tempo, nullptr, false);
        if (effect != nullptr)
            effect->prepare (sampleRate, blockSize);
        return effect;
    }

    // False when the effect has no such parameter.
    bool set (const juce::String& name, float value)
    {
        auto* record = modulation->findRecord (prefix + name);
        if (record != nullptr)
            record->value.store (value);
        return record != nullptr;
    }

    // Every parameter of the effect at a random value of its range.
    void randomise (std::mt19937& random)
    {
        for (auto* parameter : effectProcessor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const float normalised = std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
            if (auto* record = modulation->findRecord (ranged->getParameterID()))
                record->value.store (ranged->convertFrom0to1 (normalised));
        }
    }

    float readout (int index) const { return modulation->readouts[static_cast<size_t> (slot)][static_cast<size_t> (index)]; }
    float& readoutRef (int index) { return modulation->readouts[static_cast<size_t> (slot)][static_cast<size_t> (index)]; }

    TempoProvider tempo;
    const pid::EffectType type;
    const int slot;
    const juce::String prefix;

private:
    static Layout makeLayout (const std::function<void (Layout&, const juce::String&)>& addParameters,
                              const juce::String& prefix)
    {
        Layout layout;
        addParameters (layout, prefix);
        return layout;
    }

    EffectParameterHost hostProcessor, effectProcessor;
    juce::AudioProcessorValueTreeState hostTree, effectTree;
    std::unique_ptr<ModulationEngine> modulation;
};

// A sine of the given frequency on every channel.
inline juce::AudioBuffer<float> sine (int channels, int numSamples, double hz, double sampleRate, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, level * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate)));
    return buffer;
}

// Runs a buffer through an effect in blocks of the given size.
inline void processInBlocks (Effect& effect, juce::AudioBuffer<float>& buffer, int blockSize)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        effect.process (view);
    }
}

// Magnitude of one frequency in a channel (a single-bin DFT over the given range, Hann-windowed).
inline double magnitudeAt (const juce::AudioBuffer<float>& buffer, int channel, double hz, double sampleRate,
                           int start, int numSamples)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (numSamples - 1));
        const double x = w * buffer.getSample (channel, start + i);
        const double angle = juce::MathConstants<double>::twoPi * hz * i / sampleRate;
        re += x * std::cos (angle);
        im -= x * std::sin (angle);
        windowSum += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}
} // namespace tolvar::test
