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

void publishCurve (SlotEnvelope& envelope, const CurveEditor::Nodes& nodes)
{
    envelope.setNodes (nodes.data(), juce::jmin ((int) nodes.size(), SlotEnvelope::maxNodes));
}

// A whole curve replaced: undo puts the list before it back.
class ShapeEdit : public juce::UndoableAction
{
public:
    ShapeEdit (SlotEnvelope& env, CurveEditor::Nodes beforeNodes, CurveEditor::Nodes afterNodes)
        : envelope (env), before (std::move (beforeNodes)), after (std::move (afterNodes)) {}

    bool perform() override { return apply (after); }
    bool undo() override { return apply (before); }
    int getSizeInUnits() override { return 16 * (int) (before.size() + after.size()) + 16; }

private:
    bool apply (const CurveEditor::Nodes& nodes)
    {
        if (nodes.size() < 2)
            return false;
        publishCurve (envelope, nodes);
        return true;
    }

    SlotEnvelope& envelope;
    CurveEditor::Nodes before, after;
};
} // namespace

void CurveEditor::applyShape (SlotEnvelope& envelope, juce::UndoManager* undo, const juce::String& name,
                              const Nodes& before, const Nodes& after)
{
    if (after.size() < 2)
        return;
    if (undo == nullptr || (! before.empty() && sameNodes (before, after)))
    {
        publishCurve (envelope, after);
        return;
    }
    undo->beginNewTransaction (name);
    undo->perform (new ShapeEdit (envelope, before, after), name);
    undo->beginNewTransaction();
}
} // namespace tolvar::ui
