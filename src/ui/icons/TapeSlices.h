#pragma once

#include "dsp/ClampedIndex.h"
#include "effects/Delay.h"
#include "ui/icons/IconBindings.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
// The slices of a bar of four beats cut into note values of this length, 1 to 64.
inline int slicesInBar (float beats) noexcept
{
    return dsp::roundedIndex (4.0f / std::max (beats, 0.03f), 1, 64);
}

// A choice index as the tape icons read it: the nearest integer (ties to even), 0 at the least.
inline int choiceIndex (const RawValue& value) noexcept
{
    return dsp::roundedIndex (value.get(), 0, 1 << 24);
}

// The slices of a bar cut into the shared tempo division that a choice selects.
inline int divisionSlices (const RawValue& division) noexcept
{
    return slicesInBar (Delay::divisions[(size_t) std::clamp (choiceIndex (division), 0, 13)].beats);
}

// The fractional part, in 0 up to 1.
inline float wrapped (float x) noexcept
{
    return x - std::floor (x);
}
} // namespace tolvar::ui
