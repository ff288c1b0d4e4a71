#pragma once

#include "ui/icons/SeededIcon.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/TimeIcons.h"

#include <array>

namespace tolvar::ui
{
// The grain cloud: while the input sounds (or the effect is frozen) grains spawn at the density,
// each a short stroke on a 2-second delay axis at its delay plus spray, tilted by the pitch and
// pointing left when reversed, fading in and out over a life that follows the grain size.
class GranularIcon final : public SeededIcon
{
public:
    struct Grain
    {
        float birth = -100.0f;   // on the detector's clock
        float position = 0.0f;   // delay in seconds, may be negative
        float height = 0.5f;     // 0.2 to 0.8 of the icon
        bool reversed = false;
    };
    static constexpr int poolSize = 160;

    GranularIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // Seconds a grain lives: its size, at least 0.3 s.
    float lifeSeconds() const noexcept;

    const std::array<Grain, poolSize>& pool() const noexcept { return grains; }
    const timefx::Hits& detector() const noexcept { return hits; }

private:
    dyn::Knob size, density, delay, spray, pitch, reverse;
    const std::atomic<float>* freeze = nullptr;
    timefx::Hits hits;
    std::array<Grain, poolSize> grains {};
    int next = 0;
    float spawnCredit = 0.0f;
};
} // namespace tolvar::ui
