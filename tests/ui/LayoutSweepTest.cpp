#include "support/EditorRig.h"
#include "ui/LFOPanel.h"
#include "ui/MasterPanel.h"
#include "ui/ModView.h"
#include "ui/Readable.h"
#include "ui/RoutingView.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tolvar
{
namespace
{
using test::EditorRig;

// Problems found over a sweep, kept with the smallest knob seen at each window size.
struct Findings
{
    juce::StringArray problems;
    std::map<juce::String, int> smallestKnob;

    void add (const juce::String& where, const juce::String& what) { problems.add (where + ": " + what); }
    void knob (const juce::String& size, int diameter)
    {
        auto [it, inserted] = smallestKnob.try_emplace (size, diameter);
        if (! inserted)
            it->second = std::min (it->second, diameter);
    }
    ::testing::AssertionResult none() const
    {
        if (problems.isEmpty())
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << problems.size() << " problems, the first:";
        for (int i = 0; i < std::min (problems.size(), 40); ++i)
            failure << "\n  " << problems[i];
        return failure;
    }
};

bool shownWithin (const juce::Component& c, const juce::Component& root)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
    {
        if (! p->isVisible())
            return false;
        if (p == &root)
            return true;
    }
    return false;
}

// Where a label's text lands: its font's width and height, placed by its justification.
juce::Rectangle<float> textBounds (juce::Label& label)
{
    const auto font = label.getLookAndFeel().getLabelFont (label);
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
    const juce::Rectangle<float> text (font.getStringWidthFloat (label.getText()), font.getHeight());
    const auto j = label.getJustificationType();
    auto x = area.getX() + (area.getWidth() - text.getWidth()) / 2.0f;
    if (j.testFlags (juce::Justification::left))
        x = area.getX();
    else if (j.testFlags (juce::Justification::right))
        x = area.getRight() - text.getWidth();
    return text.withPosition (x, area.getCentreY() - text.getHeight() / 2.0f);
}

// Closer than this, two labels read as one: side by side, or one over the other ("Balance" over
// "Pan" read as one label).
constexpr float besideGap = 3.0f, underGap = 6.0f;

// One view as a user meets it: inside the window's content, its knobs no smaller than readable,
// every label's text inside the label (and so inside the control's area) and clear of the others.
void inspect (const juce::Component& content, juce::Component& view, const juce::String& where, const juce::String& size,
              Findings& found)
{
    if (! shownWithin (view, content))
        return;
    const auto inContent = [&] (const juce::Component& c) { return content.getLocalArea (&c, c.getLocalBounds()); };
    if (! content.getLocalBounds().contains (inContent (view)))
        found.add (where, "the view at " + inContent (view).toString() + " is not whole");

    std::vector<std::pair<juce::Rectangle<float>, juce::String>> texts;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (! child->isVisible() || child->getBounds().isEmpty())
                continue;
            const auto name = child->getName().isNotEmpty() ? child->getName() : child->getComponentID();
            if (! view.getLocalBounds().contains (view.getLocalArea (child, child->getLocalBounds())))
                found.add (where, "\"" + name + "\" at " + view.getLocalArea (child, child->getLocalBounds()).toString()
                                      + " leaves its view");
            if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && slider->isRotary())
            {
                // The dial: the slider less a value box below it.
                const auto below = slider->getTextBoxPosition() == juce::Slider::TextBoxBelow ? slider->getTextBoxHeight() : 0;
                const auto d = std::min (slider->getWidth(), slider->getHeight() - below);
                found.knob (size, d);
                if (d < ui::readable::knobDiameter)
                    found.add (where, "knob \"" + slider->getTooltip().substring (0, 24) + "\" " + juce::String (d) + " units");
            }
            auto* label = dynamic_cast<juce::Label*> (child);
            if (label != nullptr && label->getText().isNotEmpty() && dynamic_cast<juce::ComboBox*> (&c) == nullptr)
            {
                const auto text = textBounds (*label);
                const auto inside = label->getBorderSize().subtractedFrom (label->getLocalBounds()).toFloat().expanded (0.5f);
                if (text.getHeight() < ui::readable::textHeight)
                    found.add (where, "\"" + label->getText() + "\" drawn " + juce::String (text.getHeight(), 1) + " high");
                if (text.getX() < inside.getX() || text.getRight() > inside.getRight() || text.getHeight() > inside.getHeight())
                    found.add (where, "\"" + label->getText() + "\" is " + juce::String (text.getWidth(), 1) + " wide in "
                                          + juce::String (label->getWidth()));
                texts.emplace_back (view.getLocalArea (label, text), label->getText());
            }
            walk (*child);
        }
    };
    walk (view);
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (texts[i].first.expanded (besideGap / 2.0f, underGap / 2.0f).intersects (texts[j].first.expanded (besideGap / 2.0f, underGap / 2.0f)))
                found.add (where, "\"" + texts[i].second + "\" runs into \"" + texts[j].second + "\"");
}

