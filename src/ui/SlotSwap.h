#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tolvar
{
class TolvarAudioProcessor;
}

namespace tolvar::ui
{
// Swaps two slots as one undo step "Swap slots". A swap is its own inverse, so undo and redo swap
// again and everything the processor's swap moves (parameters, routes, rows, curves, loaded
// styles) travels back and forth together.
void swapSlotsUndoably (TolvarAudioProcessor& processor, int a, int b);
} // namespace tolvar::ui
