#pragma once

#include "Sequencer.h"

#include <juce_core/juce_core.h>

namespace tolvar::ui
{
// Holds the engine's edit lock, when there is one, for one edit of the sequencer's scenes: a host
// capturing or restoring the state on its own thread never sees a half-made edit.
class SequencerEditScope
{
public:
    explicit SequencerEditScope (const juce::CriticalSection* lock) : held (lock)
    {
        if (held != nullptr)
            held->enter();
    }
    ~SequencerEditScope()
    {
        if (held != nullptr)
            held->exit();
    }

private:
    const juce::CriticalSection* held;
    JUCE_DECLARE_NON_COPYABLE (SequencerEditScope)
};

// Changes one row the same way in all eight scenes; nothing when the row does not exist.
template <typename Change>
void changeRowInAllScenes (Sequencer& sequencer, const juce::CriticalSection* lock, int row, Change&& change)
{
    const SequencerEditScope scope (lock);
    if (row < 0 || row >= sequencer.rowCount())
        return;
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
    {
        auto copy = sequencer.cloneOwner (scene);
        if (row >= (int) copy->rows.size())
            continue;
        change (copy->rows[(size_t) row]);
        sequencer.publish (scene, std::move (copy));
    }
}
} // namespace tolvar::ui
