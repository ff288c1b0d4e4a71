/*
 * Maps a position in the bar to the tape position heard there, slice by slice. A hash of slice
 * number and seed decides both whether a slice is replaced and whether it is reversed, so no
 * arrangement needs storing.
 */
#include "ui/icons/ShuffleIcon.h"

#include "ui/icons/KnobSteps.h"
#include "ui/icons/TapeSlices.h"

#include <cmath>

namespace tolvar::ui
{
ShuffleIcon::ShuffleIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : TapeIcon (engine, slot)
{
    const auto prefix = pid::effectPrefix (slot, pid::Shuffle);
    chanceKnob.bind (tree, engine, prefix + "chance");
    reverseKnob.bind (tree, engine, prefix + "reverse");
    divisionValue = RawValue::of (tree, prefix + "division", 8.0f);
    seedValue = RawValue::of (tree, prefix + "seed");
    shownSlices = slices();
    shownSeed = seedValue.get();
}

int ShuffleIcon::slices() const
{
    return divisionSlices (divisionValue);
}

float ShuffleIcon::sliceRandom (int k) const noexcept
{
    // The fractional part of a large multiple of a sine serves as the random number; k + 1 keeps
    // slice 0 from hashing to zero under seed 0.
    const double h = std::abs (std::sin (12.9898 * (k + 1) + 78.233 * seedValue.get())) * 43758.547;
    return (float) (h - std::floor (h));
}

float ShuffleIcon::sourceOf (float u, float& level) const
{
    level = 1.0f;
    const int n = slices();
    const float x = u * (float) n;
    // At u = 1 the product equals n, so the index is held to the last slice.
    const int k = std::min ((int) x, n - 1);
    const float h = sliceRandom (k);
    const float chance = chanceKnob.current();
    // A hash below the chance is spread over all slices again: with chance 0.5, hash 0.2 and 8
    // slices, 0.4 * 8 = 3.2 picks slice 3.
    const int shown = chance > h ? std::min ((int) (h / std::max (chance, 0.001f) * (float) n), n - 1) : k;
    float p = x - (float) k;
    if (wrapped (7.0f * h) < reverseKnob.current())
        p = 1.0f - p;
    return ((float) shown + p) / (float) n;
}

bool ShuffleIcon::stepKnobs (float cValue, float cMod)
{
    const bool moved = stepEach (cValue, cMod, 0.001f, chanceKnob, reverseKnob);
    const int slicesNow = slices();
    const float seedNow = seedValue.get();
    const bool rearranged = slicesNow != shownSlices || seedNow != shownSeed;
    shownSlices = slicesNow;
    shownSeed = seedNow;
    return moved || rearranged;
}

namespace
{
    const bool tolvar_icon_registered_Shuffle = registerIconClass<ShuffleIcon> (pid::Shuffle);
}
} // namespace tolvar::ui
