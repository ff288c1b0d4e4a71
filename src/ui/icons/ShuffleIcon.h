#pragma once

#include "ui/icons/IconBindings.h"
#include "ui/icons/TapeIcon.h"

namespace tolvar::ui
{
// The bar's slices rearranged: by chance a slice shows another one, and some play backwards; the
// same seed always draws the same arrangement.
class ShuffleIcon final : public TapeIcon
{
public:
    ShuffleIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    int slices() const override;
    float sourceOf (float u, float& level) const override;
    bool stepKnobs (float cValue, float cMod) override;

    // The fixed random number of slice k (0 up to 1) under the current seed.
    float sliceRandom (int k) const noexcept;

    dyn::Knob chanceKnob, reverseKnob;
    RawValue divisionValue, seedValue;

private:
    // The slice count and seed as last drawn: a change of them alone repaints too.
    int shownSlices = 0;
    float shownSeed = 0.0f;
};
} // namespace tolvar::ui
