/*
 * Checks two slot numbers and runs their swap through the processor's undo manager, as an action
 * that stores the two numbers and no slot data.
 */
#include "ui/SlotSwap.h"

#include "PluginProcessor.h"

namespace tolvar::ui
{
namespace
{
class SwapAction : public juce::UndoableAction
{
public:
    SwapAction (TolvarAudioProcessor& p, int first, int second) : processor (p), a (first), b (second) {}

    bool perform() override
    {
        processor.swapSlots (a, b);
        return true;
    }
    bool undo() override { return perform(); }
    int getSizeInUnits() override { return 1; }

private:
    TolvarAudioProcessor& processor;
    const int a, b;
};
} // namespace

void swapSlotsUndoably (TolvarAudioProcessor& processor, int a, int b)
{
    // Returns before touching the undo history.
    if (a == b || a < 0 || b < 0 || a >= pid::numSlots || b >= pid::numSlots)
        return;
    auto& undo = processor.undoManager;
    undo.beginNewTransaction ("Swap slots");
    undo.perform (new SwapAction (processor, a, b));
    // Opens a new transaction so that later edits don't join the swap.
    undo.beginNewTransaction();
}
} // namespace tolvar::ui
