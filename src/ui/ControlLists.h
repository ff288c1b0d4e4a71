#pragma once

#include "ParameterIds.h"
#include "ui/ChoiceStack.h"
#include "ui/EffectPanel.h"

#include <vector>

namespace tolvar::ui
{
using ControlEntries = std::vector<EffectPanel::ControlEntry>;

// The controls of the effect in a slot, in panel order; empty for an empty slot. `wide` changes
// only the lists of the EQ, the multiband, the echo chamber and Splinter.
ControlEntries entriesForSlot (int slot, pid::EffectType type, bool wide);

// A filter's type entry draws each choice's own pass; its slope entry draws the type's current
// pass at each slope, following the type parameter as its live value.
void typeAndSlopePictures (EffectPanel::ControlEntry& typeEntry, EffectPanel::ControlEntry& slopeEntry,
                           std::vector<filterGlyph::Pass> passes);
} // namespace tolvar::ui
