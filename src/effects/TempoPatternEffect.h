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
    TransportSnapshot transport;
    std::array<float, numPoints> custom {};
};

// A tempo-following core effect that also reads a family of custom points ("c0" ...) once per
// block, and may publish to its slot's readouts.
template <typename Core>
class TempoPatternEffect : public TransportCoreEffect<Core>
{
public:
    using Settings = typename Core::Settings;

protected:
    TempoPatternEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider,
                        const EffectParameters<Settings>& declared)
        : TransportCoreEffect<Core> (modulation, prefix, tempoProvider, declared),
          customPoints (modulation, prefix),
          readouts (readoutsFor (modulation, prefix))
    {
    }

    Settings readSettings() const override
    {
        auto settings = TransportCoreEffect<Core>::readSettings();
        customPoints.readInto (settings.custom, 0.0f);
        return settings;
    }

    BoundPoints<Core::numCustomPoints> customPoints;
    SlotReadouts* readouts;
};
} // namespace tolvar
