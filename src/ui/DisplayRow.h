#pragma once

#include "Sequencer.h"

namespace tolvar::ui
{
// A row as the sequencer page shows it: the edit scene's copy, or a default row when there is none.
inline SequencerRow displayRow (const Sequencer& sequencer, int row)
{
    const auto& rows = sequencer.ownedScene (sequencer.selectedScene.load (std::memory_order_relaxed)).rows;
    if (row < 0 || row >= (int) rows.size())
        return {};
    return rows[(size_t) row];
}
} // namespace tolvar::ui
