/*
 * Shows and answers the editor's two popup menus, one for the whole curve and one for a single
 * segment. A const builder lists the items as the curve stands, and a separate handler reads the
 * nodes again when the answer arrives and hands the old and new lists to apply. The menus open
 * asynchronously, so only the item id links builder and handler, and both sides must use the same
 * ids.
 */
#include "ui/CurveEditor.h"

#include "ui/CurveShapes.h"
#include "ui/EnvelopeClipboard.h"

namespace tolvar::ui
{
namespace
{
juce::PopupMenu::Options atMouse (CurveEditor& editor)
{
    // withTargetComponent also sets the area to the editor's bounds, so the empty area at the
    // pointer has to be set after it.
    const auto mouse = juce::Desktop::getMousePosition();
    return juce::PopupMenu::Options().withTargetComponent (&editor).withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
}
} // namespace

const juce::StringArray& CurveEditor::presetNames()
{
    static const juce::StringArray names { "Sine", "Triangle", "Ramp Up", "Ramp Down", "Square", "Pulse", "Decay", "ADSR", "Random Steps" };
    return names;
}

juce::PopupMenu CurveEditor::buildMenu (std::optional<Nodes> pasteable) const
{
    juce::PopupMenu menu;
    menu.addItem (1, "Copy");
    menu.addItem (2, "Paste", pasteable.has_value());
    menu.addItem (3, "Invert", polarity() == 1);
    menu.addItem (4, "Mirror");
    return menu;
}

void CurveEditor::menuChosen (int item, const std::optional<Nodes>& pasteable)
{
    // Read at the answer, not when the menu opened, so that undo returns to the curve really
    // replaced.
    const auto nodes = readNodes();
    switch (item)
    {
        case 1: envelopeClipboard::writeSystemClipboard (nodes); break;
        case 2:
            if (pasteable)
                apply ("Paste envelope", nodes, *pasteable);
            break;
        case 3: apply ("Invert envelope", nodes, curveShapes::inverted (nodes)); break;
        case 4: apply ("Mirror envelope", nodes, curveShapes::mirrored (nodes)); break;
        default: return;
    }
    repaint();
}

void CurveEditor::showMenu()
{
    // Read once: the same content decides whether Paste is enabled and what it pastes, even if the
    // clipboard changes while the menu is open.
    auto pasteable = envelopeClipboard::readSystemClipboard();
    buildMenu (pasteable).showMenuAsync (atMouse (*this),
                                         [safe = juce::Component::SafePointer<CurveEditor> (this), pasteable] (int item)
                                         {
                                             // 0 means the menu was dismissed; the safe pointer is
                                             // null once the editor has been deleted.
                                             if (item != 0 && safe != nullptr)
                                                 safe->menuChosen (item, pasteable);
                                         });
}

juce::PopupMenu CurveEditor::buildSegmentMenu (int segment) const
{
    const auto nodes = readNodes();
    // The last node starts no segment: with 4 nodes the valid indices are 0 to 2.
    const bool exists = segment >= 0 && segment + 1 < (int) nodes.size();
    const auto start = exists ? nodes[(size_t) segment] : Node {};
    juce::PopupMenu menu;
    menu.addSectionHeader ("Segment");
    menu.addItem (curveShapes::curveItem, "Curve", true, start.type == 0);
    menu.addItem (curveShapes::sCurveItem, "S-Curve", true, start.type == 1);
    menu.addItem (curveShapes::sineItem, "Sine", true, start.type == 2);
    menu.addSeparator();
    menu.addItem (curveShapes::straightenItem, "Straighten", std::abs (start.curve) > 0.001f || start.type == 2);
    return menu;
}

void CurveEditor::segmentMenuChosen (int item, int segment)
{
    const auto nodes = readNodes();
    if (item == 0)
        return;
    // The index dates from the menu's opening; segmentEdited checks it against the present list.
    if (const auto edited = curveShapes::segmentEdited (nodes, segment, item))
        apply (item == curveShapes::straightenItem ? "Straighten envelope segment" : "Envelope segment shape",
                    nodes, *edited);
    repaint();
}

void CurveEditor::showSegmentMenu (int segment)
{
    buildSegmentMenu (segment).showMenuAsync (atMouse (*this),
                                              [safe = juce::Component::SafePointer<CurveEditor> (this), segment] (int item)
                                              {
                                                  if (item != 0 && safe != nullptr)
                                                      safe->segmentMenuChosen (item, segment);
                                              });
}
} // namespace tolvar::ui
