/*
 * Checks the table of effect tiles that a picker shows, from its category sizes down to the label,
 * hint and colour of single types. The shared table from categories() is only read here; the test
 * that removes tiles works on its own list from makeCategories(). Categories are addressed by
 * position, so index 1 is Filter, 3 Utility, 5 Spectral and 7 Modulation, and reordering them
 * breaks several tests at once. A tile is a type plus a variant, where -1 means the type has no
 * variants in the table.
 */
#include "ui/EffectCategories.h"
#include "ui/EffectPicker.h"

#include <gtest/gtest.h>

#include <set>

namespace tolvar::ui
{
namespace
{
using T = pid::EffectType;

TEST (EffectCategories, EightCategoriesCoverEveryTypeInNinetySevenTiles)
{
    const auto& list = categories();
    const std::vector<std::pair<std::string, size_t>> expected {
        { "EQ", 6 }, { "Filter", 21 }, { "Dynamics", 10 }, { "Utility", 3 },
        { "Distortion", 10 }, { "Spectral", 14 }, { "Time & Space", 18 }, { "Modulation", 15 },
    };
    // Stops here on a mismatch, because the loop below indexes the expected list by the position
    // in the real one.
    ASSERT_EQ (list.size(), expected.size());
    std::set<int> types;
    size_t tiles = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ (list[i].name, expected[i].first);
        EXPECT_EQ (list[i].entries.size(), expected[i].second) << list[i].name;
        for (const auto& e : list[i].entries)
        {
            types.insert (e.type);
            // The tile count runs on across categories, so after the 6 EQ tiles, tiles - 6 is the
            // position within Filter. The first 15 of its 21 tiles carry a variant. The test of i
            // comes first and keeps the unsigned subtraction from wrapping during the EQ category.
            const bool filterModel = i == 1 && tiles - 6 < 15;
            EXPECT_EQ (e.variant == -1, ! filterModel) << e.type;
            // A zero colour means the tile has none of its own.
            const bool ownColour = e.type == T::MidiCC;
            EXPECT_EQ (e.colour.getARGB() != 0, ownColour) << e.type;
            ++tiles;
        }
    }
    EXPECT_EQ (tiles, 97u);
    // Five filter models take three tiles each, 10 more than their types, so 97 tiles leave 87
    // types and no other type appears twice.
    EXPECT_EQ (types.size(), 87u);
    // The set is sorted, so this is the lowest type listed: 0, the empty slot, has no tile.
    EXPECT_EQ (*types.begin(), 1);

