/*
 * Builds saved states of older versions as XML, migrates them and checks which parameters, curves
 * and modulation routes come out. Most tests are tables: a row holds a version, a body put
 * together from param() fragments and the values expected afterwards. Rows for the version just
 * after a step make sure that the step leaves newer states alone, since the same number can mean
 * something else there. The later tests check that routes follow the parameters they pointed to,
 * that a current state stays as it is, and that the steps work in sequence from version 5.
 */
#include "StateMigration.h"
#include "ParameterIds.h"
#include "SlotEnvelope.h"
#include "StateTree.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvar
{
namespace
{
// Returns one element as text, so that calls can be joined with + to form the body of a state.
juce::String param (const juce::String& id, double value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + juce::String (value) + "\"/>";
}

// The version is passed separately and is not written into the tree. Migration changes the tree in
// place, and the changed tree is returned.
juce::ValueTree migrated (int version, const juce::String& body)
{
    auto state = juce::ValueTree::fromXml ("<TolvarState>" + body + "</TolvarState>");
    // Malformed XML gives an invalid tree. Printing the body here points to the faulty row instead
    // of to a puzzling value further on.
    EXPECT_TRUE (state.isValid()) << body;
    migrateState (state, version);
    return state;
}

// A missing parameter reads as NaN, which fails both EXPECT_EQ and EXPECT_NEAR, so a lost
// parameter cannot pass for one with the value 0.
float valueOf (const juce::ValueTree& state, const juce::String& id)
{
    return stateTree::readParam (state, id, std::numeric_limits<float>::quiet_NaN());
}

// NaN marks a parameter that must not exist. It is unequal even to itself, so it has to be tested
// with std::isnan.
const float absent = std::numeric_limits<float>::quiet_NaN();

struct Expect
{
    const char* id;
    float value; // absent: no such PARAM
    float tolerance = 1e-3f;
};

// One row of a table: the body is the content of the root element before migration, and parameters
// that expected does not name are not checked.
struct Case
{
    const char* what;
    int version;
    juce::String body;
    std::vector<Expect> expected;
};

void run (const Case& c)
{
    // Adds the row's description to any failure message, because all rows fail on the same lines
    // below.
    SCOPED_TRACE (c.what);
    const auto state = migrated (c.version, c.body);
    for (const auto& e : c.expected)
    {
        // Absence is checked on the tree itself, so a parameter left behind with any value at all
        // is noticed.
        if (std::isnan (e.value))
            EXPECT_FALSE (stateTree::hasParam (state, e.id)) << e.id;
        else
            EXPECT_NEAR (valueOf (state, e.id), e.value, e.tolerance) << e.id;
    }
}

// Each step appears with the last version it runs for and, in a "left alone" row, with the first
// version it must skip. If that limit moved by one, a current value would be converted a second
// time: a rate of 0 at version 8 has to stay 0, while at version 7 it becomes 6.
TEST (StateMigration, VersionedParameterSteps)
{
    // Rates are renumbered unevenly (0 to 6, 3 to 15, 7 to 29, 8 to 36), and -3 is treated like 0.
    // Grids move up by one, so 2 becomes 3 and -1 becomes 0. The utility gain is added to the slot
    // gain, 3 + -6 = -3, with a missing slot gain counting as 0, and the sum is limited to -60 and
    // 24. A bipolar value of exactly one half still counts as off. A division replaces the delay
    // time only if sync is on, but is removed either way.
    const Case cases[] = {
        { "v5 bipolar on becomes polarity at the end", 5, param ("slot.0.env.a.bipolar", 1) + param ("x", 0),
          { { "slot.0.env.a.bipolar", absent }, { "slot.0.env.a.polarity", 1.0f } } },
        { "v5 bipolar one half is unipolar", 5, param ("slot.3.env.b.bipolar", 0.5), { { "slot.3.env.b.polarity", 0.0f } } },
        { "v6 bipolar left alone", 6, param ("slot.0.env.a.bipolar", 1), { { "slot.0.env.a.bipolar", 1.0f } } },
        { "v6 division 13", 6, param ("slot.4.delay.sync", 1) + param ("slot.4.delay.division", 13),
          { { "slot.4.delay.time", 2000.0f }, { "slot.4.delay.division", absent } } },
        { "v6 division 0", 6, param ("slot.4.delay.sync", 1) + param ("slot.4.delay.division", 0), { { "slot.4.delay.time", 1.0f } } },
        { "v6 division 8", 6, param ("slot.4.delay.sync", 1) + param ("slot.4.delay.division", 8),
          { { "slot.4.delay.time", 594.85f, 0.01f } } },
        { "v6 division 20", 6, param ("slot.4.delay.sync", 1) + param ("slot.4.delay.division", 20),
          { { "slot.4.delay.time", 354.38f, 0.01f } } },
        { "v6 unsynced keeps its time", 6,
          param ("slot.2.delay.sync", 0) + param ("slot.2.delay.division", 8) + param ("slot.2.delay.time", 300),
          { { "slot.2.delay.time", 300.0f }, { "slot.2.delay.division", absent } } },
        { "v7 division left alone", 7, param ("slot.4.delay.sync", 1) + param ("slot.4.delay.division", 8),
          { { "slot.4.delay.division", 8.0f }, { "slot.4.delay.time", absent } } },
        { "v7 rates", 7,
          param ("slot.0.env.a.rate", 0) + param ("slot.0.env.b.rate", 7) + param ("slot.1.env.a.rate", 8)
              + param ("slot.1.env.b.rate", -3) + param ("slot.2.env.a.rate", 3),
          { { "slot.0.env.a.rate", 6.0f }, { "slot.0.env.b.rate", 29.0f }, { "slot.1.env.a.rate", 36.0f },
            { "slot.1.env.b.rate", 6.0f }, { "slot.2.env.a.rate", 15.0f } } },
        { "v7 grids", 7, param ("slot.0.env.a.grid", 2) + param ("slot.0.env.b.grid", 9) + param ("slot.5.env.a.grid", -1),
          { { "slot.0.env.a.grid", 3.0f }, { "slot.0.env.b.grid", 10.0f }, { "slot.5.env.a.grid", 0.0f } } },
        { "v8 rates left alone", 8, param ("slot.0.env.a.rate", 0), { { "slot.0.env.a.rate", 0.0f } } },
        { "v9 utility gain into the slot gain", 9,
          param ("slot.1.type", 17) + param ("slot.1.gain", 3) + param ("slot.1.utility.gain", -6) + param ("slot.1.utility.pan", 0.3),
          { { "slot.1.gain", -3.0f }, { "slot.1.utility.gain", absent }, { "slot.1.utility.pan", absent } } },
        { "v9 utility floor", 9, param ("slot.1.type", 17) + param ("slot.1.utility.gain", -70),
          { { "slot.1.gain", -60.0f } } },
        { "v9 utility ceiling", 9, param ("slot.1.type", 17) + param ("slot.1.gain", 0) + param ("slot.1.utility.gain", 30),
          { { "slot.1.gain", 24.0f } } },
        { "v9 utility of another type is only removed", 9,
          param ("slot.1.type", 3) + param ("slot.1.gain", 2) + param ("slot.1.utility.gain", -6),
          { { "slot.1.gain", 2.0f }, { "slot.1.utility.gain", absent } } },
        { "v10 utility left alone", 10, param ("slot.1.type", 17) + param ("slot.1.utility.gain", -6),
          { { "slot.1.utility.gain", -6.0f }, { "slot.1.gain", absent } } },
    };
    for (const auto& c : cases)
        run (c);
}

// An effect's own mix is folded into the mix of its slot, and the old parameter is removed whether
// or not it belonged to the slot's current effect. The rows use versions 5, 14 and 15 because this
// step is not tied to one older version.
TEST (StateMigration, EffectLevelMixesFoldIntoTheSlotAtEveryVersion)
{
    // At an inner mix of 0.5 this is 0.5 / sin (45 degrees) = 0.7071, or about -3.01 dB.
    const float twinTapGain = 20.0f * std::log10 (0.5f / std::sin (0.25f * juce::MathConstants<float>::pi));
    // The plate's 0.5 counts as one third, so a slot mix of 80 becomes 26.67, while the twin tap's
    // 0.5 counts as one half and turns 60 into 30. A missing slot mix counts as 100, so 0.25 gives
    // 25. An inner mix of 1, or as near to it as 0.99999, writes no slot mix, and -3 is limited to
    // 0.
    const Case cases[] = {
        { "plate", 15, param ("slot.0.type", 81) + param ("slot.0.mix", 80) + param ("slot.0.plate.mix", 0.5),
          { { "slot.0.mix", 26.67f, 0.01f }, { "slot.0.law", 2.0f }, { "slot.0.plate.mix", absent }, { "slot.0.gain", absent } } },
        { "twin tap lowers the gain", 14, param ("slot.2.type", 84) + param ("slot.2.mix", 60) + param ("slot.2.twintap.mix", 0.5),
          { { "slot.2.mix", 30.0f }, { "slot.2.law", 2.0f }, { "slot.2.gain", twinTapGain, 0.01f } } },
        { "overload is linear", 15, param ("slot.3.type", 73) + param ("slot.3.overload.mix", 0.25),
          { { "slot.3.mix", 25.0f }, { "slot.3.law", 1.0f } } },
        { "pummel", 5, param ("slot.4.type", 80) + param ("slot.4.pummel.mix", 0.4), { { "slot.4.mix", 40.0f }, { "slot.4.law", 2.0f } } },
        { "splinter", 15, param ("slot.5.type", 85) + param ("slot.5.splinter.mix", 0.9), { { "slot.5.mix", 90.0f }, { "slot.5.law", 2.0f } } },
        { "full mix folds nothing", 15, param ("slot.0.type", 73) + param ("slot.0.overload.mix", 1.0),
          { { "slot.0.overload.mix", absent }, { "slot.0.mix", absent }, { "slot.0.law", absent } } },
        { "another type's mix is only removed", 15, param ("slot.0.type", 81) + param ("slot.0.pummel.mix", 0.2),
          { { "slot.0.pummel.mix", absent }, { "slot.0.mix", absent } } },
        { "out of range clamps", 15, param ("slot.0.type", 80) + param ("slot.0.pummel.mix", -3), { { "slot.0.mix", 0.0f } } },
        { "a full slot mix stays full at one", 15, param ("slot.0.type", 84) + param ("slot.0.twintap.mix", 0.99999),
          { { "slot.0.mix", absent } } },
    };
    for (const auto& c : cases)
        run (c);
}

// What a preset of an older version may name although no parameter has it any more: only what the
// migration carries over, in the slot of its effect and at the versions it runs for.
TEST (StateMigration, TellsTheOldIdsItFolds)
{
    // Writes the effect type of a slot, which decides whether an effect's old id in that slot is
    // carried over.
    auto typed = [] (int slot, pid::EffectType type) { return param ("slot." + juce::String (slot) + ".type", type); };
    // A row that starts with dots changes one condition of the row it follows, either the version
    // or the effect, and must then give false. The envelope rows have no body because their answer
    // does not depend on an effect type.
    const struct
    {
        const char* what;
        juce::String body, id;
        int version;
        bool folds;
    } cases[] = {
        { "the utility's gain", typed (1, pid::Utility), "slot.1.utility.gain", 9, true },
        { "... not once the slot gain took it over", typed (1, pid::Utility), "slot.1.utility.gain", 10, false },
        { "... not on another effect", typed (1, pid::Delay), "slot.1.utility.gain", 9, false },
        { "the utility's pan is dropped", typed (1, pid::Utility), "slot.1.utility.pan", 9, false },
        { "an old effect mix", typed (0, pid::Plate), "slot.0.plate.mix", 15, true },
        { "... not on another effect", typed (0, pid::Plate), "slot.0.pummel.mix", 15, false },
        { "the delay's division", typed (2, pid::Delay), "slot.2.delay.division", 6, true },
        { "... not after it went", typed (2, pid::Delay), "slot.2.delay.division", 7, false },
        { "an envelope's bipolar switch", {}, pid::slotEnvPrefix (3, 1) + "bipolar", 5, true },
        { "... not after it went", {}, pid::slotEnvPrefix (3, 1) + "bipolar", 6, false },
        { "the old twin filter's depth", typed (4, pid::TwinFilter), "slot.4.twinfilter.mod", 15, true },
        { "an id no release had", typed (1, pid::Utility), "slot.1.utility.tilt", 8, false },
    };
    for (const auto& c : cases)
    {
        // The state is deliberately not migrated: the question is asked about the old preset as it
        // was saved, together with its version.
        const auto state = juce::ValueTree::fromXml ("<TolvarState>" + c.body + "</TolvarState>");
        EXPECT_EQ (foldsLegacyId (state, c.id, c.version), c.folds) << c.what;
    }
}

// Nodes are separated by semicolons and their fields by colons, with the curve amount in third
// place. Version 8 amounts are rescaled, 0.5 to 0.3942 and -1 to -0.5216, after limiting them to 1
// in size, so 2 gives 0.5216.
TEST (StateMigration, CurveAmountsOfVersion8)
{
    struct CurveCase { juce::String before, after; };
    // The amount is written with four decimals, which turns 0.00005 into 0.0000, and unreadable
    // text becomes 0. Nodes without an amount, empty nodes and the type field after the amount
    // must come through unchanged.
    const CurveCase cases[] = {
        { "0.5:1:0.5", "0.5:1:0.3942" },
        { "0.5:1", "0.5:1" },
        { "0:0:0.00005;1:1:-1:2", "0:0:0.0000;1:1:-0.5216:2" },
        { "0:0:0;;1:0:2", "0:0:0.0000;;1:0:0.5216" },
        { "0:0:junk", "0:0:0.0000" },
    };
    for (const auto& c : cases)
    {
        auto state = migrated (8, "<ModulationState><SlotEnvelopes><SlotEnv i=\"0\" nodes=\"" + c.before
                                      + "\"/><Other/></SlotEnvelopes></ModulationState>");
        const auto envelopes = state.getChildWithName ("ModulationState").getChildWithName ("SlotEnvelopes");
        EXPECT_EQ (envelopes.getChild (0).getProperty ("nodes").toString(), c.after) << c.before;
        // The neighbouring element has no nodes and must not be given any.
        EXPECT_EQ (envelopes.getChild (1).getProperty ("nodes").toString(), "");
    }
    // Version 9 already uses the new scale, so converting again would flatten the curve.
    auto current = migrated (9, "<ModulationState><SlotEnvelopes><SlotEnv i=\"0\" nodes=\"0.5:1:0.5\"/></SlotEnvelopes></ModulationState>");
    EXPECT_EQ (current.getChildWithName ("ModulationState").getChildWithName ("SlotEnvelopes").getChild (0).getProperty ("nodes").toString(),
               "0.5:1:0.5");
}

TEST (StateMigration, RouteAndRowDestinationsFollowTheFolds)
{
    // Puts the same destinations into the routes and into the sequencer rows, so one list of names
    // tests both places.
    const auto modulation = [] (const juce::String& dests)
    {
        juce::String routes, rows;
        for (const auto& d : juce::StringArray::fromTokens (dests, ",", {}))
        {
            routes << "<Route srcKind=\"LFO\" srcIndex=\"0\" dest=\"" << d << "\"/>";
            rows << "<Row dest=\"" << d << "\"/>";
        }
        return "<ModulationState><Routes>" + routes + "</Routes><Sequencer>" + rows + "</Sequencer></ModulationState>";
    };
    // Reads the destinations back in tree order, which means that the comparisons below also check
    // that the remaining entries keep their order.
    const auto destsOf = [] (const juce::ValueTree& state, const char* list)
    {
        juce::StringArray dests;
        for (const auto& child : state.getChildWithName ("ModulationState").getChildWithName (list))
            dests.add (child.getProperty ("dest").toString());
        return dests.joinIntoString (",");
    };

    // The gain destination moves to the slot gain even though slot 1 holds type 3 and not the
    // utility, type 17. Both pan destinations disappear with their entries, as there is nothing
    // left for them to control, and the equaliser's entry is untouched.
    const auto v9 = migrated (9, param ("slot.1.type", 3)
                                     + modulation ("slot.1.utility.pan,slot.1.utility.gain,slot.0.eq.gain,slot.2.utility.pan"));
    for (const char* list : { "Routes", "Sequencer" })
        EXPECT_EQ (destsOf (v9, list), "slot.1.gain,slot.0.eq.gain") << list;

    // Here the effect type does matter. Slot 0 holds the plate, so its plate mix becomes the slot
    // mix. The pummel mix in that slot and the plate mix of slot 1, which has no type, are
    // removed.
    const auto v15 = migrated (15, param ("slot.0.type", 81) + modulation ("slot.0.plate.mix,slot.0.pummel.mix,slot.1.plate.mix"));
    for (const char* list : { "Routes", "Sequencer" })
        EXPECT_EQ (destsOf (v15, list), "slot.0.mix") << list;
}

TEST (StateMigration, CurrentStateWithoutObsoleteParametersIsUnchanged)
{
    // The body contains values that older steps would alter: a rate of 3 would become 15 at
    // version 7, and the curve amount 0.5 would become 0.3942 at version 8.
    const auto body = param ("slot.0.type", 8) + param ("slot.0.delay.time", 350) + param ("slot.0.env.a.rate", 3)
                      + param ("slot.1.type", 72) + param ("slot.1.twinfilter.envelope", 1)
                      + "<ModulationState version=\"1\"><Routes><Route srcKind=\"SlotEnv\" srcIndex=\"2\" dest=\"slot.1.mix\"/></Routes>"
                        "<SlotEnvelopes><SlotEnv i=\"0\" nodes=\"0.5:1:0.5\"/></SlotEnvelopes></ModulationState>";
    const auto before = juce::ValueTree::fromXml ("<TolvarState>" + body + "</TolvarState>");
    // Compares the whole tree, properties and children included, so an added parameter would fail
    // as well as a changed one.
    EXPECT_TRUE (migrated (15, body).isEquivalentTo (before));
}

TEST (StateMigration, VersionFiveRunsEveryStep)
{
    // No envelope or twin filter settings are given for slot 1, so whatever is read from it below
    // was written by the migration.
    const auto state = migrated (5, param ("slot.0.env.a.bipolar", 1) + param ("slot.0.env.a.rate", 1)
                                        + param ("slot.1.type", 72));
    // The bipolar step of version 5 and the rate step of version 7 have both run on the same
    // envelope: on becomes 1, and rate 1 becomes 8.
    EXPECT_EQ (valueOf (state, "slot.0.env.a.polarity"), 1.0f);
    EXPECT_EQ (valueOf (state, "slot.0.env.a.rate"), 8.0f);
    // The twin filter at version 5 gets the default tempo envelope on A of slot 1.
    EXPECT_EQ (valueOf (state, "slot.1.env.a.rate"), 8.0f);
    // Zero has to be stored explicitly here, since a missing parameter would read as NaN and fail.
    EXPECT_EQ (valueOf (state, "slot.1.twinfilter.envelope"), 0.0f);
    EXPECT_EQ (valueOf (state, "slot.1.stereo"), 0.0f);
}
} // namespace
} // namespace tolvar
