#include "PluginProcessor.h"
#include "effects/EffectRegistry.h"
#include "support/EffectRig.h"

#include <gtest/gtest.h>

#include <set>

namespace tolvar
{
namespace
{
TEST (EffectRegistry, RowsAreWhatTheKeysNamesAndFactoryServe)
{
    std::set<int> types;
    for (const auto& row : effectRegistry())
    {
        SCOPED_TRACE (row.key);
        EXPECT_TRUE (types.insert (row.type).second);
        EXPECT_EQ (effectRow (row.type), &row);
        EXPECT_STREQ (pid::effectKeys[row.type - 1], row.key);
        EXPECT_STREQ (pid::effectNames[row.type - 1], row.name);
        EXPECT_EQ (effectCreatorFor (row.type), row.create);
    }
    EXPECT_EQ (types.size(), static_cast<size_t> (pid::numEffectTypes));
    EXPECT_EQ (effectRow (pid::None), nullptr);
    EXPECT_EQ (effectRow (static_cast<pid::EffectType> (pid::numTypeEntries)), nullptr);
}

// Built in every slot against the whole hidden layout, each built type binds only identifiers the
// layout has, and reads every parameter of its own except those its declaration gives to another
// reader (the graph reads "enabled").
TEST (EffectRegistry, EveryBuiltTypeReadsEveryHiddenParameterOfItsOwnAndNothingMissing)
{
    test::EffectRig rig ([] (auto& layout) { layout = TolvarAudioProcessor::makeEffectParameterLayout(); });
    const int unmatchedBefore = rig.engine().unmatchedBindings();   // the engine's own, of the absent host tree
    for (const auto& row : effectRegistry())
    {
        if (row.create == nullptr)
            continue;
        SCOPED_TRACE (row.key);

        std::set<juce::String> readElsewhere;
        for (const auto& p : row.parameters().declarations())
        {
            EXPECT_NE (p.readElsewhere, notBuiltYet.reader) << p.suffix;
            if (p.readElsewhere != nullptr && p.readElsewhere != boundByEffect.reader)
                readElsewhere.insert (p.suffix);
        }

        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            const auto prefix = pid::effectPrefix (slot, row.type);
            const auto effect = rig.create (slot, row.type);
            ASSERT_NE (effect, nullptr);
            const auto records = rig.recordsOf (prefix);
            EXPECT_FALSE (records.empty());
            for (const auto* record : records)
            {
                const auto suffix = record->id.substring (prefix.length());
                EXPECT_TRUE (record->bound || readElsewhere.count (suffix) != 0) << record->id;
            }
        }
    }
    EXPECT_EQ (rig.engine().unmatchedBindings(), unmatchedBefore);
}

// A suffix declared twice would give two parameters one identifier; an unbuilt type has no fields.
TEST (EffectRegistry, DeclarationsHaveUniqueSuffixes)
{
    for (const auto& row : effectRegistry())
    {
        SCOPED_TRACE (row.key);
        std::set<juce::String> suffixes;
        for (const auto& p : row.parameters().declarations())
        {
            EXPECT_TRUE (suffixes.insert (p.suffix).second) << p.suffix;
            if (row.create == nullptr)
            {
                EXPECT_TRUE (p.readElsewhere != nullptr) << p.suffix;
            }
        }
    }
}
} // namespace
} // namespace tolvar