// The routing view draws its level knobs itself: their labels must read at the readable height and
// stay inside the knob.
void inspectRouting (const juce::Component& content, ui::RoutingView& view, const juce::String& where, Findings& found)
{
    if (! shownWithin (view, content))
        return;
    for (int s = 0; s < (int) view.getSpans().size(); ++s)
        for (int b = 1; b <= view.getSpans()[(size_t) s].branches; ++b)
        {
            const auto knob = view.levelKnobBox (s, b);
            if (! view.getLocalBounds().toFloat().contains (knob))
                found.add (where, "level knob " + juce::String (s) + "/" + juce::String (b) + " leaves the view");
            const auto label = view.knobLabel (s, b);
            const auto font = view.levelLabelFont();
            const auto area = view.levelLabelArea (s, b);
            if (font.getHeight() < ui::readable::textHeight)
                found.add (where, "\"" + label + "\" drawn " + juce::String (font.getHeight(), 1) + " high");
            if (font.getStringWidthFloat (label) > area.getWidth() + 0.5f || font.getHeight() > area.getHeight() + 0.5f)
                found.add (where, "\"" + label + "\" is wider than its place");
            const auto text = juce::Rectangle<float> (font.getStringWidthFloat (label), font.getHeight()).withCentre (area.getCentre());
            if (! view.getLocalBounds().toFloat().contains (text))
                found.add (where, "\"" + label + "\" leaves the view");
            // Clear of the slot discs, the other knobs and the split's mode name.
            for (int i = 0; i < pid::numSlots; ++i)
                if (text.intersects (juce::Rectangle<float> (24.0f, 24.0f).withCentre (view.nodeCentre (i))))
                    found.add (where, "\"" + label + "\" lies on slot " + juce::String (i + 1));
            for (int t = 0; t < (int) view.getSpans().size(); ++t)
            {
                const auto& span = view.getSpans()[(size_t) t];
                for (int c = 1; c <= span.branches; ++c)
                    if (text.intersects (view.levelKnobBox (t, c)))
                        found.add (where, "\"" + label + "\" lies on a knob");
                if (view.getModes()[(size_t) t] != 0 && text.intersects (view.modeNameBox (t)))
                    found.add (where, "\"" + label + "\" runs into \"" + view.modeName (t) + "\"");
            }
        }
    // Every slot's disc and the name under it (as wide as the pitch allows) inside the view.
    for (int i = 0; i < pid::numSlots; ++i)
    {
        const auto c = view.nodeCentre (i);
        const juce::Rectangle<float> node (c.x - 12.0f, c.y - 12.0f, 24.0f, 24.0f);
        const juce::Rectangle<float> name (c.x - (view.pitch() - 6.0f) / 2.0f, c.y + 15.0f, view.pitch() - 6.0f, 14.0f);
        if (! view.getLocalBounds().toFloat().contains (node.getUnion (name)))
            found.add (where, "slot " + juce::String (i + 1) + " leaves the view");
    }
}

