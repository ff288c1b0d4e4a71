/*
 * Draws a column of small badges beside a knob, one for each modulation source found for its
 * parameter, and lets their amounts be dragged. A timer rebuilds the list while the badges are
 * visible or dragged and repaints when it differs; painting, hit tests and tooltips index into
 * that list. Pressing an amount badge opens a popup slider in the editor, dragging writes either
 * the knob's own depth parameter or a route in the modulation matrix, and releasing closes the
 * popup. A sequencer badge has no drag: it opens its row on release.
 */
#include "ui/ModBadges.h"

#include "ModulationEngine.h"
#include "dsp/ClampedIndex.h"
#include "ui/EffectPicker.h"
#include "ui/Fonts.h"
#include "ui/LookAndFeel.h"
#include "ui/MenuShow.h"
#include "ui/ParameterEdit.h"
#include "ui/PointerPosition.h"
#include "ui/PopupClick.h"
#include "ui/SequencerRowOpener.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
namespace
{
// pitch is the badge height plus the 2-unit gap that badgeTop() uses for centring; change them
// together.
constexpr float badgeWidth = 18.0f, badgeHeight = 13.0f, pitch = 15.0f;
const juce::String minusSign (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

juce::String signOf (float rounded)
{
    return rounded > 0.0f ? juce::String ("+") : rounded < 0.0f ? minusSign : juce::String();
}

// Unlike isShowing(), this needs no window on the desktop, just visible flags up to the root.
bool visibleUpTheTree (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return true;
}

// Moves a channel a fifth of the way to 255: 105 becomes 135, and 255 stays.
juce::uint8 brighter (juce::uint8 c) { return (juce::uint8) (255 - (int) (0.8f * (float) (255 - c))); }
juce::uint8 darker (juce::uint8 c) { return (juce::uint8) (int) ((float) c * 0.7407407f); }

int editScene (const ModulationEngine& engine)
{
    return juce::jlimit (0, Sequencer::numScenes - 1, (int) engine.sequencer().selectedScene.load());
}
} // namespace

juce::String percentText (float amount)
{
    // The sign comes from the rounded number, so -0.004 reads "0%" and not a signed zero, while
    // 0.25 reads "+25%".
    const auto p = dsp::roundedIndex (amount * 100.0f, -(1 << 24), 1 << 24);
    return signOf ((float) p) + juce::String (std::abs (p)) + "%";
}

juce::String signedAmountText (float value, int decimals, const juce::String& suffix)
{
    const auto text = juce::String (std::abs (value), decimals);
    // Reads the rounded text back to decide on the sign: -0.04 at one decimal becomes "0.0", which
    // gets no minus.
    const auto rounded = text.getFloatValue() == 0.0f ? 0.0f : value;
    return signOf (rounded) + text + suffix;
}

//==============================================================================
ModBadges::AmountSlider::AmountSlider()
{
    // The popup takes no clicks; ModBadges sets its value from its own drag and repaints it.
    setInterceptsMouseClicks (false, false);
}

void ModBadges::AmountSlider::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight(), cx = W / 2.0f;
    g.setColour (juce::Colour (0xf51a1b22));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 8.0f);
    g.setColour (juce::Colour (0xff2a2c36));
    g.drawRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 8.0f, 1.0f);
    g.setFont (baseFont (11.0f, false));
    g.setColour (juce::Colour (0xff7e8290));
    g.drawText ("Amount", juce::Rectangle<float> (0.0f, 4.0f, W, 20.0f), juce::Justification::centred, false);
    g.setFont (baseFont (12.0f, true));
    g.setColour (juce::Colour (0xffe0e2ea));
    g.drawText (valueText ? valueText (value) : percentText (value), juce::Rectangle<float> (0.0f, H - 24.0f, W, 24.0f),
                juce::Justification::centred, false);
    g.setColour (juce::Colour (0xff2a2c36));
    g.fillRoundedRectangle (cx - 3.0f, 24.0f, 6.0f, 200.0f, 3.0f);
    g.setColour (juce::Colour (0xff7e8290));
    g.fillRect (cx - 7.0f, 123.5f, 14.0f, 1.0f);
    // The track runs from 24 to 224 with zero at 124, so one unit of value is 100 units of height.
    // At 0.5 the handle sits at 74 and the fill covers 74 to 124; at -0.5 it covers 124 to 174.
    // mouseDown() uses the same formula to place the popup, so keep them in step.
    const auto t = 24.0f + (1.0f - value) * 100.0f;
    const auto colour = juce::Colour (value >= 0.0f ? 0xff5aa9ffu : 0xffffa66bu);
    g.setColour (colour);
    g.fillRoundedRectangle (cx - 3.0f, std::min (t, 124.0f), 6.0f, std::abs (t - 124.0f), 3.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 0x4c));
    g.fillEllipse (cx - 11.0f, t - 11.0f, 22.0f, 22.0f);
    g.setColour (juce::Colour (0xffe0e2ea));
    g.fillEllipse (cx - 8.0f, t - 8.0f, 16.0f, 16.0f);
    g.setColour (colour);
    g.drawEllipse (cx - 7.0f, t - 7.0f, 14.0f, 14.0f, 2.0f);
}

