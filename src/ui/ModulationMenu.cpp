/*
 * Fills a parameter's modulation menu and carries out the item chosen from it. The two halves
 * share nothing but the item id: addModulationItems() packs a list index into it,
 * handleModulationItem() unpacks it. Each takes the engine's edit lock for its own duration, not
 * for the time the menu is open, so the second half looks at a route's or row's destination again
 * before it removes anything.
 */
#include "ui/ModulationMenu.h"

#include "ModulationEngine.h"
#include "ParameterIds.h"

namespace tolvar::ui
{
namespace
{
// A removal's id is its base plus a list index, so each range must end before the next base.
constexpr int removeRouteBase = 100, addRow = 200, removeRowBase = 300, slotEnvA = 400, slotEnvB = 401;

// Clamped, so the result can index a scene whatever number is stored as selected.
int editScene (const ModulationEngine& engine)
{
    return juce::jlimit (0, Sequencer::numScenes - 1, (int) engine.sequencer().selectedScene.load());
}

// The new route starts at an amount of 0.2; the caller resolves the destination record.
void addRouteFrom (ModulationEngine& engine, int kind, int index, const juce::String& parameterId, int record)
{
    ModRoute route;
    route.srcKind = kind;
    route.srcIndex = index;
    route.dest = parameterId;
    route.destSlot = record;
    route.amount = 0.2f;
    engine.matrix().addRoute (route);
}
} // namespace

juce::String routeSourceLabel (int kind, int index)
{
    switch (kind)
    {
        case ModRoute::lfoSource: return "LFO " + juce::String (index + 1);
        case ModRoute::envSource: return "Env " + juce::String (index + 1);
        // Slot envelopes are numbered in pairs, two to a slot, so even indices are A and odd ones
        // B.
        case ModRoute::slotEnvSource: return juce::String ("Env ") + (index % 2 == 0 ? "A" : "B");
        default: return "Seq " + juce::String (index + 1);
    }
}

void addModulationItems (juce::PopupMenu& menu, ModulationEngine& engine, const juce::String& parameterId,
                         bool allowSlotEnvelopes)
{
    // Held over both passes: the indices collected first must still fit the lists when the items
    // are built from them.
    const juce::ScopedLock sl (engine.getEditLock());
    juce::Array<int> routes, rows;
    const auto& routeList = engine.matrix().published()->routes;
    for (int i = 0; i < (int) routeList.size(); ++i)
        if (routeList[(size_t) i].dest == parameterId)
            routes.add (i);
    const auto& rowList = engine.sequencer().ownedScene (editScene (engine)).rows;
    for (int r = 0; r < (int) rowList.size(); ++r)
        if (rowList[(size_t) r].dest == parameterId)
            rows.add (r);

    if (! routes.isEmpty() || ! rows.isEmpty())
    {
        menu.addSectionHeader ("Active routes");
        for (auto i : routes)
        {
            const auto& route = routeList[(size_t) i];
            // The id carries the index in the whole route list, not among the matches: if only
            // route 7 targets the parameter, its item is 107.
            menu.addItem (removeRouteBase + i, "Remove " + routeSourceLabel (route.srcKind, route.srcIndex) + "   amt "
                                                   + juce::String (route.amount, 2));
        }
        for (auto r : rows)
        {
            const auto& row = rowList[(size_t) r];
            menu.addItem (removeRowBase + r, juce::String ("Remove Sequencer ") + (row.gate ? "gate row" : "row") + " ("
                                                 + juce::String (row.length) + " steps)");
        }
        menu.addSeparator();
        menu.addSectionHeader ("Add modulation");
    }
    // Ids start at 1 because a PopupMenu returns 0 when it is closed without a choice.
    for (int l = 1; l <= ModulationEngine::numLfos; ++l)
        menu.addItem (l, "LFO " + juce::String (l));
    menu.addSeparator();
    // A negative slot means the parameter belongs to no slot, so there are no slot envelopes to
    // offer.
    if (allowSlotEnvelopes && pid::slotOfParameter (parameterId) >= 0)
    {
        menu.addItem (slotEnvA, "Slot Env A");
        menu.addItem (slotEnvB, "Slot Env B");
        menu.addSeparator();
    }
    menu.addItem (addRow, "Sequencer row");
}

void handleModulationItem (int id, ModulationEngine& engine, const juce::String& parameterId)
{
    const juce::ScopedLock sl (engine.getEditLock());
    if (id >= 1 && id <= ModulationEngine::numLfos)
    {
        addRouteFrom (engine, ModRoute::lfoSource, id - 1, parameterId, engine.resolveDestSlot (parameterId));
    }
    else if (id >= removeRouteBase && id < removeRouteBase + ModMatrix::maxRoutes)
    {
        const auto i = (size_t) (id - removeRouteBase);
        // The route is erased from a clone, which then replaces the published list as a whole. If
        // route i is gone or has another destination, the clone is dropped and nothing is
        // published.
        auto copy = engine.matrix().cloneOwner();
        if (i < copy->routes.size() && copy->routes[i].dest == parameterId)
        {
            copy->routes.erase (copy->routes.begin() + (std::ptrdiff_t) i);
            engine.matrix().publish (std::move (copy));
        }
    }
    else if (id == addRow)
    {
        engine.addSequencerRowFor (parameterId);
    }
    else if (id >= removeRowBase && id < removeRowBase + Sequencer::maxRows)
    {
        const auto r = id - removeRowBase;
        const auto& rows = engine.sequencer().ownedScene (0).rows;
        if (r < (int) rows.size() && rows[(size_t) r].dest == parameterId)
            engine.sequencer().removeRow (r);
    }
    else if (id == slotEnvA || id == slotEnvB)
    {
        const auto slot = pid::slotOfParameter (parameterId);
        const auto record = engine.resolveDestSlot (parameterId);
        // Nothing is added unless both the slot and the destination record resolve. Envelope B
        // (401) of slot 3, counted from 0, becomes source 3 * 2 + 1 = 7, which routeSourceLabel()
        // shows as "Env B".
        if (slot >= 0 && slot < pid::numSlots && record >= 0)
            addRouteFrom (engine, ModRoute::slotEnvSource, slot * 2 + (id - slotEnvA), parameterId, record);
    }
}
} // namespace tolvar::ui
