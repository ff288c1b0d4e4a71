/*
 * Checks twinLegacy::migrate, which rewrites a state in place so that old twin-filter parameters
 * turn into slot controls, modulation amounts and a slot envelope. The migration tests build a
 * small XML state, mostly with param and twinState, migrate it for a given version number and read
 * the result back through valueOf, has and curveOf. The outcome depends on that version, on which
 * old parameters are stored and on the slot's type. The last test checks directly how single
 * stored values are loaded.
 */
#include "TwinLegacy.h"
#include "StateTree.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
// Twin-filter slot 1 unless a test says otherwise; "P" stands for its effect prefix.
juce::ValueTree stateFromXml (juce::String xml)
{
    // The shorthand is expanded in the finished XML, so ids such as P.mix can go through param as
    // they are.
    xml = xml.replace ("P.", "slot.1.twinfilter.");
    auto tree = juce::ValueTree::fromXml (xml);
    EXPECT_TRUE (tree.isValid()) << xml;
    return tree;
}

juce::String param (const char* id, double value)
{
    return "<PARAM id=\"" + juce::String (id) + "\" value=\"" + juce::String (value) + "\"/>";
}

juce::ValueTree twinState (int version, const juce::String& params, const juce::String& extra = {})
{
    // The slot's type, 72 for the twin filter, comes first, so a test that adds another
    // slot.1.type can't change it.
    return stateFromXml ("<TolvarState stateVersion=\"" + juce::String (version) + "\">"
                         + param ("slot.1.type", 72) + params + extra + "</TolvarState>");
}

// The NaN fallback makes a missing parameter fail the comparisons in the tests, since NaN equals
// nothing.
float valueOf (const juce::ValueTree& state, const juce::String& id)
{
    return stateTree::readParam (state, id, std::numeric_limits<float>::quiet_NaN());
}

bool has (const juce::ValueTree& state, const juce::String& id) { return stateTree::hasParam (state, id); }

// A missing ModulationState, envelope or property ends in an empty string, because lookups on an
// invalid ValueTree give invalid or empty results. Tests use this to see that no curve was
// written.
juce::String curveOf (const juce::ValueTree& state, int envelopeNumber)
{
    const auto envelopes = state.getChildWithName ("ModulationState").getChildWithName ("SlotEnvelopes");
    return envelopes.getChildWithProperty ("i", envelopeNumber).getProperty ("nodes").toString();
}

// Each node begins with its position and level: up from 0 to 1 at the middle, then back to 0.
const juce::String shape0Curve = "0.0000:0.0000:0.0000:2;0.5000:1.0000:0.0000:2;1.0000:0.0000:0.0000";

TEST (TwinLegacy, CurrentStateWithoutLegacyParametersIsUnchanged)
{
    auto state = twinState (15, param ("slot.1.twinfilter.envelope", 1) + param ("slot.1.twinfilter.freqMod1", 3)
                                    + param ("slot.1.mix", 40),
                            "<ModulationState version=\"1\"><Routes/></ModulationState>");
    // A ValueTree refers to shared data, so a plain assignment would change along with state and
    // the check could not fail.
    const auto before = state.createCopy();
    twinLegacy::migrate (state, 15);
    EXPECT_TRUE (state.isEquivalentTo (before));
}

