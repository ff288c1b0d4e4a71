#pragma once

#include "ModulationEngine.h"
#include "effects/EffectParameters.h"

#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tolvar
{
// An effect's parameter values, bound at construction to the modulation engine's records of
// prefix + name and read into a settings record once per block. A name no record carries keeps the
// field's default.
template <typename Settings>
class BoundSettings
{
public:
    // Binds every declared entry that feeds a field. The declarations built the layout the engine
    // holds, so a record missing here means the effect runs against a different layout.
    BoundSettings (ModulationEngine& modulation, const juce::String& prefix, const EffectParameters<Settings>& declared)
    {
        const auto& entries = declared.declarations();
        for (size_t i = 0; i < entries.size(); ++i)
            if (const auto& target = declared.fields()[i])
            {
                auto* value = modulation.bindValue (prefix + entries[i].suffix);
                jassert (value != nullptr);
                values.push_back ({ value, target });
            }
    }

    // The name lookup form, for an instance built over values of the caller's own (an editor
    // preview): the lookup is asked for each declared name that feeds a field, in `order`
    // (declaration indices) where given, else in declaration order. An empty lookup, or a null
    // answer, leaves the field at its default.
    using Lookup = std::function<const std::atomic<float>* (const juce::String& name)>;

    BoundSettings (const Lookup& lookup, const EffectParameters<Settings>& declared, std::initializer_list<size_t> order = {})
    {
        if (! lookup)
            return;
        const auto& entries = declared.declarations();
        const auto bind = [&] (size_t i) {
            if (auto field = declared.fields()[i])
                values.push_back ({ lookup (entries[i].suffix), field });
        };
        if (order.size() == 0)
            for (size_t i = 0; i < entries.size(); ++i)
                bind (i);
        for (const auto i : order)
            if (i < entries.size())
                bind (i);
    }

    Settings read() const noexcept
    {
        Settings settings;
        for (const auto& [value, target] : values)
            if (value != nullptr)
                target.in (settings) = value->load (std::memory_order_relaxed);
        return settings;
    }

private:
    std::vector<std::pair<const std::atomic<float>*, typename EffectParameters<Settings>::Target>> values;
};

// A bound parameter value, or the fallback when no record carries the parameter.
inline float readOr (const std::atomic<float>* value, float fallback) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

// A record's left/right pair, which stereo modulation sets apart: channel 0 reads the left value,
// channel 1 the right one. Without a record both read the fallback.
class StereoValue
{
public:
    StereoValue (ModulationEngine& modulation, const juce::String& identifier, float fallbackValue)
        : record (modulation.bindStereoPair (identifier)), fallback (fallbackValue)
    {
    }

    float channel (int c) const noexcept
    {
        if (record == nullptr)
            return fallback;
        return (c == 0 ? record->left : record->right).load (std::memory_order_relaxed);
    }

private:
    const ModulationEngine::Slot* record;
    float fallback;
};
// A numbered family of points ("c0", "c1" ...) bound by index, read into an array once per block.
template <size_t count>
class BoundPoints
{
public:
    BoundPoints (ModulationEngine& modulation, const juce::String& prefix)
    {
        for (size_t i = 0; i < count; ++i)
            points[i] = modulation.bindValue (prefix + "c" + juce::String (static_cast<int> (i)));
    }

    void readInto (std::array<float, count>& values, float fallback) const noexcept
    {
        for (size_t i = 0; i < count; ++i)
            values[i] = readOr (points[i], fallback);
    }

private:
    std::array<const std::atomic<float>*, count> points {};
};
// The host's tempo and position as a block reads them once.
struct TransportSnapshot
{
    double bpm = 120.0, ppq = 0.0;
    bool playing = false, positionValid = false;

    // True when the song position can place a pattern.
    bool hasPosition() const noexcept { return playing && positionValid; }

    static TransportSnapshot of (const TempoProvider& tempo) noexcept
    {
        return { tempo.bpm.load (std::memory_order_relaxed), tempo.ppq.load (std::memory_order_relaxed),
                 tempo.playing.load (std::memory_order_relaxed), tempo.positionValid.load (std::memory_order_relaxed) };
    }
};
} // namespace tolvar