    // The filter tiles run model by model, each low-pass, band-pass, high-pass.
    const auto& filters = list[1].entries;
    EXPECT_EQ (filters[3].type, T::FilterLadder);
    EXPECT_EQ (filters[3].variant, 0);
    // Position is model times 3 plus variant: the fifth model's high-pass is 4 * 3 + 2 = 14.
    EXPECT_EQ (filters[14].type, T::Filter101);
    EXPECT_EQ (filters[14].variant, 2);
    EXPECT_EQ (filters[15].type, T::TwinFilter);
    // The spectral shift and mirror stand with the other spectral effects, beside rotate and twist.
    EXPECT_EQ (list[5].entries[2].type, T::SpShift);
    EXPECT_EQ (list[5].entries[3].type, T::Mirror);
}

TEST (EffectCategories, AnUnlistedTypeIsAppendedToUtility)
{
    auto list = makeCategories();
    ASSERT_EQ (list[3].entries.size(), 3u);
    auto& modulation = list[7].entries;
    modulation.erase (std::remove_if (modulation.begin(), modulation.end(), [] (const Entry& e) { return e.type == T::Wobble; }),
                      modulation.end());
    auto& eq = list[0].entries;
    // The first EQ tile is the type EQ itself. It goes after Wobble but must come back before it,
    // which shows that the order follows the type and not the removal.
    eq.erase (eq.begin());
    appendUnlistedTypes (list);
    ASSERT_EQ (list[3].entries.size(), 5u);
    EXPECT_EQ (list[3].entries[3].type, T::EQ);   // ascending type order
    EXPECT_EQ (list[3].entries[4].type, T::Wobble);
    EXPECT_EQ (list[3].entries[4].variant, -1);
    EXPECT_EQ (list[3].entries[4].colour.getARGB(), 0u);   // takes the Utility colour
    // A second call finds every type listed and adds nothing.
    appendUnlistedTypes (list);
    EXPECT_EQ (list[3].entries.size(), 5u);
}

TEST (EffectCategories, ColoursByType)
{
    // Numbers outside the listed types, negative ones included, get the same blue as the filters.
    const std::pair<int, juce::uint32> cases[] = {
        { 0, 0xff5aa9ff },  { 88, 0xff5aa9ff },  { -1, 0xff5aa9ff },   { 1000, 0xff5aa9ff },
        { T::MidiCC, 0xffa3acbe }, { T::SpShift, 0xff9ed050 }, { T::Mirror, 0xff9ed050 },
        { T::FilterClean, 0xff5aa9ff }, { T::Filter101, 0xff5aa9ff }, { T::EQ, 0xffd8a24a },
        { T::Sat, 0xfff26b4b }, { T::Valve, 0xfff26b4b }, { T::Utility, 0xffa3acbe }, { T::Comp, 0xfff0d04b },
        { T::Rotate, 0xff9ed050 }, { T::Delay, 0xff4fd1c5 }, { T::Wobble, 0xffc38bff },
    };
    for (auto [type, colour] : cases)
        EXPECT_EQ (EffectPicker::colourOf (type).getARGB(), colour) << type;
}

TEST (EffectCategories, TileLabelsAndHints)
{
    struct Case
    {
        // Variants 0, 1 and 2 are low-pass, band-pass and high-pass; -1 asks for the plain name,
        // and a filter model then has no hint.
        int type, variant;
        const char *label, *hint;
    };
    const Case cases[] = {
        { 0, -1, "Empty", "" },
        { 88, -1, "Empty", "" },
        { T::FilterClean, -1, "Clean Filter", "" },
        { T::FilterClean, 0, "Clean LP", "a low-pass state-variable filter, clean and exact, 12 to 48 dB/oct" },
        { T::FilterLadder, 0, "Ladder LP", "a low-pass transistor ladder filter, round and warm, 12 or 24 dB/oct" },
        { T::FilterDiode, 1, "Diode BP", "a band-pass diode ladder filter, nonlinear, the squelch of an acid bassline" },
        { T::FilterSallenKey, 2, "Sallen HP", "a high-pass Sallen-Key filter, nonlinear, 12 dB/oct, with a screaming resonance" },
        { T::Filter101, 1, "101 BP", "a band-pass OTA filter, four saturating stages, round, self-oscillating at the top" },
        { T::Filter101, 2, "101 HP", "a high-pass OTA filter, four saturating stages, round, self-oscillating at the top" },
        { T::Utility, -1, "Stereo", "stereo width, mono bass and phase invert" },
        { T::EQ, -1, "EQ", "four bands: a low shelf, two bells and a high shelf" },
        { T::Corrupt, -1, "Corrupt", "spectral: removes the loudest or the quietest frequencies" },
        { T::Notch, -1, "Notch", "cuts one band, from a gentle dip to a full notch" },
        { T::Valve, -1, "Valve", "a valve preamp with bass and treble, at line or mic gain" },
        { T::Comb, 1, "Comb BP", "a band-pass " },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (tileLabel ((T) c.type, c.variant), c.label) << c.type << "/" << c.variant;
        EXPECT_EQ (tileHint ((T) c.type, c.variant), c.hint) << c.type << "/" << c.variant;
    }
    // Every plain tile has its own description.
    for (const auto& category : categories())
        for (const auto& e : category.entries)
            EXPECT_TRUE (tileHint (e.type, e.variant).isNotEmpty()) << e.type;
}
} // namespace
} // namespace tolvar::ui
