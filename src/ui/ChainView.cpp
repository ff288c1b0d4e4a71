#include "ui/ChainView.h"

#include "ModulationEngine.h"

namespace tolvar::ui
{
namespace
{
juce::String routeID (int slot, const char* name)
{
    return "route." + juce::String (slot) + "." + name;
}
} // namespace

ChainView::ChainView (juce::AudioProcessorValueTreeState& tree, ModulationEngine& modulation)
    : state (tree), engine (modulation), frames (*this, [this] (double t) { advanceFrame (t); })
{
    for (int n = 0; n < pid::numSlots; ++n)
    {
        auto& s = slots[(size_t) n];
        s.enabledValue = state.getRawParameterValue (pid::slotEnabledID (n));
        s.liveEnabled = engine.bindValue (pid::slotEnabledID (n));
        s.typeValue = state.getRawParameterValue (pid::slotTypeID (n));
        s.branchValue = state.getRawParameterValue (routeID (n, "branch"));
        s.type = readType (n);
        s.startValue = state.getRawParameterValue (routeID (n, "start"));
        s.branch = readBranch (n);
    }
    updateSplits();
    startTimer (pollMs);
}

ChainView::~ChainView()
{
    stopTimer();
}

void ChainView::setPage (Page newPage)
{
    if (newPage == page)
        return;
    page = newPage;
    repaint();
    if (onPage)
        onPage (page);
}

void ChainView::setSelectedSlot (int slot)
{
    if (slot == selected)
        return;
    selected = juce::jlimit (0, pid::numSlots - 1, slot);
    repaint();
    if (onSelect)
        onSelect (selected);
}

int ChainView::readType (int slot) const
{
    const auto* value = slots[(size_t) slot].typeValue;
    return value == nullptr ? 0 : juce::jlimit (0, pid::numEffectTypes, (int) value->load());
}

int ChainView::readBranch (int slot) const
{
    const auto* value = slots[(size_t) slot].branchValue;
    return value == nullptr ? 0 : juce::jlimit (0, 3, juce::roundToInt (value->load()));
}

bool ChainView::readGated (int slot) const
{
    // Every scene holds the same rows in the same order: the gate row is found by position.
    const auto& sequencer = engine.sequencer();
    const auto id = pid::slotEnabledID (slot);
    const auto& owned = sequencer.ownedScene (0).rows;
    const auto found = std::find_if (owned.begin(), owned.end(), [&] (const SequencerRow& r) { return r.dest == id; });
    if (found == owned.end())
        return false;
    const auto& rows = sequencer.ownedScene (juce::jlimit (0, Sequencer::numScenes - 1, (int) sequencer.playingScene.load())).rows;
    const auto index = (size_t) std::distance (owned.begin(), found);
    if (index >= rows.size())
        return false;
    const auto& row = rows[index];
    if (row.muted)
        return false;
    if (row.vary > 0.0f)
        return true;
    const auto n = juce::jlimit (1, SequencerRow::maxSteps, (int) row.length);
    for (int i = 0; i < n; ++i)
        if (row.steps[(size_t) i] <= 0.5f || row.probability[(size_t) i] < 1.0f)
            return true;
    return false;
}

bool ChainView::updateSplits()
{
    std::array<int, pid::numSlots> branches {};
    std::array<bool, pid::numSlots> joins {};
    int first = -1, last = -2, count = 0;
    const auto close = [&] {
        for (int n = first; n >= 0 && n <= last; ++n)
        {
            branches[(size_t) n] = count;
            joins[(size_t) n] = n < last;
        }
    };
    for (int n = 0; n < pid::numSlots; ++n)
    {
        const auto b = slots[(size_t) n].branch;
        if (b == 0)
            continue;
        const auto* start = slots[(size_t) n].startValue;
        if (first < 0 || last != n - 1 || (start != nullptr && start->load() > 0.5f))
        {
            close();
            first = n;
            count = 2;
        }
        last = n;
        count = std::max (count, std::min (b, 3));
    }
    close();

    bool changed = false;
    for (size_t n = 0; n < slots.size(); ++n)
    {
        changed = changed || slots[n].splitBranches != branches[n] || slots[n].joinsNext != joins[n];
        slots[n].splitBranches = branches[n];
        slots[n].joinsNext = joins[n];
    }
    return changed;
}

void ChainView::timerCallback()
{
    bool changed = false;
    for (int n = 0; n < pid::numSlots; ++n)
    {
        auto& s = slots[(size_t) n];
        const auto type = readType (n);
        if (type != s.type)
        {
            s.type = type;
            if (onTypeChanged)
                onTypeChanged (n);
            changed = true;
        }
        if (makeIcon && s.iconType != s.type)
        {
            auto icon = makeIcon (n, (pid::EffectType) s.type);
            std::swap (s.icon, icon);
            s.iconType = s.type;
            changed = true;
        }
        const auto shape = filterShapeOf ? filterShapeOf (n) : -1;
        changed = changed || shape != s.filterShape;
        s.filterShape = shape;
        const auto branch = readBranch (n);
        changed = changed || branch != s.branch;
        s.branch = branch;
        const bool on = s.liveEnabled != nullptr ? s.liveEnabled->load() > 0.5f
                      : s.enabledValue == nullptr || s.enabledValue->load() > 0.5f;
        const bool gated = readGated (n);
        changed = changed || on != s.on || gated != s.gated;
        s.on = on;
        s.gated = gated;
    }
    if (updateSplits() || changed)
        repaint();
}

void ChainView::advanceFrame (double t)
{
    auto dt = lastFrameTime == 0.0 ? 1.0 / 60.0 : std::max (0.0, std::min (t - lastFrameTime, 0.1));
    lastFrameTime = t;
    for (auto& s : slots)
        if (s.icon != nullptr && s.icon->advance (static_cast<float> (dt)))
            repaint (s.bounds.getIntersection (getLocalBounds()));
}

void ChainView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1b22));
}
} // namespace tolvar::ui
