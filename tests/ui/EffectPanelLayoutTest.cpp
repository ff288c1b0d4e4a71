#include "PluginProcessor.h"
#include "ui/EffectPanel.h"
#include "ui/Readable.h"

#include <gtest/gtest.h>

#include <map>

namespace tolvar
{
namespace
{
using ui::EffectPanel;
using Entry = EffectPanel::ControlEntry;

// Panels over the multiband's float parameters and a few choices and switches.
class PanelLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { processor = new TolvarAudioProcessor(); }
    static void TearDownTestSuite()
    {
        delete processor;
        processor = nullptr;
    }

    static Entry entry (pid::EffectType type, const char* name, const char* label = "")
    {
        Entry e;
        e.id = pid::effectPrefix (0, type) + name;
        e.label = label;
        return e;
    }
    static std::vector<Entry> knobs (int n)
    {
        static const char* const names[] = { "lowFreq", "highFreq", "lowThreshold", "lowRatio", "lowGain", "midThreshold", "midRatio",
                                             "midGain", "highThreshold", "highRatio", "highGain", "attack", "release", "output" };
        std::vector<Entry> list;
        for (int i = 0; i < n; ++i)
            list.push_back (entry (pid::Multiband, names[i], "K"));
        return list;
    }
    static std::unique_ptr<EffectPanel> panel (std::vector<Entry> entries, int w, int h, juce::String title = {})
    {
        auto p = std::make_unique<EffectPanel> (processor->effectParameters, processor->modulation, title, std::move (entries));
        p->setSize (w, h);
        return p;
    }
    // The number of knobs in each row, by the rows' top edges.
    static std::vector<int> rowCounts (const EffectPanel& p)
    {
        std::map<int, int> rows;
        for (const auto& c : p.getCells())
            if (c.isKnob && c.component->isVisible())
                ++rows[c.component->getY()];
        std::vector<int> counts;
        for (auto& [y, n] : rows)
            counts.push_back (n);
        return counts;
    }

    // The smallest knob shown, and whether every label's text fits its label.
    static int smallestKnob (const EffectPanel& p)
    {
        int d = 1000;
        for (const auto& c : p.getCells())
            if (c.isKnob && c.component->isVisible())
                d = std::min ({ d, c.component->getWidth(), c.component->getHeight() });
        return d;
    }
    static bool labelsFit (const EffectPanel& p)
    {
        for (const auto& c : p.getCells())
            if (auto* label = c.labelComponent.get(); label != nullptr && label->isVisible())
            {
                const auto font = label->getLookAndFeel().getLabelFont (*label);
                if (font.getStringWidthFloat (label->getText()) > (float) label->getWidth() + 0.5f
                    || font.getHeight() < ui::readable::textHeight)
                    return false;
            }
        return true;
    }

