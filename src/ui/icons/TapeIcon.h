#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/TimeIcons.h"

namespace tolvar::ui
{
// The tape-slice icons: a strip of recorded tape drawn as eight decaying bursts per cycle, in which
// the member maps each screen position to the tape position it plays, with slice dividers and a
// playhead that sweeps once every four beats.
class TapeIcon : public AnimatedIcon
{
public:
    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // Dividers are drawn for 2 to 16 slices only.
    virtual int slices() const = 0;
    // The tape position, in cycles of the pattern, played at a screen position 0 to 1; may lower the
    // gain (it arrives as 1) to fade or gate that point.
    virtual float sourceOf (float position, float& gain) const = 0;
    virtual bool stepKnobs (float cValue, float cMod) = 0;

    const timefx::Hits& detector() const noexcept { return hits; }
    double beatClock() const noexcept { return beats; }

protected:
    TapeIcon (const ModulationEngine& engine, int slot) : tempo (&engine.getTempo()) { hits.listen (engine, slot); }

    const TempoProvider* tempo;
    double beats = 0.0;
    timefx::Hits hits;
};
} // namespace tolvar::ui