void putType (EditorRig& rig, int slot, pid::EffectType type)
{
    auto& p = rig.parameter (pid::slotTypeID (slot));
    p.setValueNotifyingHost (p.convertTo0to1 ((float) type));
    rig.editor->chainView.poll();
    rig.editor->rebuildSlotPanel();
}

void put (EditorRig& rig, const juce::String& id, float value)
{
    auto& p = rig.parameter (id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

// The settings a panel is looked at in, as choices and switches show and hide its controls: as it
// opens, then each choice and switch of the effect at each of its values in turn, and the echo
// chamber's four modes free and synced.
struct Variant
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> settings;
};

std::vector<Variant> variantsOf (EditorRig& rig, pid::EffectType type)
{
    std::vector<Variant> variants (1);
    const auto prefix = pid::effectPrefix (0, type);
    for (const auto& child : rig.processor.effectParameters.state)
    {
        const auto id = child.getProperty ("id").toString();
        auto* parameter = rig.processor.effectParameters.getParameter (id);
        if (! id.startsWith (prefix) || parameter == nullptr)
            continue;
        const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
        const auto values = choice != nullptr ? choice->choices.size() : parameter->getNumSteps() == 2 ? 2 : 0;
        for (int v = 0; v < values; ++v)
            variants.push_back ({ " " + id.fromLastOccurrenceOf (".", false, false) + " " + juce::String (v), { { id, (float) v } } });
    }
    if (type == pid::EchoChamber)
        for (int mode = 0; mode < 4; ++mode)
            variants.push_back ({ " mode " + juce::String (mode) + " synced", { { prefix + "mode", (float) mode }, { prefix + "sync", 1.0f } } });
    return variants;
}

// The sizes the editor allows: its limits at the fixed ratio (every normal window, a taller one too,
// scales one design layout, so these two stand for all), and the wide layout a host that ignores the
// ratio reaches, from its narrowest content (877 x 501: 665 units) to its widest (1600 x 501: 1214).
struct WindowSize
{
    int w, h;
};
constexpr WindowSize sweptSizes[] = { { 720, 501 }, { 1600, 1113 }, { 877, 501 }, { 900, 501 }, { 1200, 600 }, { 1600, 501 } };

juce::String nameOf (WindowSize s) { return juce::String (s.w) + "x" + juce::String (s.h); }

TEST (LayoutSweep, EveryEffectPageStaysReadableAtEverySize)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    Findings found;
    for (const auto size : sweptSizes)
    {
        editor.setSize (size.w, size.h);
        editor.showPage (ui::ChainView::slotPage);
        for (int type = 1; type <= pid::numEffectTypes; ++type)
        {
            putType (rig, 0, (pid::EffectType) type);
            editor.resized();
            for (const auto& variant : variantsOf (rig, (pid::EffectType) type))
            {
                auto& panel = *editor.effectPanel;
                for (const auto& [id, value] : variant.settings)
                    put (rig, id, value);
                panel.timerCallback();
                for (int page = 0; page < std::max (1, panel.numPageButtons()); ++page)
                {
                    if (panel.numPageButtons() > 0)
                        panel.pageButton (page)->onClick();
                    const auto where = nameOf (size) + " " + pid::effectKeys[(size_t) type - 1] + " page " + juce::String (page)
                                     + variant.name;
                    inspect (editor.content, panel, where, nameOf (size), found);
                    // The normal layout has room for the slot's visual beside the controls, but on the
                    // echo chamber's Tone page, whose bands take it (the EQ view above stays).
                    const bool toneBands = type == pid::EchoChamber && page == 3;
                    if (! editor.wide && ! toneBands)
                        for (auto* view : { editor.visual.get(), editor.visualCompanion.get() })
                            if (view != nullptr && view->isVisible() && view->getBounds().isEmpty())
                                found.add (where, "the slot's visual gave way");
                    // A group keeps its controls in one row where a row holds them.
                    juce::StringArray groups;
                    for (const auto& header : panel.getGroupHeaders())
                        if (groups.contains (header.text))
                            found.add (where, "the group \"" + header.text + "\" is split across rows");
                        else
                            groups.add (header.text);
                    if (page == 0 && editor.slotStrip != nullptr)
                        inspect (editor.content, *editor.slotStrip, where + " strip", nameOf (size), found);
                }
                for (const auto& [id, value] : variant.settings)
                    put (rig, id, rig.parameter (id).convertFrom0to1 (rig.parameter (id).getDefaultValue()));
            }
        }
    }
    for (auto& [size, d] : found.smallestKnob)
        RecordProperty (("smallest knob " + size).toStdString(), d);
    EXPECT_TRUE (found.none());
}

