#pragma once

#include "effects/BoundValue.h"
#include "ModulationEngine.h"
#include "ParameterIds.h"
#include "effects/Effect.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <type_traits>
#include <utility>
#include <vector>

namespace tolvar
{
// The four readouts of the slot the prefix names, or null for a prefix that names no slot.
inline SlotReadouts* readoutsFor (ModulationEngine& modulation, const juce::String& prefix)
{
    const int slot = pid::slotOfParameter (prefix);
    return slot >= 0 && slot < ModulationEngine::numSlots ? &modulation.readouts (slot) : nullptr;
}

// A slot effect around a processing core that takes its settings as plain values: the bound values
// are read once per block and handed to the core.
template <typename Core>
class CoreEffect : public Effect
{
public:
    using Settings = typename Core::Settings;

    void prepare (double sampleRate, int maximumBlockSize) override
    {
        blockLimit = std::max (1, maximumBlockSize);
        if constexpr (std::is_invocable_v<decltype (&Core::prepare), Core&, double, int, const Settings&>)
            core.prepare (sampleRate, blockLimit, readSettings());
        else
            core.prepare (sampleRate, blockLimit);
    }

    void process (juce::AudioBuffer<float>& buffer) override
    {
        const juce::ScopedNoDenormals noDenormals;
        const auto settings = readSettings();
        const int numSamples = buffer.getNumSamples();
        if (numSamples <= blockLimit)
        {
            core.process (buffer, settings);
            return;
        }

        // Longer than prepared: in prepared-size pieces, so working memory sized in prepare suffices.
        for (int start = 0; start < numSamples; start += blockLimit)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                            std::min (blockLimit, numSamples - start));
            core.process (piece, settings);
        }
    }

    void reset() override
    {
        if constexpr (std::is_invocable_v<decltype (&Core::reset), Core&, const Settings&>)
            core.reset (readSettings());
        else
            core.reset();
    }

protected:
    CoreEffect (ModulationEngine& modulation, const juce::String& prefix, const EffectParameters<Settings>& declared)
        : bound (modulation, prefix, declared)
    {
    }

    CoreEffect (const typename BoundSettings<Settings>::Lookup& lookup, const EffectParameters<Settings>& declared,
                std::initializer_list<size_t> order)
        : bound (lookup, declared, order)
    {
    }

    // The values a block runs with; an effect that also follows the host tempo adds it here.
    virtual Settings readSettings() const { return bound.read(); }

    BoundSettings<Settings> bound;
    Core core;
    int blockLimit = 1;
};

// A core effect whose settings also carry the host's transport (a `transport` member), read once
// per block.
template <typename Core>
class TransportCoreEffect : public CoreEffect<Core>
{
public:
    using Settings = typename Core::Settings;

protected:
    TransportCoreEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider,
                         const EffectParameters<Settings>& declared)
        : CoreEffect<Core> (modulation, prefix, declared), tempo (tempoProvider)
    {
    }

    Settings readSettings() const override
    {
        auto settings = this->bound.read();
        settings.transport = TransportSnapshot::of (tempo);
        return settings;
    }

private:
    const TempoProvider& tempo;
};
} // namespace tolvar
