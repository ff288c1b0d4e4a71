#pragma once

#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// Steps every knob in the order given, all with one snap distance; true when any was not settled.
template <typename... Knobs>
bool stepEach (float cValue, float cMod, float snap, Knobs&... knobs) noexcept
{
    bool changed = false;
    ((changed = knobs.step (cValue, cMod, snap) || changed), ...);
    return changed;
}
} // namespace tolvar::ui
