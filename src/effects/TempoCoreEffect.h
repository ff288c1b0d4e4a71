#pragma once

#include "effects/CoreEffect.h"

namespace tolvar
{
// A core effect whose settings also carry the host's transport (a `host` field), read once per block.
template <typename Core>
class TempoCoreEffect : public CoreEffect<Core>
{
public:
    using Settings = typename Core::Settings;

protected:
    TempoCoreEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider,
                     const EffectParameters<Settings>& declared)
        : CoreEffect<Core> (modulation, prefix, declared), tempo (tempoProvider)
    {
    }

    Settings readSettings() const override
    {
        auto settings = this->bound.read();
        settings.host = TransportSnapshot::of (tempo);
        return settings;
    }

    const TempoProvider& tempo;
};
} // namespace tolvar
