/*
 * Keeps a scrolling list of row strips in step with the sequencer. A timer compares a text
 * signature of the rows with the last one and recreates the strips when it differs; otherwise it
 * just refreshes them and lays them out again if a caption changed. Strips are created in display
 * order but hold the sequencer's own row index. Layout reads the viewport's width, so the viewport
 * must have its bounds first.
 */
#include "ui/SequencerPanel.h"

#include "ParameterIds.h"
#include "ui/DisplayRow.h"
#include "ui/Fonts.h"
#include "ui/SequencerPageHelpers.h"
#include "ui/StringBounds.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr int scrollBarThickness = 8;

// Joins each row's destination and gate flag in sequencer order, such as "x|g;y|v;". Adding,
// removing, reordering or retyping a row changes the text; editing its steps does not.
juce::String rowSignature (const Sequencer& sequencer)
{
    juce::String signature;
    for (int i = 0; i < sequencer.rowCount(); ++i)
    {
        const auto r = displayRow (sequencer, i);
        signature << r.dest << (r.gate ? "|g;" : "|v;");
    }
    return signature;
}
} // namespace

SequencerPanel::SequencerPanel (juce::AudioProcessorValueTreeState& mainTree, juce::AudioProcessorValueTreeState& effectTree,
                                ModulationEngine& engine)
    : state (mainTree), effectState (effectTree), sequencer (engine.sequencer()), editLock (engine.getEditLock())
{
    sceneBar = std::make_unique<SceneBar> (state, sequencer, &editLock);
    sceneBar->onFullChanged = [this] (bool full) { setFullView (full); };
    addAndMakeVisible (*sceneBar);

    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (viewport);

    // The signature starts as "-", which no row list produces, so this first call builds the list
    // even when there are no rows.
    rebuildIfChanged();
    startTimer (125);
}

SequencerPanel::~SequencerPanel()
{
    stopTimer();
    while (! rows.empty())
        rows.pop_back();
}

std::vector<int> SequencerPanel::displayOrder (const Sequencer& sequencer)
{
    const int n = sequencer.rowCount();
    std::vector<std::pair<int, int>> keys ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const auto dest = displayRow (sequencer, i).dest;
        const int slot = slotOf (dest);
        // Pairs sort by slot, then by whether the row is the slot's On row. Slots end at 8, so 9
        // puts the other rows last. Keys (1,1), (9,1), (1,0), (0,1) give the order 3, 2, 0, 1.
        keys[(size_t) i] = slot < 0 ? std::make_pair (9, 1) : std::make_pair (slot, dest == pid::slotEnabledID (slot) ? 0 : 1);
    }
    std::vector<int> order ((size_t) n);
    for (int i = 0; i < n; ++i)
        order[(size_t) i] = i;
    // The sort must be stable: rows with equal keys keep the sequencer's order.
    std::stable_sort (order.begin(), order.end(), [&keys] (int a, int b) { return keys[(size_t) a] < keys[(size_t) b]; });
    return order;
}

void SequencerPanel::rebuildIfChanged()
{
    auto next = rowSignature (sequencer);
    if (next == signature)
        return;
    signature = std::move (next);

    const auto order = displayOrder (sequencer);
    while (! rows.empty())
        rows.pop_back();
    rows.reserve (order.size());
    for (const int index : order)
    {
        // The strip gets the row's index in the sequencer, not its place in the list.
        rows.push_back (std::make_unique<RowStrip> (state, effectState, sequencer, index, &editLock));
        content.addAndMakeVisible (*rows.back());
    }
    layoutRows();
    // The panel's own paint shows a hint when there are no rows, so it must be redrawn as the list
    // fills or empties.
    repaint();
}

void SequencerPanel::layoutRows()
{
    // The scroll bar's width is set aside whether or not the bar is showing, so strips don't
    // change width when it appears.
    const int avail = juce::jmax (viewport.getWidth() - scrollBarThickness, 2);
    const int rowWidth = avail - 2;
    int widest = 60;
    for (const auto& strip : rows)
        widest = juce::jmax (widest, (int) std::ceil (stringBounds (strip->caption.getFont(), strip->caption.getText()).getWidth()));

    // Every strip shares the widest caption, at least 60, so the step cells line up. With 1000
    // pixels available and a widest caption of 60, the cell size is 908 / 32 + 2 = 30.375, rounded
    // to 30.
    const int captionWidth = widest + 14;
    // Halves to even, as the float arithmetic of the layout gives them.
    const int cellSize = (int) std::nearbyint ((float) (avail - widest - 32) / 32.0f + 2.0f);
    int y = 0;
    for (const auto& strip : rows)
    {
        if (strip->captionWidth != captionWidth || strip->cellSize != cellSize)
        {
            strip->captionWidth = captionWidth;
            strip->cellSize = cellSize;
            // Called by hand because setBounds calls resized only when the size changes, and new
            // caption or cell widths can leave the strip's size as it was.
            strip->resized();
        }
        const int height = juce::jmax (strip->preferredHeight(), 0);
        strip->setBounds (0, y, rowWidth, height);
        y += height + 2;
    }
    content.setSize (rowWidth, y);
}

void SequencerPanel::showRowFor (const juce::String& parameterID)
{
    // Catches up first, so a row added since the last timer tick is found and already has its
    // position.
    rebuildIfChanged();
    for (const auto& strip : rows)
        if (strip->dest == parameterID)
        {
            if (viewport.getViewedComponent() != nullptr)
                viewport.setViewPosition (0, strip->getY());
            return;
        }
}

void SequencerPanel::setFullView (bool full)
{
    sequencerFullView() = full;
    for (const auto& strip : rows)
        strip->setFull (full);
    // The strips' preferred heights are read again, which moves the strips below.
    layoutRows();
}

void SequencerPanel::timerCallback()
{
    rebuildIfChanged();
    bool captionChanged = false;
    // The refresh stands left of the "or" so that it runs for each strip; the other way round, the
    // first changed caption would skip the rest.
    for (const auto& strip : rows)
        captionChanged = strip->refresh() || captionChanged;
    if (captionChanged)
        layoutRows();
}

void SequencerPanel::paint (juce::Graphics& g)
{
    if (! rows.empty())
        return;
    const auto area = viewport.getBounds();
    g.setColour (juce::Colour (0xff1a1b22));
    g.fillRect (area);
    g.setColour (juce::Colour (0xff7e8290));
    g.setFont (baseFont (13.0f, false));
    g.drawFittedText (juce::String (juce::CharPointer_UTF8 ("Put an effect in a slot to get its On row here, or right-click\n"
                                                            "any knob or switch \xe2\x86\x92 Sequencer row")),
                      area, juce::Justification::centred, 2, 0.0f);
}

void SequencerPanel::resized()
{
    auto area = getLocalBounds();
    sceneBar->setBounds (area.removeFromTop (juce::jmin (32, area.getHeight())));
    area.removeFromTop (juce::jmin (2, area.getHeight()));
    viewport.setBounds (area);
    // Needed after the viewport's new bounds, from which the row width and cell size are worked
    // out.
    layoutRows();
}
} // namespace tolvar::ui