TEST (TwinLegacy, StripMovesIntoTheSlotControls)
{
    struct Case
    {
        const char* what;
        int version;
        juce::String params;
        float mix, law, gain, stereo; // NaN: no such PARAM afterwards
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    // The two mixes don't simply multiply: 0.5 on a slot at 50 gives 33.3, not 25. Output adds to
    // the slot gain within limits, so 30 + 0 stops at 24, and -24 - 46 = -70 stops at -60. An
    // offset of 8 becomes a stereo value of -80, ten times as large with the sign turned.
    const Case cases[] = {
        { "defaults at version 11 only add the stereo offset", 11, {}, none, none, none, 0.0f },
        { "an existing stereo offset stays", 12, param ("slot.1.stereo", 15), none, none, none, 15.0f },
        { "half mix on a full slot", 15, param ("P.mix", 0.5) + param ("slot.1.mix", 100), 50.0f, 2.0f, none, 0.0f },
        { "half mix on a half slot", 15, param ("P.mix", 0.5) + param ("slot.1.mix", 50), 100.0f / 3.0f, 2.0f, none, 0.0f },
        { "output beyond the old range", 15, param ("P.output", 30) + param ("slot.1.gain", 0), none, none, 24.0f, 0.0f },
        { "total gain floors at -60", 15, param ("P.output", -24) + param ("slot.1.gain", -46), none, none, -60.0f, 0.0f },
        { "offset right", 15, param ("P.lrOffset", 8), none, none, none, -80.0f },
        { "offset left", 15, param ("P.lrOffset", -8), none, none, none, 80.0f },
        { "tiny offset counts as none", 15, param ("P.lrOffset", 0.00004) + param ("slot.1.stereo", 5), none, none, none, 5.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto state = twinState (c.version, c.params.replace ("P.", "slot.1.twinfilter."));
        twinLegacy::migrate (state, c.version);
        const auto expect = [&] (const char* id, float expected)
        {
            // NaN does not compare equal even to itself, so the marker for no parameter needs
            // isnan.
            if (std::isnan (expected))
                EXPECT_FALSE (has (state, id)) << id;
            else
                EXPECT_NEAR (valueOf (state, id), expected, 0.01f) << id;
        };
        expect ("slot.1.mix", c.mix);
        expect ("slot.1.law", c.law);
        expect ("slot.1.gain", c.gain);
        expect ("slot.1.stereo", c.stereo);
        for (const char* old : { "slot.1.twinfilter.mix", "slot.1.twinfilter.output", "slot.1.twinfilter.lrOffset" })
            EXPECT_FALSE (has (state, old));
    }
}

TEST (TwinLegacy, DepthFoldsIntoTheAmounts)
{
    {
        SCOPED_TRACE ("a missing depth reads as 0 up to version 12");
        // With the depth at 0 even the stored 5 is scaled away, and the five amounts that are not
        // stored are written as 0 too.
        auto state = twinState (12, param ("P.freqMod1", 5));
        twinLegacy::migrate (state, 12);
        for (const char* name : { "freqMod1", "resMod1", "levelMod1", "freqMod2", "resMod2", "levelMod2" })
            EXPECT_EQ (valueOf (state, juce::String ("slot.1.twinfilter.") + name), 0.0f) << name;
    }
    {
        SCOPED_TRACE ("a stored depth scales the amounts, clamped to their old ranges, at any version");
        // Clamping comes before scaling: 90 is held to 60 and then halved to 30, where scaling
        // first would give 45.
        auto state = twinState (15, param ("P.mod", 0.5) + param ("P.lrFlip", 1) + param ("P.resMod1", 90)
                                        + param ("P.levelMod2", -12.004));
        twinLegacy::migrate (state, 15);
        EXPECT_FLOAT_EQ (valueOf (state, "slot.1.twinfilter.freqMod1"), 2.0f); // default 4
        EXPECT_FLOAT_EQ (valueOf (state, "slot.1.twinfilter.resMod1"), 30.0f);
        EXPECT_FLOAT_EQ (valueOf (state, "slot.1.twinfilter.levelMod2"), -6.0f);
        EXPECT_FALSE (has (state, "slot.1.twinfilter.mod"));
        EXPECT_FALSE (has (state, "slot.1.twinfilter.lrFlip"));
    }
    {
        SCOPED_TRACE ("from version 13 on, amounts alone are left alone");
        auto state = twinState (13, param ("P.freqMod1", 5));
        twinLegacy::migrate (state, 13);
        EXPECT_EQ (valueOf (state, "slot.1.twinfilter.freqMod1"), 5.0f);
    }
}

TEST (TwinLegacy, DefaultModulatorBecomesATempoEnvelope)
{
    struct Case
    {
        const char* what;
        juce::String routes;
        int envelope;
    };
    // Indices 2 and 3 are envelopes A and B of slot 1, so a route from index 4 occupies neither.
    const auto route = [] (int index) { return "<Route srcKind=\"SlotEnv\" srcIndex=\"" + juce::String (index) + "\"/>"; };
    // A is taken unless a route uses it while B is free.
    const Case cases[] = {
        { "no envelope in use", {}, 0 },
        { "envelope A in use", route (2), 1 },
        { "only B in use", route (3), 0 },
        { "both in use overwrites A", route (2) + route (3), 0 },
        { "another slot's envelope", route (4), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // No source or rhythm is stored, so old defaults decide; the rate of 8 is what rhythm 4
        // gives in RhythmsMapToEnvelopeRates.
        auto state = twinState (10, {}, "<ModulationState version=\"1\"><Routes>" + c.routes + "</Routes></ModulationState>");
        twinLegacy::migrate (state, 10);
        const juce::String env = c.envelope == 0 ? "slot.1.env.a." : "slot.1.env.b.";
        EXPECT_EQ (valueOf (state, env + "polarity"), 0.0f);
        EXPECT_EQ (valueOf (state, env + "mode"), 0.0f);
        EXPECT_EQ (valueOf (state, env + "rate"), 8.0f);
        EXPECT_EQ (valueOf (state, env + "freeRun"), 0.0f);
        EXPECT_EQ (curveOf (state, 2 + c.envelope), shape0Curve);
        EXPECT_EQ (valueOf (state, "slot.1.twinfilter.envelope"), static_cast<float> (c.envelope));
    }
}

TEST (TwinLegacy, ModulatorEquivalentsPerSource)
{
    struct Case
    {
        const char* what;
        juce::String params;
        std::vector<std::pair<const char*, float>> expected; // envelope A of slot 1
        juce::String curve;                                    // empty: no curve written
    };
    const float t = 0.25f;
    // For t = 0.25 the argument is 0.0305, which is about -30.3 dB.
    const float followThreshold = 20.0f * std::log10 (0.36f * t * t + 0.008f);
    // Inputs are limited on the way: lfoRate 250 becomes a freeRate of 200 and adsrThresh -70 a
    // threshold of -60. Values that are not stored take old defaults, as the ADSR attack, decay
    // and release show. The square has nodes at 0.49999997 and 0.5, so its drop is almost vertical
    // while positions still increase.
    const Case cases[] = {
        { "free LFO, out-of-range shape is the square",
          param ("P.source", 0) + param ("P.lfoRate", 250) + param ("P.lfoShape", 9),
          { { "mode", 0.0f }, { "rate", 36.0f }, { "freeRate", 200.0f }, { "freeRun", 1.0f } },
          "0.0000:1.0000:0.0000;0.49999997:1.0000:0.0000;0.5000:0.0000:0.0000;1.0000:0.0000:0.0000" },
        { "follower", param ("P.source", 2) + param ("P.envThresh", t) + param ("P.envGain", 1) + param ("P.envAttack", 100)
                          + param ("P.envRelease", 0.1),
          { { "mode", 1.0f }, { "followLaw", 2.0f }, { "followGain", 48.0f - 0.26456505f },
            { "followThreshold", followThreshold }, { "attack", 45.0f }, { "release", 0.05f } },
          {} },
        { "random", param ("P.source", 3) + param ("P.rhythm", 7) + param ("P.smoothing", 0.5),
          { { "mode", 3.0f }, { "rate", 20.0f }, { "freeRun", 0.0f }, { "smooth", 1.5f } }, {} },
        { "ADSR", param ("P.source", 4) + param ("P.adsrThresh", -70) + param ("P.adsrSustain", 0.25),
          { { "mode", 4.0f }, { "threshold", -60.0f }, { "adsrAttack", 1.0f }, { "adsrDecay", 100.0f },
            { "adsrSustain", 0.25f }, { "adsrRelease", 300.0f } },
          {} },
        { "tempo LFO, triangle", param ("P.source", 1) + param ("P.lfoShape", 1) + param ("P.rhythm", 11),
          { { "mode", 0.0f }, { "rate", 32.0f }, { "freeRun", 0.0f } },
          "0.0000:0.0000:0.0000;0.5000:1.0000:0.0000;1.0000:0.0000:0.0000" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto state = twinState (15, c.params.replace ("P.", "slot.1.twinfilter.") + param ("P.groove", 0.2));
        twinLegacy::migrate (state, 15);
        EXPECT_EQ (valueOf (state, "slot.1.env.a.polarity"), 0.0f);
        for (const auto& [name, value] : c.expected)
            EXPECT_NEAR (valueOf (state, juce::String ("slot.1.env.a.") + name), value, 1e-4f) << name;
        EXPECT_EQ (curveOf (state, 2), c.curve);
        EXPECT_EQ (valueOf (state, "slot.1.twinfilter.envelope"), 0.0f);
        // This goes through the migration's own list, so a parameter added there is covered
        // without a change here.
        for (const auto& p : twinLegacy::oldParameters())
            EXPECT_FALSE (has (state, juce::String ("slot.1.twinfilter.") + p.name)) << p.name;
    }
}

TEST (TwinLegacy, SlotEnvelopeSourcesOnlyChooseTheEnvelope)
{
    for (const int source : { 5, 6 })
    {
        auto state = twinState (15, param ("slot.1.twinfilter.source", source));
        const int paramsBefore = state.getNumChildren();
        twinLegacy::migrate (state, 15);
        // Sources 5 and 6 stand for envelopes A and B, so subtracting 5 gives the envelope number.
        EXPECT_EQ (valueOf (state, "slot.1.twinfilter.envelope"), static_cast<float> (source - 5));
        EXPECT_FALSE (state.getChildWithName ("ModulationState").isValid());
        // source removed, envelope added: the count is the same and nothing under slot.1.env.
        EXPECT_EQ (state.getNumChildren(), paramsBefore);
        for (const auto& child : state)
            EXPECT_FALSE (child.getProperty ("id").toString().startsWith ("slot.1.env."));
    }
}

TEST (TwinLegacy, RhythmsMapToEnvelopeRates)
{
    // Indexed by rhythm. The rates are not in rising order (rhythm 1 gives 37, rhythm 2 gives 4),
    // so they are written out.
    const int expected[] = { 3, 37, 4, 6, 8, 10, 15, 20, 23, 26, 29, 32 };
    for (int rhythm = 0; rhythm < 12; ++rhythm)
    {
        // A stored rhythm without a source is enough to have the envelope set up, even at version
        // 15.
        auto state = twinState (15, param ("slot.1.twinfilter.rhythm", rhythm));
        twinLegacy::migrate (state, 15);
        EXPECT_EQ (valueOf (state, "slot.1.env.a.rate"), static_cast<float> (expected[rhythm])) << rhythm;
    }
}

TEST (TwinLegacy, OtherEffectTypesOnlyLoseTheLegacyParameters)
{
    // For another type the old values are dropped, not folded in: the slot mix stays at 70 despite
    // the old mix of 0.5, and no stereo offset is added although the version is 10. P.envelope is
    // not an old parameter and stays.
    auto state = stateFromXml ("<TolvarState stateVersion=\"10\">" + param ("slot.1.type", 3) + param ("slot.1.mix", 70)
                               + param ("P.mix", 0.5) + param ("P.output", 6) + param ("P.lfoRate", 3)
                               + param ("P.source", 2) + param ("P.envelope", 1) + "</TolvarState>");
    twinLegacy::migrate (state, 10);
    const auto expected = stateFromXml ("<TolvarState stateVersion=\"10\">" + param ("slot.1.type", 3)
                                        + param ("slot.1.mix", 70) + param ("P.envelope", 1) + "</TolvarState>");
    // The comparison includes the order of the children, so those that remain must keep theirs.
    EXPECT_TRUE (state.isEquivalentTo (expected)) << state.toXmlString();
}

TEST (TwinLegacy, HostileValuesReadAsOldDefaults)
{
    auto state = twinState (10, param ("P.source", 1) + "<PARAM id=\"slot.1.twinfilter.rhythm\" value=\"nan\"/>"
                                    + "<PARAM id=\"slot.1.twinfilter.mix\" value=\"inf\"/>"
                                    + param ("P.lfoRate", 1e20) + "<PARAM id=\"slot.1.type\" value=\"junk\"/>");
    // The second slot.1.type is never read: the first one is the slot's type.
    twinLegacy::migrate (state, 10);
    EXPECT_EQ (valueOf (state, "slot.1.env.a.rate"), 8.0f);
    // An infinite old mix counts as its default, which leaves nothing to move into the slot's mix.
    EXPECT_FALSE (has (state, "slot.1.mix"));
    EXPECT_EQ (valueOf (state, "slot.1.stereo"), 0.0f);
}

TEST (TwinLegacy, LoadedValuesFollowTheOldRanges)
{
    struct Case { const char* name; float stored; float loaded; };
    // Values are held to their range and snapped to its steps: shape 9 stops at 6, shape 2.4
    // becomes 2, and -30.004 lands on -30.
    const Case cases[] = {
        { "lfoShape", 9.0f, 6.0f },
        { "lfoShape", 2.4f, 2.0f },
        { "source", -3.0f, 0.0f },
        { "envAttack", 0.0f, 0.1f },
        { "envAttack", 30.0f, 30.0f },
        { "adsrThresh", -30.004f, -30.0f },
    };
    for (const auto& c : cases)
    {
        // This will point into the list that oldParameters returns, so that list has to outlive
        // the loop.
        const twinLegacy::Param* p = nullptr;
        for (const auto& candidate : twinLegacy::oldParameters())
            if (juce::String (candidate.name) == c.name)
                p = &candidate;
        // A fatal check, because p is dereferenced next.
        ASSERT_NE (p, nullptr) << c.name;
        EXPECT_NEAR (p->loaded (c.stored), c.loaded, 1e-4f) << c.name << " " << c.stored;
    }
}
} // namespace
} // namespace tolvar