//==============================================================================
ModBadges::ModBadges (ModulationEngine& e, juce::String id)
    : engine (e), parameterId (std::move (id)), slot (pid::slotOfParameter (parameterId))
{
    // Fills the list before the first tick, so the first paint already has its badges.
    refresh();
    startTimer (100);
}

ModBadges::~ModBadges()
{
    stopTimer();
    // The popup is a child of the editor, not of this component, and its text callback may hold
    // this pointer, so it must not outlive the badges.
    popup.reset();
}

void ModBadges::placeBeside (const juce::Slider& knob)
{
    const auto b = knob.getBounds().toFloat();
    auto h = b.getHeight();
    // Leaves out a text box below the knob, so the column centres on the dial alone.
    if (knob.getTextBoxPosition() == juce::Slider::TextBoxBelow)
        h -= std::min ((float) knob.getTextBoxHeight(), h);
    const auto w = b.getWidth();
    const auto r = juce::jlimit (4.0f, 24.0f, std::min (w, h) / 2.0f - 6.0f);
    // 73 units hold five badges: five times 13 plus four gaps of 2. A taller dial gives a taller
    // column.
    const auto c = std::max (73.0f, h);
    const auto left = b.getX() + w / 2.0f - r - 24.5f;
    const auto top = b.getY() + h / 2.0f - c / 2.0f;
    // Rounds outwards to whole pixels. For a dial 80 by 80 at x = 100, r is 24 and left is 91.5,
    // so the bounds run from 91 to 111.
    const auto x0 = (int) std::floor (left), y0 = (int) std::floor (top);
    setBounds (x0, y0, (int) std::ceil (left + 19.0f) - x0, (int) std::ceil (top + c) - y0);
}

float ModBadges::ownScale() const
{
    if (ownAmount == nullptr)
        return 1.0f;
    const auto& range = ownAmount->getNormalisableRange();
    // The larger end of the range by magnitude stands for an amount of 1, so a range of -24 to 24
    // turns 0.5 into 12. The tiny floor keeps build() from dividing by zero.
    return std::max ({ std::abs (range.start), std::abs (range.end), 0.000001f });
}

juce::String ModBadges::ownValueText (float amount) const
{
    const auto v = amount * ownScale();
    return ownAmountText ? ownAmountText (v) : juce::String (v, 2);
}

void ModBadges::build (std::vector<Badge>& list) const
{
    if (ownAmount != nullptr && ownSource)
        list.push_back ({ ownSource(), ownAmount->convertFrom0to1 (ownAmount->getValue()) / ownScale(), false, true });
    for (const auto& route : engine.matrix().published()->routes)
        if ((route.srcKind == ModRoute::lfoSource || route.srcKind == ModRoute::slotEnvSource) && route.dest == parameterId)
            list.push_back ({ { route.srcKind, route.srcIndex }, route.amount, false, false });
    // The own source leads, then kind and index decide, which keeps badges in place when the
    // matrix lists its routes in another order. Sequencer rows are added after the sort and so
    // stay last, in row order.
    std::stable_sort (list.begin(), list.end(), [] (const Badge& a, const Badge& b) {
        if (a.own != b.own)
            return a.own;
        if (a.source.kind != b.source.kind)
            return a.source.kind < b.source.kind;
        return a.source.index < b.source.index;
    });
    const auto& edited = engine.sequencer().ownedScene (editScene (engine)).rows;
    const auto count = engine.sequencer().rowCount();
    // The row count and the scene's row list are read separately, so the index is checked against
    // both.
    for (int j = 0; j < count; ++j)
        if (j < (int) edited.size() && edited[(size_t) j].dest == parameterId)
            list.push_back ({ { ModRoute::seqSource, j }, edited[(size_t) j].amount, edited[(size_t) j].muted, false });
}

