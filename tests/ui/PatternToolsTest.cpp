/*
 * Checks the pattern tools by running menu items against a Sequencer and reading the rows back. A
 * test sets up rows through Fixture, passes an item ID to run and compares what displayRow or
 * steps then returns. Copy and paste share a clipboard that is not reached through the sequencer,
 * so a copy has to come before the paste that is meant to use it. The mutate tests seed the
 * sequencer's generator and follow it with a second one, which pins down the results as well as
 * the number of draws taken.
 */
#include "ui/DisplayRow.h"
#include "ui/PatternTools.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::ui::patternTools
{
namespace
{
struct Fixture
{
    Fixture()
    {
        sequencer.addRow ("slot.0.enabled", -1);
        sequencer.addRow ("slot.0.mix", -1);
    }

    // Writes a row's pattern and settings into the edit scene through the engine's own path.
    void set (int row, int length, bool gate, std::vector<float> steps, uint32_t ties = 0)
    {
        // The row is read first and only the given fields are replaced, so steps beyond the passed
        // list keep what they held. The list must fit into the row's step storage, as the loop
        // does not check it.
        auto r = displayRow (sequencer, row);
        r.length = length;
        r.gate = gate;
        for (size_t i = 0; i < steps.size(); ++i)
            r.steps[i] = steps[i];
        r.ties = ties;
        sequencer.setPattern (row, r, -1);
    }

    std::vector<float> steps (int row, int count) const
    {
        const auto r = displayRow (sequencer, row);
        return { r.steps.begin(), r.steps.begin() + count };
    }

    Sequencer sequencer;
};

std::vector<juce::String> topTexts (const juce::PopupMenu& menu)
{
    std::vector<juce::String> texts;
    // The iterator does not enter submenus by default, so the Euclidean fill counts as one text
    // here.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.push_back (it.getItem().text);
    return texts;
}

TEST (PatternTools, MenuTextsFollowTheRowKindAndEuclidOffersTheLength)
{
    Fixture f;
    f.set (0, 12, true, {});
    f.set (1, 8, false, {});
    const std::vector<juce::String> gate = { "Copy pattern", "Paste pattern", "Clear (all off)", "Fill (all on)", "Invert",
                                             juce::CharPointer_UTF8 ("Rotate \xe2\x86\x90"),
                                             juce::CharPointer_UTF8 ("Rotate \xe2\x86\x92"), "Euclidean fill", "Mutate" };
    EXPECT_EQ (topTexts (buildMenu (f.sequencer, 0)), gate);
    const auto values = topTexts (buildMenu (f.sequencer, 1));
    EXPECT_EQ (values[2], "Clear");
    EXPECT_EQ (values[3], "Fill (all +1)");

    const auto menu = buildMenu (f.sequencer, 0);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr)
        {
            // A submenu must hold one entry per step of the 12-step row, with the ID rising along
            // with the number of hits: 101 for one hit, 112 for twelve.
            std::vector<juce::String> euclid;
            for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
                euclid.push_back (juce::String (sub.getItem().itemID) + ":" + sub.getItem().text);
            ASSERT_EQ (euclid.size(), 12u);
            EXPECT_EQ (euclid.front(), "101:1 of 12");
            EXPECT_EQ (euclid.back(), "112:12 of 12");
        }

    // A row that is gone reads as a default 16-step value row.
    EXPECT_EQ (topTexts (buildMenu (f.sequencer, 7))[2], "Clear");
}

TEST (PatternTools, ToolsChangeTheEditSceneAsTheTableSays)
{
    struct Case
    {
        const char* name;
        int length;
        bool gate;
        std::vector<float> before;
        uint32_t ties;
        int item;
        std::vector<float> after;
        uint32_t tiesAfter;
    };
    // Lists longer than the length show what happens to the steps behind it: euclid 3 of 8 leaves
    // the ninth step at 1, while clear at length 4 also zeroes the fifth and sixth. Ties are bits
    // by step index, so in a 4-step row rotating left moves bit 0 to bit 3 and rotating right
    // moves it to bit 1. Item 0 is what a popup menu returns when nothing was chosen, and 50
    // belongs to no item; both must change nothing.
    const Case cases[] = {
        { "clear reaches past the length", 4, true, { 1, 1, 0, 1, 1, 1 }, 0b11, clearItem, { 0, 0, 0, 0, 0, 0 }, 0 },
        { "fill stops at the length", 4, false, { 0, -1, 0, 0, 0.3f, 0 }, 0, fillItem, { 1, 1, 1, 1, 0.3f, 0 }, 0 },
        { "invert a value row", 4, false, { 0.4f, -1, 0, 0.25f, 0.7f }, 0b1, invertItem, { -0.4f, 1, 0, -0.25f, 0.7f }, 0b1 },
        { "invert drops the tie of a step turned off", 4, true, { 1, 0, 1, 0 }, 0b101, invertItem, { 0, 1, 0, 1 }, 0 },
        { "rotate left", 4, true, { 1, 0, 0, 0, 1 }, 0b1, rotateLeftItem, { 0, 0, 0, 1, 1 }, 0b1000 },
        { "rotate right", 4, true, { 1, 0, 0, 0, 1 }, 0b1, rotateRightItem, { 0, 1, 0, 0, 1 }, 0b10 },
        { "euclid 3 of 8", 8, true, { 1, 1, 1, 1, 1, 1, 1, 1, 1 }, 0b110, euclidBase + 3, { 1, 0, 0, 1, 0, 0, 1, 0, 1 }, 0 },
        { "euclid 4 of 16", 16, false, {}, 0, euclidBase + 4, { 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 }, 0 },
        { "euclid past the length is all on", 4, true, {}, 0, euclidBase + 9, { 1, 1, 1, 1, 0 }, 0 },
        { "dismissed", 4, true, { 1, 0, 1 }, 0b1, 0, { 1, 0, 1 }, 0b1 },
        { "between the items", 4, true, { 1, 0, 1 }, 0b1, 50, { 1, 0, 1 }, 0b1 },
    };
    for (const auto& c : cases)
    {
        Fixture f;
        f.set (0, c.length, c.gate, c.before, c.ties);
        run (f.sequencer, 0, c.item);
        // Only as many steps as the expected list holds are compared. If inverting turns 0 into
        // -0, the two still compare equal.
        EXPECT_EQ (f.steps (0, (int) c.after.size()), c.after) << c.name;
        EXPECT_EQ (displayRow (f.sequencer, 0).ties, c.tiesAfter) << c.name;
    }
}

TEST (PatternTools, PatternGoesToTheEditSceneAndLengthToAllScenes)
{
    Fixture f;
    // The scene has to be selected before the first edit, because steps are written to the
    // selected scene alone.
    f.sequencer.selectedScene = 2;
    f.set (0, 8, true, {});
    run (f.sequencer, 0, fillItem);
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
    {
        const auto& row = f.sequencer.ownedScene (scene).rows[0];
        EXPECT_EQ (row.length, 8) << scene;
        EXPECT_EQ (row.steps[0], scene == 2 ? 1.0f : 0.0f) << scene;
    }
}

TEST (PatternTools, PasteBetweenGateAndValueRows)
{
    Fixture f;
    f.sequencer.addRow ("slot.1.enabled", -1);
    f.set (0, 6, true, { 1, 0, 1, 1 }, 0b1001);
    auto source = displayRow (f.sequencer, 0);
    source.division = 3;
    source.probability[1] = 0.4f;
    source.ratchets[2] = 3;
    f.sequencer.setPattern (0, source, -1);

    // Gate length, direction, swing and mute are set on the target because the paste must leave
    // them alone, like the destination. Length, division, steps, ties, probability and ratchets
    // come from row 0.
    auto target = displayRow (f.sequencer, 2);
    target.gate = true;
    target.gateLength = 0.5f;
    target.direction = 2;
    target.swing = 0.25f;
    target.muted = true;
    f.sequencer.setPattern (2, target, -1);

    run (f.sequencer, 0, copyItem);
    ASSERT_TRUE (clipboardHoldsPattern());
    run (f.sequencer, 2, pasteItem);
    const auto gate = displayRow (f.sequencer, 2);
    EXPECT_EQ (gate.dest, "slot.1.enabled");
    EXPECT_EQ (gate.length, 6);
    EXPECT_EQ (gate.division, 3);
    EXPECT_EQ (gate.steps, source.steps);
    EXPECT_EQ (gate.ties, 0b1001u);
    EXPECT_FLOAT_EQ (gate.probability[1], 0.4f);
    EXPECT_EQ (gate.ratchets[2], 3);
    EXPECT_FLOAT_EQ (gate.gateLength, 0.5f);
    EXPECT_EQ (gate.direction, 2);
    EXPECT_FLOAT_EQ (gate.swing, 0.25f);
    EXPECT_TRUE (gate.muted);

    // Values above 0.5 arrive as on; ties only travel between gate rows.
    f.set (1, 4, false, { 0.7f, 0.5f, -1.0f, 0.51f }, 0b1);
    run (f.sequencer, 1, copyItem);
    // 0.7 and 0.51 become 1, while -1 and exactly 0.5 become 0. Row 2 still held ties 0b1001 from
    // the first paste, so the 0 below means they were cleared.
    run (f.sequencer, 2, pasteItem);
    EXPECT_EQ (f.steps (2, 4), (std::vector<float> { 1, 0, 0, 1 }));
    EXPECT_EQ (displayRow (f.sequencer, 2).ties, 0u);

    run (f.sequencer, 0, copyItem);
    // Row 1 held tie bit 0 until now, so pasting into a value row removes its ties as well, and
    // the row stays a value row.
    run (f.sequencer, 1, pasteItem);
    EXPECT_EQ (f.steps (1, 4), (std::vector<float> { 1, 0, 1, 1 }));
    EXPECT_EQ (displayRow (f.sequencer, 1).ties, 0u);
    EXPECT_FALSE (displayRow (f.sequencer, 1).gate);

    run (f.sequencer, 9, pasteItem);   // a row that is gone: nothing
    // The clipboard still holds a pattern, so it is the missing row that stops the paste, and no
    // row is added for it.
    EXPECT_EQ (f.sequencer.rowCount(), 3);
}

// The drand48 step the sequencer's shared generator takes.
uint32_t nextDraw (uint64_t& state)
{
    // The state is cut to 48 bits and its upper 32 are returned. It moves on with each call, so
    // calls must come in the same order as the tool's own draws.
    state = (state * 0x5DEECE66Dull + 11) & ((1ull << 48) - 1);
    return (uint32_t) (state >> 16);
}

TEST (PatternTools, MutateFlipsGateStepsAndNudgesValuesWithTheSharedGenerator)
{
    for (const bool gate : { true, false })
    {
        Fixture f;
        f.set (0, 16, gate, { 1, 0, 0.3f, 1, 0, -0.2f, 1, 0, 1, 0, 0.9f, 1, 0, 0, -1, 1 }, 0xffffu);
        auto expected = displayRow (f.sequencer, 0);
        f.sequencer.seedSource.setSeed (4242);
        uint64_t state = 4242;
        for (int n = 0; n < 3; ++n)
        {
            // Multiplying by 16 and keeping the upper 32 bits maps a draw to 0 to 15: 0x80000000
            // gives 8. A step can be hit twice, and then the second change works on the result of
            // the first.
            const int k = (int) ((16ull * nextDraw (state)) >> 32);
            auto& step = expected.steps[(size_t) k];
            if (gate)
            {
                step = step > 0.5f ? 0.0f : 1.0f;
                if (step == 0.0f)
                    expected.ties &= ~(1u << k);
            }
            else
            {
                // As a float, a draw close to 2^32 rounds up to 1.0. The cap keeps x below 1, so
                // the nudge runs from -0.5 to just under 0.5.
                const float x = (float) nextDraw (state) * (1.0f / 4294967296.0f);
                step = juce::jlimit (-1.0f, 1.0f, step + juce::jmin (x, 0.99999988f) - 0.5f);
            }
        }
        run (f.sequencer, 0, mutateItem);
        const auto after = displayRow (f.sequencer, 0);
        EXPECT_EQ (after.steps, expected.steps) << gate;
        EXPECT_EQ (after.ties, gate ? expected.ties : 0xffffu) << gate;
        // The next numbers agree only if the tool took the expected count of draws: one per change
        // on a gate row, and two on a value row, for the index and the nudge.
        EXPECT_EQ ((uint32_t) f.sequencer.seedSource.nextInt(), nextDraw (state)) << "draws taken: " << (gate ? 3 : 6);
    }
}

TEST (PatternTools, MutationsGrowWithTheLength)
{
    // The pairs fit a fifth of the length, rounded to the nearest whole number and at least 1: 12
    // gives 2.4 and so 2, 13 gives 2.6 and so 3.
    const std::pair<int, int> cases[] = { { 1, 1 }, { 7, 1 }, { 8, 2 }, { 12, 2 }, { 13, 3 }, { 22, 4 }, { 23, 5 }, { 32, 6 } };
    for (auto [length, mutations] : cases)
    {
        Fixture f;
        f.set (0, length, true, {});
        f.sequencer.seedSource.setSeed (1);
        juce::Random reference (1);
        run (f.sequencer, 0, mutateItem);
        for (int n = 0; n < mutations; ++n)
            reference.nextInt();
        EXPECT_EQ (f.sequencer.seedSource.nextInt(), reference.nextInt()) << length;
    }
}
} // namespace
} // namespace tolvar::ui::patternTools
