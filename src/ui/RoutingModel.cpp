/*
 * Caches the slot routing held in the parameters and turns requests to change it into named
 * parameter edits. The constructor looks up the raw values once; after that readState derives
 * slots, spans, spanOf, levels and modes from them. The editing methods check their arguments
 * against this cache, build a list of ids and values and hand it to commit, which rereads the
 * parameters, so they leave the cache alone themselves. Slots count from 0 and branches from 1.
 * Branch 0 is the main line, and -1 in spanOf marks a slot outside a split.
 */
#include "ui/RoutingView.h"

#include "ModulationEngine.h"
#include "dsp/ClampedIndex.h"
#include "ui/ChainView.h"
#include "ui/ParameterEdit.h"

#include <cmath>
#include <limits>

namespace tolvar::ui
{
namespace
{
juce::String routeID (int slot, const char* name)
{
    return "route." + juce::String (slot) + "." + name;
}

juce::String modeID (int firstSlot)
{
    return "split." + juce::String (firstSlot) + ".mode";
}

int nearestClamped (const std::atomic<float>* value, int low, int high)
{
    return value == nullptr ? 0 : dsp::roundedIndex (value->load(), low, high);
}
} // namespace

const std::array<const char*, 4> modeNames { "Copy", "Frequency", "Mid/Side", "Left/Right" };

RoutingView::RoutingView (juce::AudioProcessorValueTreeState& tree, ModulationEngine& modulation,
                          juce::UndoManager* undoManager, ChainView* chainView)
    : state (tree), engine (modulation), undo (undoManager), chain (chainView)
{
    // readState refills spanOf only when the span list differs from the cached one. With no splits
    // at start-up both lists are empty, so without this fill the entries would stay uninitialised.
    spanOf.fill (-1);
    for (int n = 0; n < pid::numSlots; ++n)
    {
        auto& v = values[(size_t) n];
        v.branch = state.getRawParameterValue (routeID (n, "branch"));
        v.start = state.getRawParameterValue (routeID (n, "start"));
        v.type = state.getRawParameterValue (pid::slotTypeID (n));
        v.mode = state.getRawParameterValue (modeID (n));
        v.liveEnabled = engine.bindValue (pid::slotEnabledID (n));
        for (int b = 0; b < 3; ++b)
            if (state.getParameter (pid::splitLevelID (n, b)) != nullptr)
                v.liveLevels[(size_t) b] = engine.bindValue (pid::splitLevelID (n, b));
    }
    readState();
}

RoutingView::~RoutingView()
{
}

void RoutingView::poll()
{
    if (readState())
        repaint();
}

// branch counts from 0 here, one less than the lane numbers used elsewhere. NaN stands for a
// missing level or an index out of range, so test the result with std::isnan before using it.
float RoutingView::liveLevel (int firstSlot, int branch) const
{
    if (firstSlot < 0 || firstSlot >= pid::numSlots || branch < 0 || branch > 2)
        return std::numeric_limits<float>::quiet_NaN();
    const auto* value = values[(size_t) firstSlot].liveLevels[(size_t) branch];
    return value == nullptr ? std::numeric_limits<float>::quiet_NaN() : value->load();
}

// Returns whether something shown has changed. Slots come first because spans are found from their
// branch and start values, and spans in turn set the size and order of levels and modes.
bool RoutingView::readState()
{
    bool changed = false;
    std::array<int, pid::numSlots> branch {};
    std::array<bool, pid::numSlots> start {};
    for (int n = 0; n < pid::numSlots; ++n)
    {
        const auto& v = values[(size_t) n];
        SlotState s;
        s.branch = nearestClamped (v.branch, 0, 3);
        s.start = nearestClamped (v.start, 0, 1) != 0;
        s.type = nearestClamped (v.type, 0, pid::numEffectTypes);
        s.enabled = v.liveEnabled == nullptr || v.liveEnabled->load() > 0.5f;
        if (s != slots[(size_t) n])
        {
            slots[(size_t) n] = s;
            changed = true;
        }
        branch[(size_t) n] = s.branch;
        start[(size_t) n] = s.start;
    }

    auto fresh = routing::findSpans (branch, start);
    if (fresh != spans)
    {
        spans = std::move (fresh);
        spanOf.fill (-1);
        size_t branches = 0;
        for (size_t i = 0; i < spans.size(); ++i)
        {
            for (int n = spans[i].first; n <= spans[i].last; ++n)
                spanOf[(size_t) n] = (int) i;
            branches += (size_t) spans[i].branches;
        }
        // levels is one flat list, span after span: if the first span has 2 branches, the second
        // span's levels begin at index 2. Old entries no longer line up once the spans change, so
        // NaN and -1 make the loop below refill them.
        levels.assign (branches, std::numeric_limits<float>::quiet_NaN());
        modes.assign (spans.size(), -1);
        changed = true;
    }

    size_t levelIndex = 0;
    for (size_t i = 0; i < spans.size(); ++i)
    {
        const auto first = spans[i].first;
        const auto mode = nearestClamped (values[(size_t) first].mode, 0, 3);
        if (mode != modes[i])
        {
            modes[i] = mode;
            changed = true;
        }
        // levelIndex advances for skipped branches too, which keeps later spans lined up with
        // their levels.
        for (int b = 0; b < spans[i].branches; ++b, ++levelIndex)
        {
            const auto live = liveLevel (first, b);
            if (std::isnan (live))
                continue;
            // A stored NaN always differs.
            if (! (live == levels[levelIndex]))
            {
                levels[levelIndex] = live;
                changed = true;
            }
        }
    }
    return changed;
}

// Without an undo manager nothing is written. The reread after the edit's scope brings the cache
// up to date at once rather than at the next poll.
void RoutingView::commit (const juce::String& name, const Writes& writes)
{
    if (undo != nullptr)
    {
        ParameterEdit edit (*undo, name);
        for (const auto& [id, value] : writes)
            edit.set (state, id, value);
    }
    readState();
    repaint();
}

void RoutingView::appendSplitDefaults (Writes& writes, int s) const
{
    const juce::String ids[] = { modeID (s), pid::splitLevelID (s, 0), pid::splitLevelID (s, 1), pid::splitLevelID (s, 2),
                                 pid::splitCrossoverID (s, 0), pid::splitCrossoverID (s, 1) };
    // Writes carry values in a parameter's own units, such as 2.0 for branch 2, so the normalised
    // default is converted first. Ids without a parameter are left out.
    for (const auto& id : ids)
        if (auto* p = state.getParameter (id))
            writes.emplace_back (id, p->convertFrom0to1 (p->getDefaultValue()));
}

// Puts the run of free slots after slot i on branch 1 of a new split and leaves branch 2 empty.
// With i = 2 and another split starting at slot 6, e stops at 5 and slots 3 to 5 are taken.
void RoutingView::splitAfter (int i)
{
    if (i < 0 || i + 1 >= pid::numSlots || spanOf[(size_t) i + 1] != -1)
        return;
    auto e = i + 1;
    while (e < pid::numSlots - 1 && spanOf[(size_t) e + 1] == -1)
        ++e;
    Writes writes;
    for (int n = i + 1; n <= e; ++n)
    {
        writes.emplace_back (routeID (n, "branch"), 1.0f);
        // A split right after another one starts afresh.
        writes.emplace_back (routeID (n, "start"), n == i + 1 && spanOf[(size_t) i] != -1 ? 1.0f : 0.0f);
    }
    // Slot e + 1 opens the next split; its start flag keeps that split from running together with
    // the new one.
    if (e < pid::numSlots - 1)
        writes.emplace_back (routeID (e + 1, "start"), 1.0f);
    appendSplitDefaults (writes, i + 1);
    commit ("Split", writes);
}

void RoutingView::branchOff (int slot)
{
    if (slot < 0 || slot >= pid::numSlots || spanOf[(size_t) slot] != -1)
        return;
    auto e = slot;
    while (e < pid::numSlots - 1 && spanOf[(size_t) e + 1] == -1)
        ++e;
    Writes writes;
    writes.emplace_back (routeID (slot, "branch"), 2.0f);
    writes.emplace_back (routeID (slot, "start"), slot > 0 && spanOf[(size_t) slot - 1] != -1 ? 1.0f : 0.0f);
    for (int n = slot + 1; n <= e; ++n)
    {
        writes.emplace_back (routeID (n, "branch"), 1.0f);
        writes.emplace_back (routeID (n, "start"), 0.0f);
    }
    if (e < pid::numSlots - 1)
        writes.emplace_back (routeID (e + 1, "start"), 1.0f);
    appendSplitDefaults (writes, slot);
    commit ("Move to a new branch", writes);
}

void RoutingView::unsplit (int span)
{
    if (span < 0 || span >= (int) spans.size())
        return;
    Writes writes;
    for (int n = spans[(size_t) span].first; n <= spans[(size_t) span].last; ++n)
    {
        writes.emplace_back (routeID (n, "branch"), 0.0f);
        writes.emplace_back (routeID (n, "start"), 0.0f);
    }
    commit ("Join", writes);
}

// Shortens the split to end at slot i: the slots behind it return to the main line, while i and
// those before it keep their branches.
void RoutingView::joinAfter (int i)
{
    if (i < 0 || i >= pid::numSlots || spanOf[(size_t) i] < 0)
        return;
    Writes writes;
    for (int n = i + 1; n <= spans[(size_t) spanOf[(size_t) i]].last; ++n)
    {
        writes.emplace_back (routeID (n, "branch"), 0.0f);
        writes.emplace_back (routeID (n, "start"), 0.0f);
    }
    commit ("Join", writes);
}

// Counts the slots per lane before and after the move, then closes the gap left by an emptied
// lane. With slot 3 on lane 1 and slots 4 and 5 on lane 2, moving slot 3 to lane 3 empties lane 1,
// so lane 2 becomes 1 and lane 3 becomes 2.
void RoutingView::moveToLane (int slot, int lane)
{
    if (slot < 0 || slot >= pid::numSlots || spanOf[(size_t) slot] < 0 || lane < 1 || lane > 3)
        return;
    const auto sp = spans[(size_t) spanOf[(size_t) slot]];
    const auto f = sp.first, l = sp.last, B = sp.branches;
    const auto laneOf = [&] (int n) { return n == slot ? lane : juce::jlimit (1, B, slots[(size_t) n].branch); };

    std::array<int, 4> before {}, after {};
    for (int n = f; n <= l; ++n)
    {
        ++before[(size_t) juce::jlimit (1, B, slots[(size_t) n].branch)];
        ++after[(size_t) laneOf (n)];
    }
    // An empty branch keeps its place; a lane this move empties loses it.
    std::array<int, 4> renumbered {};
    int K = 0;
    for (int E = 1; E <= std::max (lane, B); ++E)
        if (before[(size_t) E] == 0 || after[(size_t) E] > 0)
            renumbered[(size_t) E] = ++K;

    Writes writes;
    // One remaining lane is no split, so the whole span returns to the main line. With slot 3 on
    // lane 1 and slot 4 on lane 2, moving slot 3 to lane 2 leaves K at 1.
    if (K < 2)
    {
        for (int n = f; n <= l; ++n)
        {
            writes.emplace_back (routeID (n, "branch"), 0.0f);
            writes.emplace_back (routeID (n, "start"), 0.0f);
        }
        commit ("Join", writes);
        return;
    }
    for (int n = f; n <= l; ++n)
        if (renumbered[(size_t) laneOf (n)] != slots[(size_t) n].branch)
            writes.emplace_back (routeID (n, "branch"), (float) renumbered[(size_t) laneOf (n)]);
    // Levels travel with their lanes; every value is read before anything is written.
    for (int E = 1; E <= B; ++E)
    {
        const auto N = renumbered[(size_t) E];
        if (N > 0 && N != E && state.getParameter (pid::splitLevelID (f, E - 1)) != nullptr)
            writes.emplace_back (pid::splitLevelID (f, N - 1), ParameterEdit::read (state, pid::splitLevelID (f, E - 1), 0.0f));
    }
    commit ("Move to branch " + juce::String (renumbered[(size_t) lane]), writes);
}

// The mode is stored under the split's first slot, so a slot that no longer opens a split is
// refused.
void RoutingView::setSplitMode (int firstSlot, int mode)
{
    // The menu may have been open while the routing changed.
    if (firstSlot < 0 || firstSlot >= pid::numSlots || spanOf[(size_t) firstSlot] < 0
        || spans[(size_t) spanOf[(size_t) firstSlot]].first != firstSlot)
        return;
    commit ("Split mode", { { modeID (firstSlot), (float) juce::jlimit (0, 3, mode) } });
}
} // namespace tolvar::ui