void ModBadges::refresh()
{
    std::vector<Badge> list;
    build (list);
    // An unchanged list costs no repaint, which matters at ten ticks a second.
    if (list == shownBadges)
        return;
    shownBadges = std::move (list);
    repaint();
}

void ModBadges::timerCallback()
{
    // Hidden badges skip the work, but a drag in progress keeps refreshing even if a parent gets
    // hidden.
    if (dragging || visibleUpTheTree (*this))
        refresh();
}

float ModBadges::badgeTop (int i) const
{
    const auto n = (float) shownBadges.size();
    // Centres the whole stack: at height 80, two badges take 28 units, so they start at 26 and 41.
    // With more badges than fit, the first top is negative.
    return ((float) getHeight() - (badgeHeight * n + 2.0f * (n - 1.0f))) / 2.0f + pitch * (float) i;
}

int ModBadges::badgeAt (juce::Point<int> p) const
{
    if (p.x < 0 || p.x >= (int) badgeWidth)
        return -1;
    for (int i = 0; i < (int) shownBadges.size(); ++i)
    {
        const auto top = badgeTop (i);
        if ((float) p.y >= top && (float) p.y < top + badgeHeight)
            return i;
    }
    // The gaps between badges belong to none of them, nor does the strip right of the 18-unit
    // badge width.
    return -1;
}

juce::String ModBadges::label (SourceRef s) const
{
    if (s.kind == ModRoute::lfoSource)
        return "L" + juce::String (s.index + 1);
    if (s.kind == ModRoute::seqSource)
        return "SEQ";
    // An envelope index packs slot and letter as slot * 2 + letter. Index 5 is slot 2 counted from
    // zero, letter B, so it reads "3B", or "EB" on a knob of that same slot.
    const juce::String letter (s.index % 2 != 0 ? "B" : "A");
    return (s.index / 2 == slot ? juce::String ("E") : juce::String (s.index / 2 + 1)) + letter;
}

juce::String ModBadges::name (SourceRef s) const
{
    if (s.kind == ModRoute::lfoSource)
        return "LFO " + juce::String (s.index + 1);
    if (s.kind == ModRoute::seqSource)
        return "Sequencer row " + juce::String (s.index + 1);
    const juce::String letter (s.index % 2 != 0 ? "B" : "A");
    if (s.index / 2 == slot)
        return "Env " + letter;
    return "Slot " + juce::String (s.index / 2 + 1) + " Env " + letter;
}

bool ModBadges::isHighlighted (int i) const
{
    const auto& b = shownBadges[(size_t) i];
    // A dragged or pressed badge is matched by its source, not its position, because a refresh can
    // reorder the list during the press. Hover is just a position.
    return (dragging && b.source.kind == dragSource.kind && b.source.index == dragSource.index && b.own == dragOwn)
        || (b.source.kind == ModRoute::seqSource && b.source.index == pressedRow) || i == hovered;
}

juce::Colour ModBadges::fillColour (int i) const
{
    const auto& b = shownBadges[(size_t) i];
    auto source = accentOf (*this);
    // An envelope badge takes the colour of the effect loaded in its slot; type 0 or a missing
    // type record leaves the accent colour.
    if (b.source.kind == ModRoute::envSource || b.source.kind == ModRoute::slotEnvSource)
    {
        const auto s = b.source.index / 2;
        if (s >= 0 && s < pid::numSlots)
            if (const auto* record = engine.slotBlock (s).typeRecord; record != nullptr && record->raw != nullptr)
            {
                const auto type = dsp::roundedIndex (record->raw->load(), 0, pid::numEffectTypes);
                if (type >= 1 && type <= pid::numEffectTypes)
                    source = EffectPicker::colourOf (type);
            }
    }
    if (isHighlighted (i))
        return juce::Colour (brighter (source.getRed()), brighter (source.getGreen()), brighter (source.getBlue()), source.getAlpha());
    auto fill = juce::Colour (darker (source.getRed()), darker (source.getGreen()), darker (source.getBlue()), source.getAlpha());
    // Badges that are muted or have next to no amount fade, unless highlighted, since that case
    // has already returned.
    if (std::abs (b.amount) < 0.0001f || b.muted)
        fill = fill.withSaturation (fill.getSaturation() * 0.5f)
                   .withAlpha ((juce::uint8) std::min (255, juce::roundToInt ((float) fill.getAlpha() * 0.45f)));
    return fill;
}

