/*
 * Checks the menu entries that add and remove modulation for one parameter. One function fills a
 * menu and another carries out the chosen item, and they share nothing but the item ID: 1 to 8 add
 * an LFO, 100 + n removes route n, 200 adds a sequencer row, 300 + n removes row n, and 400 and
 * 401 add the slot's envelopes. The tests never open a menu: they turn its items into one line of
 * text, or pass IDs to the handler and read the published routes and the row count.
 */
#include "PluginProcessor.h"
#include "ui/ModulationMenu.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
using ui::addModulationItems;
using ui::handleModulationItem;

struct Item
{
    int id;
    juce::String text;
    bool separator, header;
};

std::vector<Item> walk (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // The iterator is not told to search recursively, so items inside submenus would not be
    // listed.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.itemID, i.text, i.isSeparator, i.isSectionHeader });
    }
    return items;
}

juce::String describe (const std::vector<Item>& items)
{
    juce::StringArray lines;
    // The separator test comes first, then the header; only ordinary items show their ID, so a
    // changed ID fails the comparison as a changed text does.
    for (const auto& i : items)
        lines.add (i.separator ? juce::String ("---") : i.header ? "[" + i.text + "]" : juce::String (i.id) + " " + i.text);
    return lines.joinIntoString ("|");
}

class ModulationMenu : public ::testing::Test
{
protected:
    ModulationEngine& engine() { return processor.modulation; }
    // Fetches the published list anew on every call, so each assertion sees the edit made just
    // before it.
    const std::vector<ModRoute>& routes() { return engine().matrix().published()->routes; }
    juce::String menuFor (const juce::String& id, bool slotEnvelopes = true)
    {
        juce::PopupMenu menu;
        addModulationItems (menu, engine(), id, slotEnvelopes);
        return describe (walk (menu));
    }
    void addRoute (int kind, int index, const juce::String& dest, float amount)
    {
        engine().matrix().addRoute ({ kind, index, dest, engine().resolveDestSlot (dest), amount });
    }

    TolvarAudioProcessor processor;
    const juce::String comb = pid::effectPrefix (2, pid::Comb) + "feedback";
    // Ends with the separator that follows the LFOs, so expected texts continue with a bar and the
    // next item.
    const juce::String lfos = "1 LFO 1|2 LFO 2|3 LFO 3|4 LFO 4|5 LFO 5|6 LFO 6|7 LFO 7|8 LFO 8|---";
};

TEST_F (ModulationMenu, ListsWhatModulatesTheParameterThenWhatCanBeAdded)
{
    EXPECT_EQ (menuFor (comb), lfos + "|400 Slot Env A|401 Slot Env B|---|200 Sequencer row");
    EXPECT_EQ (menuFor (comb, false), lfos + "|200 Sequencer row");
    EXPECT_EQ (menuFor ("master.drive.amount"), lfos + "|200 Sequencer row");   // no slot, no slot envelopes

    // This route takes index 0, so the comb's three routes are 1 to 3. Their removal IDs are
    // therefore 101 to 103: they count in the whole matrix, not within the menu.
    addRoute (ModRoute::lfoSource, 4, "master.drive.amount", 0.5f);
    addRoute (ModRoute::lfoSource, 0, comb, 0.2f);
    addRoute (ModRoute::slotEnvSource, 9, comb, -0.25f);
    addRoute (ModRoute::slotEnvSource, 8, comb, 1.0f);
    const auto row = engine().sequencer().rowCount();   // the slots' gate rows come first
    engine().addSequencerRowFor (pid::effectPrefix (2, pid::Comb) + "positive");   // an on/off parameter: a gate row
    engine().addSequencerRowFor (comb);
    // The gate row added first has index row and the comb's has row + 1, hence 301 + row. With 8
    // rows beforehand the two IDs would be 308 and 309.
    EXPECT_EQ (menuFor (comb), "[Active routes]|101 Remove LFO 1   amt 0.20|102 Remove Env B   amt -0.25|103 Remove Env A   amt 1.00|"
                                   + juce::String (301 + row) + " Remove Sequencer row (16 steps)|---|[Add modulation]|" + lfos
                                   + "|400 Slot Env A|401 Slot Env B|---|200 Sequencer row");
    EXPECT_TRUE (menuFor (pid::effectPrefix (2, pid::Comb) + "positive").contains (juce::String (300 + row) + " Remove Sequencer gate row (16 steps)"));
}

