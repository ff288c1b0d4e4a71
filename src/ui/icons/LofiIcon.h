#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/SpectralBars.h"
#include "ui/icons/SpectralIcons.h"

namespace tolvar::ui
{
// The spectral lo-fi: the factor takes bars away, the lowest scores first, a score blending the
// bar's height with a random number by the randomness. While the effect runs the choice is drawn
// anew at the pace of its own random draws; when it idles the picture holds.
class LofiIcon final : public AnimatedIcon
{
public:
    LofiIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~LofiIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // Draws exactly 16 values from the generator.
    static specicon::Bars pick (float factor, float randomness, specicon::Random& generator) noexcept;

    const specicon::Bars& keptBars() const noexcept { return kept; }
    const specicon::BarLevels& levels() const noexcept { return barLevels; }
    const specicon::Random& random() const noexcept { return generator; }

private:
    dyn::Knob factor, randomness, speed;
    const SlotReadouts* heartbeat = nullptr;
    float lastHeartbeat = 0.0f;
    int quietFrames = 16;
    specicon::Random generator;
    specicon::Random pickSeed;   // the generator before the last timed draw, replayed on knob moves
    specicon::Bars kept {};
    specicon::BarLevels barLevels {};
    float timer = 0.0f;
};
} // namespace tolvar::ui