void ModBadges::paint (juce::Graphics& g)
{
    for (int i = 0; i < (int) shownBadges.size(); ++i)
    {
        const auto& b = shownBadges[(size_t) i];
        const auto y = badgeTop (i);
        g.setColour (fillColour (i));
        g.fillRoundedRectangle (0.0f, y, badgeWidth, badgeHeight, 3.0f);
        const bool dim = std::abs (b.amount) < 0.0001f || b.muted;
        g.setColour (juce::Colour (dim && ! isHighlighted (i) ? 0xb213141au : 0xff13141au));
        if (b.source.kind == ModRoute::seqSource)
        {
            g.setFont (baseFont (8.5f, true));
            g.drawFittedText (label (b.source), juce::Rectangle<int> (0, juce::roundToInt (y), 18, 13), juce::Justification::centred, 1, 0.7f);
            continue;
        }
        g.setFont (baseFont (10.0f, true));
        // A negative amount is marked by a short bar under the label, which moves up one unit to
        // make room. Sequencer badges skip this, so their sign is not shown.
        const bool negative = b.amount < 0.0f;
        g.drawText (label (b.source), juce::Rectangle<float> (0.0f, negative ? y - 1.0f : y, badgeWidth, badgeHeight),
                    juce::Justification::centred, false);
        if (negative)
            g.fillRect (5.4f, y + 10.5f, 7.2f, 1.0f);
    }
}

juce::String ModBadges::tooltipFor (int i) const
{
    const auto& b = shownBadges[(size_t) i];
    if (b.source.kind == ModRoute::seqSource)
        return name (b.source) + (b.muted ? " (muted)" : "") + ": moves this knob step by step; click to edit";
    if (b.own)
        return name (b.source) + ": " + ownValueText (b.amount) + " at peak; drag to set depth"
             + (ownChoice != nullptr ? "; right-click to choose envelope" : "");
    return name (b.source) + ", amount " + percentText (b.amount) + ". Drag up or down to change it.";
}

juce::String ModBadges::getTooltip()
{
    if (dragging)
        return {};
    const auto i = badgeAt (pointer::in (*this).roundToInt());
    return i < 0 ? juce::String() : tooltipFor (i);
}

void ModBadges::mouseMove (const juce::MouseEvent& e)
{
    const auto i = badgeAt (e.getPosition());
    if (i != hovered)
    {
        hovered = i;
        repaint();
    }
}

void ModBadges::mouseExit (const juce::MouseEvent&)
{
    if (hovered != -1)
    {
        hovered = -1;
        repaint();
    }
}

bool ModBadges::hitTest (int x, int y)
{
    // Outside the badges the mouse goes through to whatever lies beneath.
    return badgeAt ({ x, y }) >= 0;
}

juce::MouseCursor ModBadges::getMouseCursor()
{
    return dragging ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::PointingHandCursor;
}

void ModBadges::longPressed (const juce::MouseEvent& e)
{
    mouseDown (e);
}

void ModBadges::mouseDown (const juce::MouseEvent& e)
{
    const auto i = badgeAt (e.getPosition());
    if (i < 0)
        return;
    const auto b = shownBadges[(size_t) i];
    // A popup click never starts a drag, even on a badge that has no menu to show.
    if (isPopupClick (e.mods))
    {
        if (b.own && ownChoice != nullptr)
            showSourceMenu();
        return;
    }
    if (b.source.kind == ModRoute::seqSource)
    {
        // Just remembers the row; mouseUp() decides whether this was a click.
        pressedRow = b.source.index;
        repaint();
        return;
    }
    dragging = true;
    dragSource = b.source;
    dragStart = b.amount;
    dragOwn = b.own;
    if (dragOwn && ownAmount != nullptr)
    {
        // This gesture stays open for the whole drag and is closed in mouseUp(), which relies on
        // dragging and dragOwn still being set.
        ownAmount->beginChangeGesture();
        nameStep (ownUndo, *ownAmount);
    }
    // The popup is far wider than the badge column, so it goes into the editor, where the column's
    // bounds cannot clip it.
    juce::Component* host = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (host == nullptr)
        host = getTopLevelComponent();
    popup = std::make_unique<AmountSlider>();
    if (dragOwn)
        popup->valueText = [this] (float v) { return ownValueText (v); };
    popup->value = juce::jlimit (-1.0f, 1.0f, dragStart);
    const auto p = host->getLocalPoint (this, e.position);
    const auto w = std::min (host->getWidth(), 56), h = std::min (host->getHeight(), 248);
    const auto left = dsp::roundedIndex (p.x - 28.0f, 0, std::max (0, host->getWidth() - w));
    // Puts the handle under the pointer: at y = 300 with amount 0.5 the top is 300 - 74 = 226. The
    // limits then keep the popup inside the host, so near an edge the handle may sit off the
    // pointer.
    const auto top = dsp::roundedIndex (p.y - (24.0f + (1.0f - popup->value) * 100.0f), 0, std::max (0, host->getHeight() - h));
    popup->setBounds (left, top, w, h);
    host->addAndMakeVisible (*popup);
    popup->toFront (false);
    repaint();
}

