#pragma once

#include "Sequencer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui::patternTools
{
enum ItemId
{
    copyItem = 1,
    pasteItem,
    clearItem,
    fillItem,
    invertItem,
    rotateLeftItem,
    rotateRightItem,
    mutateItem,
    euclidBase = 100   // + k: k onsets over the row
};

// The menu of one row as it stands now.
juce::PopupMenu buildMenu (const Sequencer& sequencer, int row);

// Runs one menu answer on the row as it stands when the answer arrives, under the engine's edit
// lock when one is given.
void run (Sequencer& sequencer, int row, int itemId, const juce::CriticalSection* editLock = nullptr);

// Shows the menu at the component, or at a screen area of it when one is given; the answer keeps the
// sequencer and the row, not the component.
void showMenu (Sequencer& sequencer, int row, juce::Component& target, const juce::CriticalSection* editLock = nullptr,
               juce::Rectangle<int> screenArea = {});

// The pattern clipboard is one for the whole program, shared by every editor window.
bool clipboardHoldsPattern();

// The target keeps its own destination and settings; length, division, steps, probabilities and
// ratchets come from the source, ties only between gate rows.
SequencerRow pasted (const SequencerRow& target, const SequencerRow& source);
} // namespace tolvar::ui::patternTools
