#pragma once

#include "effects/CoreEffect.h"

#include <array>

namespace tolvar
{
// What a tempo-locked pattern effect's settings carry besides its bound values: the host's
// transport and the custom pattern's points.
template <size_t numPoints>
struct PatternSettings
{
    TransportSnapshot host;
    std::array<float, numPoints> custom {};
};

// A core effect that also reads the host's transport and a family of custom points ("c0" ...)
// once per block, and may publish to its slot's readouts.
template <typename Core>
class TempoPatternEffect : public CoreEffect<Core>
{
public:
    using Settings = typename Core::Settings;

protected:
    TempoPatternEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider,
                        const EffectParameters<Settings>& declared)
        : CoreEffect<Core> (modulation, prefix, declared),
          tempo (tempoProvider),
          customPoints (modulation, prefix),
          readouts (readoutsFor (modulation, prefix))
    {
    }

    Settings readSettings() const override
    {
        auto settings = this->bound.read();
        settings.host = TransportSnapshot::of (tempo);
        customPoints.readInto (settings.custom, 0.0f);
        return settings;
    }

    const TempoProvider& tempo;
    BoundPoints<Core::numCustomPoints> customPoints;
    SlotReadouts* readouts;
};
} // namespace tolvar