void ModBadges::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || popup == nullptr)
        return;
    const auto* parent = popup->getParentComponent();
    const auto rel = parent != nullptr ? e.getEventRelativeTo (const_cast<juce::Component*> (parent)) : e;
    const auto dy = rel.position.y - rel.mouseDownPosition.y;
    // Works from the amount at the press, so errors do not add up over a drag. 30 units up from
    // 0.2 gives 0.5.
    auto a = juce::jlimit (-1.0f, 1.0f, dragStart - dy / 100.0f);
    // A small catch around zero makes an exact 0 easy to hit.
    if (std::abs (a) < 0.015f)
        a = 0.0f;
    if (dragOwn)
    {
        if (ownAmount == nullptr)
            return;
        popup->value = a;
        popup->repaint();
        // The inverse of the scaling in build(): with a scale of 24, -0.25 is written as -6 in the
        // parameter's units.
        ownAmount->setValueNotifyingHost (ownAmount->convertTo0to1 (a * ownScale()));
    }
    else
    {
        // The lock covers clone, change and publish together; otherwise an edit made under it in
        // between would be overwritten by this older copy.
        const juce::ScopedLock sl (engine.getEditLock());
        auto copy = engine.matrix().cloneOwner();
        auto it = std::find_if (copy->routes.begin(), copy->routes.end(), [this] (const ModRoute& r) {
            return r.srcKind == dragSource.kind && r.srcIndex == dragSource.index && r.dest == parameterId;
        });
        // The route can vanish during the drag; then the popup keeps its last value and nothing is
        // published.
        if (it == copy->routes.end())
            return;
        popup->value = a;
        popup->repaint();
        it->amount = a;
        engine.matrix().publish (std::move (copy));
    }
    refresh();
}

void ModBadges::mouseUp (const juce::MouseEvent& e)
{
    // No row was pressed, so this ends a drag, or a press that started nothing. Only a drag of the
    // own depth has a gesture to close.
    if (pressedRow == -1)
    {
        if (popup != nullptr)
            if (auto* parent = popup->getParentComponent())
                parent->removeChildComponent (popup.get());
        popup.reset();
        if (dragging && dragOwn && ownAmount != nullptr)
            ownAmount->endChangeGesture();
        dragging = false;
        dragOwn = false;
        repaint();
        return;
    }
    const auto row = pressedRow;
    pressedRow = -1;
    repaint();
    const auto i = badgeAt (e.getPosition());
    // Opens the sequencer only if the release lands on the badge of the row that was pressed, so
    // sliding off cancels. The list is searched afresh because it may have changed since the
    // press.
    if (i >= 0 && shownBadges[(size_t) i].source.kind == ModRoute::seqSource && shownBadges[(size_t) i].source.index == row)
        if (auto* opener = findParentComponentOfClass<SequencerRowOpener>())
            opener->openSequencerRow (parameterId);
}

void ModBadges::showSourceMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Moved by");
    const auto current = ownChoice->getIndex();
    // Item ids start at 1 because 0 means dismissed; the answer r therefore stands for choice r -
    // 1. The caller has checked that ownChoice is set.
    for (int c = 0; c < ownChoice->choices.size(); ++c)
        menu.addItem (c + 1, ownChoice->choices[c], true, c == current);
    // The answer arrives later, when these badges may be gone, so the callback holds a safe
    // pointer and checks it first.
    juce::Component::SafePointer<ModBadges> self (this);
    showContextMenu (menu, *this, [self] (int r) {
        if (r <= 0 || self == nullptr || self->ownChoice == nullptr)
            return;
        auto* choice = self->ownChoice;
        choice->beginChangeGesture();
        nameStep (self->ownUndo, *choice);
        choice->setValueNotifyingHost (choice->convertTo0to1 ((float) (r - 1)));
        choice->endChangeGesture();
        self->refresh();
    });
}
} // namespace tolvar::ui
