/*
 * Publishes whole curves to an envelope and makes a replacement undoable. applyShape wraps the old
 * and new lists in an action and gives it to the UndoManager, which owns it and runs its perform
 * at once. Doing, undoing and redoing all end in publishCurve, so each takes the edit lock when
 * there is one.
 */
#include "ui/CurveEditor.h"

namespace tolvar::ui
{
namespace
{
bool sameNodes (const CurveEditor::Nodes& a, const CurveEditor::Nodes& b)
{
    return a.size() == b.size()
           && std::equal (a.begin(), a.end(), b.begin(), [] (const SlotEnvelope::Node& p, const SlotEnvelope::Node& q)
                          { return p.x == q.x && p.y == q.y && p.curve == q.curve && p.type == q.type; });
}

// A whole curve replaced: undo puts the list before it back.
class ShapeEdit : public juce::UndoableAction
{
public:
    ShapeEdit (SlotEnvelope& env, CurveEditor::Nodes beforeNodes, CurveEditor::Nodes afterNodes, const juce::CriticalSection* editLock)
        : envelope (env), before (std::move (beforeNodes)), after (std::move (afterNodes)), lock (editLock) {}

    bool perform() override { return apply (after); }
    bool undo() override { return apply (before); }
    // The UndoManager limits its history by this size: two lists of 4 nodes count 16 * 8 + 16 =
    // 144.
    int getSizeInUnits() override { return 16 * (int) (before.size() + after.size()) + 16; }

private:
    bool apply (const CurveEditor::Nodes& nodes)
    {
        if (nodes.size() < 2)
            return false;
        CurveEditor::publishCurve (envelope, nodes, lock);
        return true;
    }

    // Held by reference, so the envelope must outlive the undo history that keeps this action.
    SlotEnvelope& envelope;
    CurveEditor::Nodes before, after;
    const juce::CriticalSection* lock;
};
} // namespace

void CurveEditor::publishCurve (SlotEnvelope& envelope, const Nodes& nodes, const juce::CriticalSection* editLock)
{
    // Nodes past the maximum are cut off the end of the list.
    const int count = juce::jmin ((int) nodes.size(), SlotEnvelope::maxNodes);
    if (editLock == nullptr)
    {
        envelope.setNodes (nodes.data(), count);
        return;
    }
    const juce::ScopedLock held (*editLock);
    envelope.setNodes (nodes.data(), count);
}

void CurveEditor::applyShape (SlotEnvelope& envelope, juce::UndoManager* undo, const juce::String& name,
                              const Nodes& before, const Nodes& after, const juce::CriticalSection* editLock,
                              bool inOpenStep)
{
    if (after.size() < 2)
        return;
    // Without an undo manager, or with an unchanged curve, the list is still published but leaves
    // no step.
    if (undo == nullptr || (! before.empty() && sameNodes (before, after)))
    {
        publishCurve (envelope, after, editLock);
        return;
    }
    if (! inOpenStep)
        undo->beginNewTransaction (name);
    undo->perform (new ShapeEdit (envelope, before, after, editLock), name);
    // Closes the step, so that the next edit can't join it.
    if (! inOpenStep)
        undo->beginNewTransaction();
}
} // namespace tolvar::ui
