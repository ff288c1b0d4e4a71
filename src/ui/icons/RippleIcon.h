#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/TimeIcons.h"

namespace tolvar::ui
{
// The reverb-like icons: every onset sends out an elliptical ring after the pre-delay that grows
// toward the room size and fades over the tail, with an optional lighter shimmer ring above it.
class RippleIcon : public AnimatedIcon
{
public:
    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // Seconds a ring lives; below 0.45 counts as 0.45.
    virtual float tailSeconds() const = 0;
    virtual float preDelaySeconds() const { return 0.0f; }
    virtual float size() const = 0;   // 0 to 1
    virtual float shimmer() const { return 0.0f; }
    virtual bool stepKnobs (float cValue, float cMod) = 0;

    const timefx::Hits& detector() const noexcept { return hits; }

protected:
    RippleIcon (const ModulationEngine& engine, int slot) { hits.listen (engine, slot); }

    timefx::Hits hits;
};
} // namespace tolvar::ui
