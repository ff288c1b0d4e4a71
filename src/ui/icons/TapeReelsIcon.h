#pragma once

#include "SlotReadouts.h"
#include "ui/icons/SeededIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// Tape: two reels that turn at the effect's tape speed, joined by a strip that sags with its wow and
// flutter and shivers with hiss. The reels ease in over 0.1 s and coast to a halt in 0.6 s.
class TapeReelsIcon final : public SeededIcon
{
public:
    static constexpr int tapePoints = 25;

    TapeReelsIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    float reelAngle() const noexcept { return spin; }
    float motion() const noexcept { return activity; }
    const std::array<float, tapePoints>& tapeJitter() const noexcept { return hissNoise; }

private:
    dyn::Bound hiss;
    const SlotReadouts* readouts = nullptr;   // speed factor, wow-and-flutter offset, block counter
    float speed = 1.0f, flutter = 0.0f, activity = 0.0f, hissAmount = 0.0f;
    float spin = 0.6f;
    float lastCounter = 0.0f;
    float hissClock = 0.0f;
    int staleFrames = 100;
    std::array<float, tapePoints> hissNoise {};
};
} // namespace tolvar::ui
