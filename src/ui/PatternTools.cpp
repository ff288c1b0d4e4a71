/*
 * Builds the context menu of a sequencer row and carries out the chosen item. showMenu passes the
 * answer to run, which takes a copy of the row through displayRow, lets one helper change that
 * copy and writes it back with setPattern; rotation goes straight to the sequencer. Copy and paste
 * share one static clipboard row, and pasted decides what a paste carries over.
 */
#include "ui/PatternTools.h"

#include "ui/DisplayRow.h"
#include "ui/MenuShow.h"
#include "ui/SequencerEdit.h"

namespace tolvar::ui::patternTools
{
namespace
{
SequencerRow clipboard;
bool clipboardFull = false;

bool isOn (float step) { return step > 0.5f; }

// Bit n of ties belongs to step n. A gate step that was just switched off must lose its tie, so
// the callers flip the step first.
void clearTieIfOff (SequencerRow& row, int step)
{
    if (! isOn (row.steps[(size_t) step]))
        row.ties &= ~(1u << step);
}

// The clamp keeps loops inside the steps array and keeps euclid from dividing by zero when length
// is 0.
int playable (const SequencerRow& row) { return juce::jlimit (1, SequencerRow::maxSteps, (int) row.length); }

// Unlike fill and invert, this also resets the steps beyond the playable length.
void clear (SequencerRow& row)
{
    row.steps.fill (0.0f);
    row.ties = 0;
}

void fill (SequencerRow& row)
{
    for (int i = 0; i < playable (row); ++i)
        row.steps[(size_t) i] = 1.0f;
}

void invert (SequencerRow& row)
{
    for (int i = 0; i < playable (row); ++i)
    {
        auto& step = row.steps[(size_t) i];
        if (row.gate)
        {
            step = isOn (step) ? 0.0f : 1.0f;
            clearTieIfOff (row, i);
        }
        else
        {
            step = -step;
        }
    }
}

void euclid (SequencerRow& row, int k)
{
    const int length = playable (row);
    const int onsets = juce::jmin (k, length);
    // Spreads the onsets evenly, starting on step 0. With 3 onsets over 8 steps the remainders are
    // 0 3 6 1 4 7 2 5, and those below 3 switch on steps 0, 3 and 6.
    for (int i = 0; i < length; ++i)
        row.steps[(size_t) i] = (onsets * i) % length < onsets ? 1.0f : 0.0f;
    row.ties = 0;
}

// The generator is the sequencer's shared drand48 one; its next 32 bits as an unsigned number.
uint32_t draw (juce::Random& random) { return (uint32_t) random.nextInt(); }

void mutate (SequencerRow& row, juce::Random& random)
{
    const int length = playable (row);
    // About a fifth of the steps, at least one: 16 steps give 3 draws. A step can be drawn twice,
    // which turns a gate back to where it was.
    const int count = juce::jmax (1, juce::roundToInt ((float) length * 0.2f));
    for (int n = 0; n < count; ++n)
    {
        // Scales the 32-bit draw to 0..length-1 without a modulo: with 16 steps, a draw of
        // 2147483648 gives step 8. The product needs 64 bits.
        const int k = (int) (((uint64_t) length * draw (random)) >> 32);
        auto& step = row.steps[(size_t) k];
        if (row.gate)
        {
            step = isOn (step) ? 0.0f : 1.0f;
            clearTieIfOff (row, k);
        }
        else
        {
            // Converting a draw close to 2^32 to float can round x up to 1, so the cap below keeps
            // the offset under +0.5.
            const float x = (float) draw (random) * (1.0f / 4294967296.0f);
            step = juce::jlimit (-1.0f, 1.0f, step + juce::jmin (x, 0.99999988f) - 0.5f);
        }
    }
}

bool rowExists (const Sequencer& sequencer, int row)
{
    return row >= 0 && row < (int) sequencer.ownedScene (0).rows.size();
}
} // namespace

bool clipboardHoldsPattern() { return clipboardFull; }

SequencerRow pasted (const SequencerRow& target, const SequencerRow& source)
{
    SequencerRow result = target;
    result.length = source.length;
    result.division = source.division;
    // Values going to a gate row are thresholded, so 0.7 becomes on and -0.8 off; in the other
    // direction the gate steps are copied unchanged.
    const bool toGateFromValues = target.gate && ! source.gate;
    for (size_t i = 0; i < (size_t) SequencerRow::maxSteps; ++i)
        result.steps[i] = toGateFromValues ? (isOn (source.steps[i]) ? 1.0f : 0.0f) : source.steps[i];
    result.ties = target.gate && source.gate ? source.ties : 0;
    result.probability = source.probability;
    result.ratchets = source.ratchets;
    return result;
}

juce::PopupMenu buildMenu (const Sequencer& sequencer, int row)
{
    const bool exists = rowExists (sequencer, row);
    const auto shown = displayRow (sequencer, row);
    const int length = exists ? playable (shown) : 16;
    const bool gate = exists && shown.gate;

    juce::PopupMenu menu;
    menu.addItem (copyItem, "Copy pattern");
    menu.addItem (pasteItem, "Paste pattern", clipboardFull);
    menu.addSeparator();
    menu.addItem (clearItem, gate ? "Clear (all off)" : "Clear");
    menu.addItem (fillItem, gate ? "Fill (all on)" : "Fill (all +1)");
    menu.addItem (invertItem, "Invert");
    menu.addSeparator();
    menu.addItem (rotateLeftItem, juce::String (juce::CharPointer_UTF8 ("Rotate \xe2\x86\x90")));
    menu.addItem (rotateRightItem, juce::String (juce::CharPointer_UTF8 ("Rotate \xe2\x86\x92")));
    menu.addSeparator();
    juce::PopupMenu euclidean;
    // Item ids run from euclidBase + 1 to euclidBase + length; run subtracts the base to get the
    // onsets back.
    for (int k = 1; k <= length; ++k)
        euclidean.addItem (euclidBase + k, juce::String (k) + " of " + juce::String (length));
    menu.addSubMenu ("Euclidean fill", euclidean);
    menu.addItem (mutateItem, "Mutate");
    return menu;
}

void run (Sequencer& sequencer, int row, int itemId, const juce::CriticalSection* editLock)
{
    const SequencerEditScope scope (editLock);
    if (itemId == copyItem)
    {
        clipboard = displayRow (sequencer, row);
        clipboardFull = true;
        return;
    }
    if (itemId == pasteItem)
    {
        if (clipboardFull)
            sequencer.setPattern (row, pasted (displayRow (sequencer, row), clipboard), -1);
        return;
    }
    if (itemId == rotateLeftItem || itemId == rotateRightItem)
    {
        sequencer.rotate (row, itemId == rotateLeftItem ? -1 : 1);
        return;
    }

    const bool changesRow = itemId == clearItem || itemId == fillItem || itemId == invertItem || itemId == mutateItem
                            || itemId > euclidBase;
    if (! changesRow || ! rowExists (sequencer, row))
        return;

    // The row is read again here, as it may have changed while the menu was open; euclid therefore
    // limits the onsets to the present length.
    auto changed = displayRow (sequencer, row);
    switch (itemId)
    {
        case clearItem:  clear (changed); break;
        case fillItem:   fill (changed); break;
        case invertItem: invert (changed); break;
        case mutateItem: mutate (changed, sequencer.seedSource); break;
        default:         euclid (changed, itemId - euclidBase); break;
    }
    sequencer.setPattern (row, changed, -1);
}

void showMenu (Sequencer& sequencer, int row, juce::Component& target, const juce::CriticalSection* editLock,
               juce::Rectangle<int> screenArea)
{
    // The answer arrives later, so the sequencer and the lock must outlive the open menu. A result
    // of 0 means it was dismissed.
    showContextMenu (buildMenu (sequencer, row), target, screenArea, [&sequencer, row, editLock] (int result) {
        if (result != 0)
            run (sequencer, row, result, editLock);
    });
}
} // namespace tolvar::ui::patternTools
