#pragma once

#include "BoundValue.h"
#include "ModulationEngine.h"
#include "ParameterIds.h"
#include "effects/Effect.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace tolvar
{
// One parameter an effect binds: its name after the prefix and the settings field it feeds.
template <typename Settings>
struct BoundField
{
    const char* name;
    float Settings::*field;
};

// An effect's parameter values, bound at construction to the modulation engine's records of
// prefix + name and read into a settings record once per block. A name no record carries keeps the
// field's default.
template <typename Settings>
class BoundSettings
{
public:
    BoundSettings (ModulationEngine& modulation, const juce::String& prefix, std::initializer_list<BoundField<Settings>> fields)
    {
        for (const auto& f : fields)
            values.push_back ({ modulation.bindValue (prefix + f.name), f.field });
    }

    Settings read() const noexcept
    {
        Settings settings;
        for (const auto& [value, field] : values)
            if (value != nullptr)
                settings.*field = value->load (std::memory_order_relaxed);
        return settings;
    }

private:
    std::vector<std::pair<const std::atomic<float>*, float Settings::*>> values;
};

// The four readouts of the slot the prefix names, or null for a prefix that names no slot.
inline SlotReadouts* readoutsFor (ModulationEngine& modulation, const juce::String& prefix)
{
    const int slot = pid::slotOfParameter (prefix);
    return slot >= 0 && slot < ModulationEngine::numSlots ? &modulation.readouts[static_cast<size_t> (slot)] : nullptr;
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
    CoreEffect (ModulationEngine& modulation, const juce::String& prefix, std::initializer_list<BoundField<Settings>> fields)
        : parameters (modulation, prefix, fields)
    {
    }

    // The values a block runs with; an effect that also follows the host tempo adds it here.
    virtual Settings readSettings() const { return parameters.read(); }

    BoundSettings<Settings> parameters;
    Core core;
    int blockLimit = 1;
};
} // namespace tolvar
