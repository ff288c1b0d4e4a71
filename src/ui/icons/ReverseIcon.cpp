/*
 * Maps each point of the bar to the place it is played from, mirrored within its slice, and
 * reports a change when the slice count differs from the last one seen.
 */
#include "ui/icons/ReverseIcon.h"

#include "ui/icons/TapeSlices.h"

namespace tolvar::ui
{
ReverseIcon::ReverseIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : TapeIcon (engine, slot)
{
    divisionValue = RawValue::of (tree, pid::effectPrefix (slot, pid::Reverse) + "division", 8.0f);
    shownSlices = slices();
}

bool ReverseIcon::stepKnobs (float, float)
{
    const int now = slices();
    const bool changed = now != shownSlices;
    shownSlices = now;
    return changed;
}

int ReverseIcon::slices() const
{
    return divisionSlices (divisionValue);
}

float ReverseIcon::sourceOf (float u, float& level) const
{
    level = 1.0f;
    const int n = slices();
    const float x = u * (float) n;
    // At u = 1 the product is n itself; the limit keeps that point in the last slice.
    const int k = std::min ((int) x, n - 1);
    // With 4 slices, u = 0.3 gives x = 1.2 and k = 1, so the source is 1.8 / 4 = 0.45.
    return ((float) k + 1.0f - (x - (float) k)) / (float) n;
}

namespace
{
    const bool tolvar_icon_registered_Reverse = registerIconClass<ReverseIcon> (pid::Reverse);
}
} // namespace tolvar::ui