    static inline TolvarAudioProcessor* processor = nullptr;
};

TEST_F (PanelLayout, AutomaticRowsBalanceTheSpans)
{
    auto nine = panel (knobs (9), 428, 300);   // a grid 400 wide: 6 columns fit, rows of 5 and 4
    EXPECT_EQ (rowCounts (*nine), std::vector<int> ({ 5, 4 }));
    const auto& first = *nine->getCells()[0].component;
    const auto& second = *nine->getCells()[1].component;
    EXPECT_EQ (second.getX() - first.getX(), 80);   // 400 / 5 per column

    EXPECT_EQ (rowCounts (*panel (knobs (6), 1400, 300)), std::vector<int> ({ 6 }));
    EXPECT_EQ (rowCounts (*panel (knobs (7), 1400, 300)), std::vector<int> ({ 4, 3 }));
}

TEST_F (PanelLayout, ExplicitRowsIndentsAndHeaders)
{
    auto list = knobs (6);
    list[0].group = list[1].group = "Env";
    list[2].newRow = true;
    list[2].group = "Env";
    list[3].indent = 2;
    auto p = panel (list, 628, 300);
    EXPECT_EQ (rowCounts (*p), std::vector<int> ({ 2, 4 }));
    // Two neighbours of one group share a strip; the same text in the next row starts another.
    ASSERT_EQ (p->getGroupHeaders().size(), 2u);
    EXPECT_EQ (p->getGroupHeaders()[0].text, "Env");
    const auto cw = 600 / 6;   // the widest row: 4 spans and an indent of 2
    EXPECT_EQ (p->getGroupHeaders()[0].area.getWidth(), 2 * cw);
    const auto x = [&] (int i) { return p->getCells()[(size_t) i].component->getX(); };
    EXPECT_EQ (x (3) - x (2), 3 * cw);   // the indent leaves two empty columns

    // A span below 1 counts as 1, a negative indent as 0.
    auto odd = knobs (2);
    odd[0].span = 0;
    odd[1].indent = -2;
    auto q = panel (odd, 228, 200);
    EXPECT_EQ (q->getCells()[0].span, 1);
    EXPECT_EQ (q->getCells()[1].indent, 0);
}

TEST_F (PanelLayout, StackedMenusPagesAndTheHeader)
{
    // The duck's division stacks under its source: 34 lower, 51 when it has a label.
    auto source = entry (pid::Duck, "source");
    auto division = entry (pid::Duck, "division");
    division.stackUnder = true;
    auto p = panel ({ source, division, entry (pid::Duck, "amount", "Amount") }, 400, 200);
    const auto& cells = p->getCells();
    EXPECT_EQ (cells[1].component->getY() - cells[0].component->getY(), 34);
    division.label = "Division";
    division.comboLabel = true;
    p = panel ({ source, division }, 400, 200);
    EXPECT_EQ (p->getCells()[1].component->getY() - p->getCells()[0].component->getY(), 51);
    // After a knob it is an ordinary cell.
    auto afterKnob = knobs (1);
    afterKnob.push_back (division);
    auto next = panel (afterKnob, 400, 200);
    EXPECT_GE (next->getCells()[1].component->getX(), 14 + 372 / 2);   // the second column

    auto paged = knobs (4);
    paged[2].page = paged[3].page = 1;
    p = panel (paged, 500, 300, "Paged");
    p->setPages ({ "A", "B", "C" }, 7, {});
    EXPECT_EQ (p->getCurrentPage(), 2);
    p->setPages ({ "A", "B" }, -1, {});
    EXPECT_EQ (p->numPageButtons(), 2);
    EXPECT_EQ (p->getCurrentPage(), 0);
    EXPECT_TRUE (p->getCells()[0].component->isVisible());
    EXPECT_FALSE (p->getCells()[2].component->isVisible());
    // Page buttons fill the header from the right, 64 per slot.
    EXPECT_EQ (p->pageButton (1)->getBounds(), juce::Rectangle<int> (14 + 472 - 64 + 2, 4, 60, 20));

    // Controls without a title are never placed in a header row.
    auto law = entry (pid::Duck, "source");
    law.inHeader = true;
    p = panel ({ law, entry (pid::Duck, "amount", "Amount") }, 400, 200);
    EXPECT_TRUE (p->getCells()[0].component->getBounds().isEmpty());
    p = panel ({ law, entry (pid::Duck, "amount", "Amount") }, 400, 200, "T");
    EXPECT_EQ (p->getCells()[0].component->getBounds(), juce::Rectangle<int> (14 + 372 - 120, 3, 120, 22));
}

// Where the balanced rows leave knobs too small or labels too narrow, the grid takes the rows and
// columns that read, and views beside the grid give way when even those do not.
TEST_F (PanelLayout, KnobsAndLabelsStayReadableInSmallGrids)
{
    struct Case
    {
        const char* what;
        int knobs, w, h;
        bool newRows;
        std::vector<int> rows;
    };
    const Case cases[] = {
        // Nine knobs 183 by 182: two rows of 5 and 4 would be 14 across.
        { "nine in a narrow grid", 9, 211, 228, false, { 3, 3, 3 } },
        // Three explicit rows of four leave 28-unit knobs 154 high: balanced rows do not.
        { "explicit rows too tall", 12, 600, 200, true, { 6, 6 } },
        // Room enough: the rows as always.
        { "nine in a wide grid", 9, 428, 300, false, { 5, 4 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto list = knobs (c.knobs);
        if (c.newRows)
            for (size_t i = 4; i < list.size(); i += 4)
                list[i].newRow = true;
        auto p = panel (list, c.w, c.h, "T");
        EXPECT_EQ (rowCounts (*p), c.rows);
        EXPECT_GE (smallestKnob (*p), ui::readable::knobDiameter);
        EXPECT_TRUE (labelsFit (*p));
    }

    // The side view stays while the grid beside it reads, and gives way (keeping its visibility)
    // when it does not; a wider panel brings it back.
    juce::Component side;
    auto p = panel (knobs (12), 463, 228, "T");
    p->setSideView (&side, 236, 188);
    EXPECT_TRUE (side.getBounds().isEmpty());
    EXPECT_TRUE (side.isVisible());
    EXPECT_GE (smallestKnob (*p), ui::readable::knobDiameter);
    p->setSize (1012, 228);
    EXPECT_EQ (side.getBounds(), juce::Rectangle<int> (1012 - 14 - 236, 28 + 8 + (182 - 188 + 6) / 2, 236, 182));
    EXPECT_GE (smallestKnob (*p), ui::readable::knobDiameter);
    EXPECT_LT (p->getCells().back().component->getRight(), side.getX());

    // Rows asked for (a band to a row) are kept while the side view gives way: balancing them anew
    // beside it would read too, but would break the bands across rows.
    auto bands = knobs (8);
    bands[0].newRow = bands[4].newRow = true;
    auto q = panel (bands, 463, 228, "T");
    q->setSideView (&side, 236, 188);
    EXPECT_EQ (rowCounts (*q), std::vector<int> ({ 4, 4 }));
    EXPECT_TRUE (side.getBounds().isEmpty());
    EXPECT_GE (smallestKnob (*q), ui::readable::knobDiameter);
}

// A group's controls stay in one row: three bands of 3, 4 and 3 in two rows break between bands.
TEST_F (PanelLayout, GroupsStayTogetherInBalancedRows)
{
    auto list = knobs (10);
    for (size_t i = 0; i < list.size(); ++i)
        list[i].group = i < 3 ? "Low" : i < 7 ? "Mid" : "High";
    auto p = panel (list, 466, 300);
    EXPECT_EQ (rowCounts (*p), std::vector<int> ({ 7, 3 }));
    ASSERT_EQ (p->getGroupHeaders().size(), 3u);
    EXPECT_EQ (p->getGroupHeaders()[1].area.getY(), p->getGroupHeaders()[0].area.getY());
}

// A labelled menu under a row of knobs keeps its label clear of theirs, lowered off the knobs'
// centre line when the row is short: "Balance" over "Pan" read as one label.
TEST_F (PanelLayout, AMenuLabelKeepsClearOfTheKnobLabelAbove)
{
    auto balance = entry (pid::Multiband, "lowGain", "Balance");
    auto pan = entry (pid::Duck, "source", "Pan");
    pan.comboLabel = true;
    pan.newRow = true;
    for (int height : { 158, 300 })   // rows of 70, where a knob is 47, and of 141
    {
        SCOPED_TRACE (height);
        auto p = panel ({ balance, pan }, 200, height);
        const auto& above = *p->getCells()[0].labelComponent;
        const auto& under = *p->getCells()[1].labelComponent;
        EXPECT_GE (under.getY() - above.getBottom(), 6);
        EXPECT_EQ (p->getCells()[1].component->getY(), under.getBottom() + 3);
        EXPECT_LE (p->getCells()[1].component->getBottom(), height - 10);
    }
}

// A label a little narrow for its text draws it smaller, never below the readable height, and goes
// back to the look's height when there is room again.
TEST_F (PanelLayout, NarrowLabelsShrinkToTheReadableHeight)
{
    auto list = knobs (4);
    list[0].newRow = true;   // one row of four, however narrow
    list[3].label = "Resonance";
    auto p = panel (list, 28 + 4 * 120, 300);
    auto& label = *p->getCells()[3].labelComponent;
    const auto font = [&] { return label.getLookAndFeel().getLabelFont (label); };
    const auto full = font().getHeight();
    p->setSize (28 + 4 * 58, 300);
    ASSERT_EQ (rowCounts (*p), std::vector<int> ({ 4 }));
    EXPECT_LT (font().getHeight(), full);
    EXPECT_GE (font().getHeight(), ui::readable::textHeight);
    EXPECT_TRUE (labelsFit (*p));
    p->setSize (28 + 4 * 120, 300);
    EXPECT_FLOAT_EQ (font().getHeight(), full);
}

// Disabling keeps the first tooltip; enabling brings it back; an empty reason leaves the tooltip.
TEST_F (PanelLayout, DisableReasonsSwapTheTooltip)
{
    auto k = knobs (1);
    k[0].tooltip = "Own";
    auto p = panel (k, 300, 200);
    const auto id = k[0].id;
    auto& tip = dynamic_cast<juce::SettableTooltipClient&> (*p->getCells()[0].component);
    p->setControlEnabled (id, false, "First");
    p->setControlEnabled (id, false, "Second");
    EXPECT_EQ (tip.getTooltip(), "Second");
    p->setControlEnabled (id, true, {});
    EXPECT_EQ (tip.getTooltip(), "Second");
    p->setControlEnabled (id, true, "Any");
    EXPECT_EQ (tip.getTooltip(), "Own");
    EXPECT_TRUE (p->getCells()[0].component->isEnabled());

    // A rule false at once disables before any timer tick.
    p->setEnabledWhen (id, pid::effectPrefix (0, pid::Multiband) + "lowFreq", [] (float) { return false; }, {});
    EXPECT_FALSE (p->getCells()[0].component->isEnabled());
}
} // namespace
} // namespace tolvar
