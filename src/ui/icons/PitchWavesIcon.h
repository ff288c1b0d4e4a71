#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/TimeIcons.h"

#include <vector>

namespace tolvar::ui
{
// The pitch icons: a faint dry sine across the icon and one sine per output voice at the dry
// frequency transposed by the voice's interval; the waves travel while the input sounds.
class PitchWavesIcon : public AnimatedIcon
{
public:
    struct Voice
    {
        float semitones;
        float level;
    };

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The first voice is the main one.
    virtual std::vector<Voice> voices() const = 0;
    virtual float dryLevel() const { return 1.0f; }
    virtual bool stepKnobs (float cValue, float cMod) = 0;

    const timefx::Hits& detector() const noexcept { return hits; }
    float wavePhase() const noexcept { return phase; }

protected:
    PitchWavesIcon (const ModulationEngine& engine, int slot) { hits.listen (engine, slot); }

    timefx::Hits hits;
    float phase = 0.0f;   // radians
};
} // namespace tolvar::ui