// The echo chamber's Tone page in the normal layout: its three bands in one row under the EQ view,
// with the scope's room, where two rows under the view left knobs of 33 units.
TEST (LayoutSweep, TheToneBandsShareOneRowUnderTheEqView)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    editor.setSize (720, 501);
    putType (rig, 0, pid::EchoChamber);
    editor.resized();
    auto& panel = *editor.effectPanel;
    panel.pageButton (3)->onClick();
    std::set<int> tops;
    int smallest = 1000;
    for (const auto& cell : panel.getCells())
        if (cell.isKnob && cell.component->isVisible())
        {
            tops.insert (cell.component->getY());
            smallest = std::min (smallest, cell.component->getWidth());
        }
    EXPECT_EQ (tops.size(), 1u);
    EXPECT_GE (smallest, 44);
    ASSERT_NE (editor.visual, nullptr);
    EXPECT_TRUE (editor.visual->isVisible());
    EXPECT_GE (editor.visual->getWidth(), 600);
    EXPECT_EQ (panel.getGroupHeaders().size(), 3u);
}

TEST (LayoutSweep, LfoMasterEnvelopeAndRoutingViewsStayReadableAtEverySize)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    // A three-band frequency split, a one-slot frequency split under its mode's name and a copy
    // split with one dry branch: every label the level knobs can show.
    for (int n = 0; n < pid::numSlots; ++n)
        putType (rig, n, n == 5 ? pid::EchoChamber : pid::Delay);
    put (rig, "route.1.branch", 1.0f);
    put (rig, "route.2.branch", 2.0f);
    put (rig, "route.3.branch", 3.0f);
    put (rig, "split.1.mode", 1.0f);
    put (rig, "route.5.branch", 1.0f);
    put (rig, "split.5.mode", 1.0f);
    put (rig, "route.6.branch", 1.0f);
    put (rig, "route.6.start", 1.0f);
    put (rig, "route.7.branch", 1.0f);
    rig.processor.writeTreesWithoutUndo();
    Findings found;
    for (const auto size : sweptSizes)
    {
        editor.setSize (size.w, size.h);
        const auto at = nameOf (size);
        editor.showPage (ui::ChainView::lfoPage);
        editor.resized();
        for (auto& lfo : editor.modView->lfoPanels)
            inspect (editor.content, *lfo, at + " LFO", at, found);
        editor.showPage (ui::ChainView::routingPage);
        editor.routingView->readState();
        editor.resized();
        EXPECT_EQ (editor.routingView->getSpans().size(), 3u);
        inspectRouting (editor.content, *editor.routingView, at + " routing", found);
        editor.showPage (ui::ChainView::slotPage);
        if (editor.wide)
        {
            editor.wideTab = 5;
            editor.resized();
        }
        inspect (editor.content, *editor.masterPanel, at + " master", at, found);
        if (editor.wide)
        {
            editor.wideTab = 1;
            editor.resized();
        }
        for (auto* envelope : { editor.envelopeA.get(), editor.envelopeB.get() })
            inspect (editor.content, *envelope, at + " envelope", at, found);
        editor.wideTab = 0;
    }
    EXPECT_TRUE (found.none());
}
} // namespace
} // namespace tolvar