TEST_F (ModulationMenu, ChosenItemsChangeTheRoutesAndRows)
{
    for (int i = 0; i < 5; ++i)
        addRoute (ModRoute::lfoSource, i, comb, 0.1f * (float) i);

    // Of the LFO indices 0 to 4 this removes 3, leaving 0, 1, 2, 4. The later routes move up, so
    // position 3 now holds LFO index 4.
    handleModulationItem (103, engine(), comb);   // route 3 of five
    ASSERT_EQ (routes().size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (routes()[(size_t) i].srcIndex, i < 3 ? i : 4);

    const auto slot2 = pid::effectPrefix (2, pid::Comb) + "damping";
    handleModulationItem (401, engine(), slot2);
    EXPECT_EQ (routes().back().srcKind, ModRoute::slotEnvSource);
    // Slot index 2, envelope B: 2 * 2 + 1 = 5. The slot is taken from the parameter's ID, as the
    // item ID says only A or B.
    EXPECT_EQ (routes().back().srcIndex, 5);
    EXPECT_FLOAT_EQ (routes().back().amount, 0.2f);
    EXPECT_EQ (routes().back().destSlot, engine().resolveDestSlot (slot2));
    handleModulationItem (400, engine(), "master.drive.amount");   // no slot: nothing
    EXPECT_EQ (routes().size(), 5u);

    handleModulationItem (2, engine(), comb);
    EXPECT_EQ (routes().back().srcIndex, 1);
    EXPECT_FLOAT_EQ (routes().back().amount, 0.2f);
    // JUCE reports 0 when a menu is dismissed without a choice, so it must change nothing; 999
    // stands outside every range of item IDs.
    handleModulationItem (0, engine(), comb);
    handleModulationItem (999, engine(), comb);
    EXPECT_EQ (routes().size(), 6u);

    // Adds the same LFO to the same parameter again and again. This relies on duplicate routes
    // being accepted; if they were refused, the list would stop growing and the loop would never
    // end.
    while (routes().size() < (size_t) ModMatrix::maxRoutes)
        handleModulationItem (1, engine(), comb);
    handleModulationItem (2, engine(), comb);   // the 64-route cap
    EXPECT_EQ (routes().size(), (size_t) ModMatrix::maxRoutes);

    const auto rows = engine().sequencer().rowCount();
    handleModulationItem (200, engine(), comb);
    handleModulationItem (200, engine(), comb);   // one row per parameter
    EXPECT_EQ (engine().sequencer().rowCount(), rows + 1);
    // The new row was appended, so its index equals the earlier count, and removing it restores
    // that count.
    handleModulationItem (300 + rows, engine(), comb);
    EXPECT_EQ (engine().sequencer().rowCount(), rows);
}

// The answer comes after the menu closed: a removal chosen before the lists changed removes
// nothing of another parameter.
TEST_F (ModulationMenu, AStaleRemovalRemovesNothingElse)
{
    const auto other = pid::effectPrefix (2, pid::Comb) + "damping";
    addRoute (ModRoute::lfoSource, 0, other, 0.3f);
    addRoute (ModRoute::lfoSource, 1, comb, 0.3f);
    juce::PopupMenu menu;
    addModulationItems (menu, engine(), comb, true);   // offers 101: remove route 1
    handleModulationItem (100, engine(), other);       // meanwhile route 0 goes
    // The comb's route has moved from index 1 to 0, so 101 now points past the end and is ignored.
    handleModulationItem (101, engine(), comb);
    ASSERT_EQ (routes().size(), 1u);
    EXPECT_EQ (routes()[0].dest, comb);

    const auto r = engine().sequencer().rowCount();
    engine().addSequencerRowFor (other);
    engine().addSequencerRowFor (comb);
    // The other parameter's row was at r and the comb's at r + 1; after this the comb's is at r
    // and nothing is at r + 1.
    engine().sequencer().removeRow (r);
    handleModulationItem (301 + r, engine(), comb);   // that row is gone; the comb's is one up now
    EXPECT_EQ (engine().sequencer().rowCount(), r + 1);
    // Row r exists but belongs to the comb, so a request made for the other parameter is refused.
    // An index in range is not enough: the row's destination must match too.
    handleModulationItem (300 + r, engine(), other);  // and not the other parameter's
    EXPECT_EQ (engine().sequencer().rowCount(), r + 1);
}
} // namespace
} // namespace tolvar
