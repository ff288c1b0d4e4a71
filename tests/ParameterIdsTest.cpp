/*
 * Holds the identifier builders, the slot lookup that reads an identifier back, the effect type
 * tables and the stepped on/off parameter to fixed expected values. Types count from 1 but the key
 * and name tables from 0, so type t is entry t - 1. Expected identifiers are written out as
 * literals, so a change to their grammar fails here.
 */
#include "ParameterIds.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
struct IdCase
{
    juce::String actual;
    const char* expected;
};

TEST (ParameterIds, BuildersWriteTheGrammar)
{
    // The type is checked against the table, so 0, 88 and -1 give the word none; slotTypeID writes
    // even slot -1 as it stands.
    const IdCase cases[] = {
        { pid::effectPrefix (0, pid::EffectType (0)), "slot.0.none." },
        { pid::effectPrefix (4, pid::EffectType (88)), "slot.4.none." },
        { pid::effectPrefix (3, pid::EffectType (-1)), "slot.3.none." },
        { pid::effectPrefix (8, pid::EffectType (87)), "slot.8.valve." },
        { pid::effectPrefix (2, pid::EffectType (1)), "slot.2.eq." },
        { pid::slotTypeID (-1), "slot.-1.type" },
        { pid::slotControlID (2, 23), "slot.2.ctl.23" },
        { pid::slotEnabledID (1), "slot.1.enabled" },
        { pid::slotMixID (8), "slot.8.mix" },
        { pid::slotGainID (0), "slot.0.gain" },
        { pid::slotStereoID (3), "slot.3.stereo" },
        { pid::slotGlideID (4), "slot.4.glide" },
        { pid::slotDriftID (5), "slot.5.drift" },
        { pid::slotLawID (6), "slot.6.law" },
        { pid::splitLevelID (1, 2), "split.1.level.2" },
        { pid::splitCrossoverID (7, 1), "split.7.crossover.1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, juce::String (c.expected));
}

TEST (ParameterIds, SlotOfParameterRecognisesOnlyTheNineSlots)
{
    // A slot is one digit from 0 to 8 between "slot." and another dot. 10 and 03 have two digits,
    // 9 is out of range and the capital in Slot does not match. Input that ends too early gives -1
    // as well.
    const std::pair<const char*, int> cases[] = {
        { "slot.8.ctl.0", 8 },
        { "slot.3.env.a.rate", 3 },
        { "slot.0.filterclean.cutoff", 0 },
        { "slot.9.type", -1 },
        { "slot.10.mix", -1 },
        { "slot.03.mix", -1 },
        { "Slot.1.mix", -1 },
        { "split.1.mode", -1 },
        { "route.2.branch", -1 },
        { "lfo3.rate", -1 },
        { "slot.", -1 },
        { "", -1 },
    };
    for (const auto& [identifier, slot] : cases)
        EXPECT_EQ (pid::slotOfParameter (identifier), slot) << identifier;
}

TEST (ParameterIds, TypeTablesCoverTypesOneToEightySeven)
{
    EXPECT_STREQ (pid::effectKeys[0], "eq");
    EXPECT_STREQ (pid::effectNames[0], "EQ");
    EXPECT_STREQ (pid::effectKeys[pid::Valve - 1], "valve");
    EXPECT_STREQ (pid::effectNames[pid::Valve - 1], "Valve");
    EXPECT_EQ (int (pid::Valve), 87);
    EXPECT_STREQ (pid::effectKeys[pid::FilterClean - 1], "filterclean");
    EXPECT_STREQ (pid::effectNames[pid::Utility - 1], "Stereo");

    // Keys are identifier words: lower-case letters and digits only, and no two alike.
    std::set<juce::String> seen;
    for (int i = 0; i < pid::numEffectTypes; ++i)
    {
        const juce::String key (pid::effectKeys[i]);
        EXPECT_TRUE (key.isNotEmpty() && key.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789")) << key;
        // insert returns false in second when the key is already there, so a duplicate fails at
        // its later entry.
        EXPECT_TRUE (seen.insert (key).second) << key;
        EXPECT_TRUE (juce::String (pid::effectNames[i]).isNotEmpty());
    }
}

TEST (ParameterIds, SnappedBoolIsASteppedFloat)
{
    SnappedBool on ({ "x.on", 1 }, "On", true);
    SnappedBool off ({ "x.off", 1 }, "Off", false);

    // The casts reach getDefaultValue through the base class, where it is public.
    EXPECT_FLOAT_EQ (static_cast<juce::RangedAudioParameter&> (on).getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ (static_cast<juce::RangedAudioParameter&> (off).getDefaultValue(), 0.0f);
    EXPECT_FLOAT_EQ (on.range.start, 0.0f);
    EXPECT_FLOAT_EQ (on.range.end, 1.0f);
    EXPECT_FLOAT_EQ (on.range.interval, 1.0f);
    // A host sees a continuous parameter; the interval of 1 alone makes it act as a switch.
    EXPECT_FALSE (on.isBoolean());
    EXPECT_FALSE (on.isDiscrete());

    on.setValueNotifyingHost (0.7f);
    EXPECT_FLOAT_EQ (on.get(), 1.0f);
    on.setValueNotifyingHost (0.3f);
    EXPECT_FLOAT_EQ (on.get(), 0.0f);
}
} // namespace
} // namespace tolvar
