#pragma once

#include "ModulationEngine.h"
#include "effects/EffectParameters.h"

#include <atomic>
#include <initializer_list>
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

    // Binds every declared entry that feeds a field. The declarations built the layout the engine
    // holds, so a record missing here means the effect runs against a different layout.
    BoundSettings (ModulationEngine& modulation, const juce::String& prefix, const EffectParameters<Settings>& declared)
    {
        const auto& entries = declared.declarations();
        for (size_t i = 0; i < entries.size(); ++i)
            if (auto field = declared.fields()[i])
            {
                auto* value = modulation.bindValue (prefix + entries[i].suffix);
                jassert (value != nullptr);
                values.push_back ({ value, field });
            }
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
        return c == 0 ? record->left : record->right;
    }

private:
    const ModulationEngine::Slot* record;
    float fallback;
};
} // namespace tolvar
