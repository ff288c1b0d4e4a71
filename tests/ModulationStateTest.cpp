/*
 * Tests that ModulationState turns an engine's routes, sequencer rows and envelope curves into a
 * ValueTree, and that applying such a tree rebuilds them in another engine. The exactness tests
 * fill an engine from a fixed seed, capture it, apply the result to a fresh engine and compare a
 * second capture with the first as XML text. The leniency test works the other way: it applies
 * hand-written XML to an already filled engine and inspects what the engine then publishes. Each
 * test builds its own ModulationTrees, so no engine state passes between tests.
 */
#include "ModulationState.h"

#include "ModulationEngine.h"
#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace tolvar
{
namespace
{
    using Node = SlotEnvelope::Node;
    // Three nodes parted by semicolons, each a position, a level and a bend: up from 0 to 1 at the
    // midpoint, then back to 0. The fourth field, the node's type, is left out of the text when it
    // is 0.
    const char* const defaultCurveText = "0.0000:0.0000:0.0000;0.5000:1.0000:0.0000;1.0000:0.0000:0.0000";

    juce::String toXml (const juce::ValueTree& tree) { return tree.toXmlString(); }

    // Properties read back from XML are strings, so a tree that has passed through here makes
    // apply parse text, whatever types the captured tree held.
    juce::ValueTree fromXml (const juce::String& text)
    {
        return juce::ValueTree::fromXml (text);
    }

    // The reference points into the scene snapshot that is published at the time of the call.
    // Fetch it again after an edit, which may publish another snapshot. The index is not checked
    // and must be below the row count.
    const SequencerRow& row (const ModulationEngine& engine, int scene, int index)
    {
        return engine.sequencer().publishedScene (scene)->rows[(size_t) index];
    }

    // A state with routes, three rows with different patterns per scene and random curves.
    void fillEngine (test::ModulationTrees& trees, std::mt19937& random)
    {
        auto& engine = *trees.engine;
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        // The braces hold source kind, source index, destination name, destination slot and
        // amount. Kinds 0, 2 and 3 are used here because apply drops a route of kind 1, which
        // would spoil the round trip.
        engine.matrix().addRoute ({ 0, 3, "lfo1.depth", trees.index ("lfo1.depth"), -0.35f });
        engine.matrix().addRoute ({ 3, 17, "slot.2.filterladder.cutoff", trees.index ("slot.2.filterladder.cutoff"), 1.0f / 3.0f });
        engine.matrix().addRoute ({ 2, 1, "slot.0.mix", trees.index ("slot.0.mix"), 0.5f });

        // The last name matches no parameter, so the third row covers a destination without a
        // slot. Lengths become 5, 6 and 7, and only the middle row turns on smoothing and gate.
        for (const char* dest : { "slot.1.delay.time", "slot.4.enabled", "no.such.parameter" })
        {
            const int index = engine.sequencer().addRow (dest, trees.index (dest));
            for (int s = 0; s < Sequencer::numScenes; ++s)
            {
                SequencerRow pattern;
                pattern.length = 5 + index;
                pattern.division = 3;
                pattern.smoothing = index == 1;
                pattern.amount = -0.75f;
                pattern.gate = index == 1;
                pattern.gateLength = 0.3f;
                pattern.direction = 2;
                pattern.swing = 0.125f;
                pattern.vary = 0.25f;
                // Larger than a signed 32-bit integer can hold, so a seed saved or read through a
                // plain int would show up as a difference.
                pattern.seed = 0xfedcba98u;
                pattern.muted = s % 3 == 0;
                // Scene 0 has the first and last step bits set. From scene 1 on the low bit has
                // been shifted out and the high one moves down a place per scene, so the scenes
                // differ and a mixed-up scene index is noticed.
                pattern.ties = 0x80000001u >> s;
                for (int i = 0; i < SequencerRow::maxSteps; ++i)
                {
                    // Row lists are saved with four decimals, so steps are rounded to that grid
                    // first: 0.33333 becomes 0.3333. A finer value would not come back the same.
                    pattern.steps[(size_t) i] = std::round ((unit (random) * 2.0f - 1.0f) * 10000.0f) / 10000.0f;
                    // Cycles through 0, 0.25, 0.5, 0.75 and 1, which four decimals hold exactly.
                    // Adding the scene number shifts the cycle, so neighbouring scenes differ.
                    pattern.probability[(size_t) i] = (float) ((i + s) % 5) / 4.0f;
                    pattern.ratchets[(size_t) i] = (uint8_t) (1 + (i + s) % 4);
                }
                engine.sequencer().setPattern (index, pattern, s);
            }
        }

        // Fills envelopes 0, 5, 10 and 15 with 2, 7, 12 and 17 nodes. The others keep the default
        // curve, so both kinds are captured.
        for (int e = 0; e < ModulationEngine::numEnvelopes; e += 5)
        {
            std::vector<Node> nodes ((size_t) (2 + e));
            // Braced values are evaluated from left to right, so the draws land in the same fields
            // on each run with the same seed.
            for (auto& node : nodes)
                node = { unit (random), unit (random), unit (random) * 2.0f - 1.0f, (int) (random() % 3) };
            engine.envelope (e).setNodes (nodes.data(), (int) nodes.size());
        }
    }
} // namespace

TEST (ModulationState, AnEmptyEngineCapturesEmptyListsAndDefaultCurves)
{
    test::ModulationTrees trees;
    const auto state = ModulationState::capture (*trees.engine);
    EXPECT_TRUE (state.hasType ("ModulationState"));
    EXPECT_EQ ((int) state.getProperty ("version"), 1);
    // The order of the three children matters beyond this test: others reach the routes with
    // getChild (0) and the rows with getChild (1).
    ASSERT_EQ (state.getNumChildren(), 3);
    EXPECT_EQ (state.getChild (0).getType().toString(), "Routes");
    EXPECT_EQ (state.getChild (0).getNumChildren(), 0);
    EXPECT_EQ (state.getChild (1).getType().toString(), "Sequencer");
    EXPECT_EQ (state.getChild (1).getNumChildren(), 0);
    const auto envelopes = state.getChild (2);
    ASSERT_EQ (envelopes.getNumChildren(), 18);
    for (int e = 0; e < 18; ++e)
    {
        EXPECT_EQ ((int) envelopes.getChild (e).getProperty ("i"), e);
        EXPECT_EQ (envelopes.getChild (e).getProperty ("nodes").toString(), defaultCurveText);
    }
}

TEST (ModulationState, CurveTextUsesFourDecimalsOnlyWhenExact)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // The short form is used when its text reads back as the same float, as "0.3000" does for
    // 0.3f. One third would come back changed from "0.3333", and 0.00001f would collapse to zero,
    // so these get nine significant digits, enough to restore any float.
    const Case cases[] = { { 0.3f, "0.3000" }, { 1.0f / 3.0f, "0.333333343" }, { -0.25f, "-0.2500" },
                           { 0.00001f, "9.99999975e-06" }, { 0.12345f, "0.123450004" }, { 1.0f, "1.0000" } };
    for (const auto& c : cases)
    {
        const Node node { c.value, 0.0f, 0.0f, 0 };
        EXPECT_EQ (ModulationState::nodesToText (&node, 1), juce::String (c.text) + ":0.0000:0.0000");
    }
    // A type other than 0 is added as a fourth field.
    const Node typed { 0.25f, 0.75f, -0.25f, 2 };
    EXPECT_EQ (ModulationState::nodesToText (&typed, 1), "0.2500:0.7500:-0.2500:2");
    EXPECT_EQ (ModulationState::nodesToText (&typed, 0), "");

    // Row lists follow another rule than curves: four decimals even where that loses precision, so
    // one third is written as 0.3333 here.
    SequencerRow steps;
    steps.steps[0] = 1.0f / 3.0f;
    steps.steps[1] = -0.25f;
    test::ModulationTrees trees;
    trees.engine->sequencer().addRow ("lfo0.rate", 0);
    trees.engine->sequencer().setPattern (0, steps, 0);
    const auto captured = ModulationState::capture (*trees.engine).getChild (1).getChild (0);
    EXPECT_TRUE (captured.getProperty ("steps").toString().startsWith ("0.3333,-0.2500,0.0000,"));
    // Ratchets are whole numbers but go through the same list format, hence the decimals.
    EXPECT_EQ (captured.getProperty ("ratchets").toString().upToFirstOccurrenceOf (",", false, false), "1.0000");
    // A list has an entry for all 32 steps, whatever the row's length; it is not cut short where
    // defaults begin.
    EXPECT_EQ (juce::StringArray::fromTokens (captured.getProperty ("probability").toString(), ",", "").size(), 32);
}

TEST (ModulationState, ListTextIsJucesFixedFourDecimalText)
{
    // Ties at the fifth decimal, the sign of zero, the ends of the ranges and values just off them.
    const float values[] = { 0.03125f, -0.03125f, 0.00005f, -0.00005f, 0.99995f, -0.99995f, -0.0f, 0.0f, 1.0f,
                             -1.0f, 0.1f, 1.0f / 3.0f, -2.0f / 3.0f, 0.4999999f, 1.0e-7f, -1.0e-30f, 0.71875f,
                             std::nextafter (1.0f, 0.0f), std::nextafter (-1.0f, 0.0f), 0.123456789f };
    // The 20 values are repeated over the 32 steps, so each is written at least once. 0.03125 and
    // 0.71875 are exact in binary and therefore true ties at the fifth decimal, where the
    // direction of rounding shows.
    SequencerRow pattern;
    juce::StringArray expected;
    for (size_t i = 0; i < (size_t) SequencerRow::maxSteps; ++i)
    {
        pattern.steps[i] = values[i % std::size (values)];
        // The expected text comes from JUCE itself, from the stored float widened to double, so
        // the test pins agreement with JUCE and not one set of digits.
        expected.add (juce::String ((double) pattern.steps[i], 4));
    }
    test::ModulationTrees trees;
    trees.engine->sequencer().addRow ("lfo0.rate", 0);
    trees.engine->sequencer().setPattern (0, pattern, 0);
    const auto captured = ModulationState::capture (*trees.engine).getChild (1).getChild (0);
    EXPECT_EQ (captured.getProperty ("steps").toString(), expected.joinIntoString (","));
}

TEST (ModulationState, RoundTripThroughXmlTextIsExact)
{
    std::mt19937 random (17);
    test::ModulationTrees source;
    fillEngine (source, random);
    const auto firstText = toXml (ModulationState::capture (*source.engine));

    test::ModulationTrees restored;
    ModulationState::apply (*restored.engine, fromXml (firstText));
    EXPECT_EQ (toXml (ModulationState::capture (*restored.engine)), firstText);

    for (int e = 0; e < ModulationEngine::numEnvelopes; ++e)
    {
        // Equal text alone could hide a loss that both captures share, so the curves are also
        // compared in memory. memcmp tells -0 from 0, which a float comparison would treat as
        // equal.
        const auto& a = source.engine->envelope (e).editCurve;
        const auto& b = restored.engine->envelope (e).editCurve;
        ASSERT_EQ (a.count, b.count);
        for (int i = 0; i < a.count; ++i)
        {
            EXPECT_EQ (std::memcmp (&a.nodes[(size_t) i], &b.nodes[(size_t) i], sizeof (Node)), 0) << e << " " << i;
        }
    }
    EXPECT_EQ (row (*restored.engine, 0, 2).destSlot, -1);   // a row keeps a destination that names nothing
    EXPECT_EQ (row (*restored.engine, 5, 1).destSlot, restored.index ("slot.4.enabled"));
    EXPECT_EQ (restored.engine->matrix().published()->routes[1].destSlot, restored.index ("slot.2.filterladder.cutoff"));
}

// A state load makes dozens of edits of the routes and the scenes, each of which used to replace
// what the audio thread reads; it is given each once, as the load ends, so a load leaves the timer
// a snapshot per scene to free instead of hundreds.
TEST (ModulationState, ApplyingReplacesTheRoutesAndEachSceneOnce)
{
    std::mt19937 random (17);
    test::ModulationTrees source;
    fillEngine (source, random);
    // This tree is applied directly, without passing through XML, so apply also meets the property
    // types that capture produced.
    const auto state = ModulationState::capture (*source.engine);

    test::ModulationTrees restored;
    {
        // As if the audio thread were reading throughout: every snapshot replaced then waits.
        const AudioReaders::Scope routesRead (restored.engine->matrix().readers()),
            rowsRead (restored.engine->sequencer().readers());
        ModulationState::apply (*restored.engine, state);
    }
    // Without a single publication at the end, each intermediate edit could leave another snapshot
    // waiting while the reader scopes were open. One for the routes and one per scene is the upper
    // limit.
    EXPECT_LE (restored.engine->matrix().waitingSnapshots(), 1u);
    EXPECT_LE (restored.engine->sequencer().waitingSnapshots(), static_cast<size_t> (Sequencer::numScenes));
    EXPECT_EQ (toXml (ModulationState::capture (*restored.engine)), toXml (state));

    // Loading an empty state into an empty engine must leave no replaced snapshot behind.
    test::ModulationTrees empty;
    ModulationState::apply (*empty.engine, ModulationState::capture (*empty.engine));
    EXPECT_EQ (empty.engine->matrix().waitingSnapshots(), 0u);
    EXPECT_EQ (empty.engine->sequencer().waitingSnapshots(), 0u);
}

TEST (ModulationState, RestoringReadsLenientlyAndSafely)
{
    using Check = std::function<void (const ModulationEngine&)>;
    // One table entry: the name shown on failure, the XML to apply and the checks to run on the
    // engine afterwards.
    struct Case
    {
        const char* name;
        juce::String xml;
        Check check;
    };

    // The explicit return type keeps this a reference; with a deduced one, each call would copy
    // the whole vector.
    auto routes = [] (const ModulationEngine& e) -> const std::vector<ModRoute>& { return e.matrix().published()->routes; };
    // Returns a copy of the curve, so a pointer from nodes.data() is valid only until the end of
    // the full expression. Pass it straight to nodesToText and do not store it.
    auto curve = [] (const ModulationEngine& e, int index) { return e.envelope (index).editCurve; };
    auto isDefault = [curve] (const ModulationEngine& e, int index) {
        return ModulationState::nodesToText (curve (e, index).nodes.data(), curve (e, index).count) == defaultCurveText;
    };
    // The version differs from the 1 that capture writes, so these cases also show that another
    // version number is not refused.
    auto wrap = [] (const juce::String& inner) { return "<ModulationState version=\"7\">" + inner + "</ModulationState>"; };
    // Each of these lists is longer than its limit: 300 nodes against 256, 70 routes against 64
    // and 40 rows against 32. The route's source index counts up, which shows which routes were
    // kept.
    juce::String manyNodes, manyRoutes, manyRows;
    for (int i = 0; i < 300; ++i)
        manyNodes << (i > 0 ? ";" : "") << juce::String (i / 299.0, 6) << ":0.5:0";
    for (int i = 0; i < 70; ++i)
        manyRoutes << "<Route srcKind=\"LFO\" srcIndex=\"" << i << "\" dest=\"lfo0.rate\" amount=\"0.1\"/>";
    for (int i = 0; i < 40; ++i)
        manyRows << "<Row dest=\"lfo1.rate\" length=\"" << (i + 1) << "\"/>";
    // Entries 30 and 31 differ from their neighbours to mark the end of the 32 that count. The
    // ones after them would show if later entries were read.
    juce::StringArray longList;
    for (int i = 0; i < 40; ++i)
        longList.add (i < 30 ? "0" : i == 30 ? "-0.5" : i == 31 ? "0.75" : "1");
    // The literal is split because a 9 directly after the hex escape would be read as part of it.
    const auto nonNumber = juce::String::fromUTF8 ("\xc3\xa9" "9");

    const Case cases[] = {
        { "not a modulation state", "<Other><Routes><Route dest=\"lfo0.rate\"/></Routes></Other>",
          [&] (const ModulationEngine& e) { EXPECT_TRUE (routes (e).empty()); EXPECT_TRUE (isDefault (e, 4)); } },
        { "source kinds",
          wrap ("<Routes><Route srcKind=\"Seq\" dest=\"lfo0.rate\"/><Route srcKind=\"SlotEnv\" srcIndex=\"18\" dest=\"lfo0.rate\"/>"
                "<Route srcKind=\"lfo\" dest=\"lfo0.rate\"/><Route srcKind=\"Env\" dest=\"lfo0.rate\"/><Route srcKind=\"env\" dest=\"lfo0.rate\"/>"
                "<Junk/><Route dest=\"no.such\"/><Route srcKind=\"LFO\"/></Routes>"),
          [&] (const ModulationEngine& e) {
              // Four of the seven routes remain. "Env" is dropped, as are the unknown destination
              // and the missing one. Kind names are case-sensitive: "lfo" and "env" match nothing
              // and fall back to kind 0, so "env" survives where "Env" does not. Rows are treated
              // differently and keep an unknown destination.
              ASSERT_EQ (routes (e).size(), 4u);
              EXPECT_EQ (routes (e)[0].srcKind, 2);
              EXPECT_EQ (routes (e)[1].srcKind, 3);
              EXPECT_EQ (routes (e)[1].srcIndex, 18);
              EXPECT_EQ (routes (e)[2].srcKind, 0);
              EXPECT_EQ (routes (e)[3].srcKind, 0);
          } },
        { "hostile route numbers",
          wrap ("<Routes><Route dest=\"lfo0.rate\" amount=\"nan\" srcIndex=\"1e20\"/><Route dest=\"lfo0.rate\" amount=\"inf\" srcIndex=\"-1e30\"/>"
                "<Route dest=\"lfo0.rate\" amount=\"-2.5\" srcIndex=\"-1\"/></Routes>"),
          [&] (const ModulationEngine& e) {
              ASSERT_EQ (routes (e).size(), 3u);
              // An amount that is not finite becomes 0, while a source index too large for an int
              // stops at the int limits. The finite amount -2.5 is kept, since routes are not
              // clamped to the range -1 to 1.
              EXPECT_EQ (routes (e)[0].amount, 0.0f);
              EXPECT_EQ (routes (e)[0].srcIndex, std::numeric_limits<int>::max());
              EXPECT_EQ (routes (e)[1].amount, 0.0f);
              EXPECT_EQ (routes (e)[1].srcIndex, std::numeric_limits<int>::min());
              EXPECT_EQ (routes (e)[2].amount, -2.5f);
          } },
        { "limits of 64 routes and 32 rows", wrap ("<Routes>" + manyRoutes + "</Routes><Sequencer>" + manyRows + "</Sequencer>"),
          [&] (const ModulationEngine& e) {
              // The first 64 routes are the ones kept, so the last has source index 63.
              EXPECT_EQ (routes (e).size(), 64u);
              EXPECT_EQ (routes (e).back().srcIndex, 63);
              EXPECT_EQ (e.sequencer().rowCount(), 32);
          } },
        { "step, fill and clamping rules",
          wrap ("<Sequencer><Row dest=\"lfo0.rate\" steps=\"2,-3,0.25\" probability=\"0.5\" ratchets=\"3.9,0,1e20,nan,-7\" "
                "length=\"1e20\" division=\"nan\" direction=\"99\" gateLength=\"inf\" swing=\"-1\" vary=\"7\" amount=\"x\" "
                "ties=\"4294967297\" smoothing=\"yes\" gate=\" true\" muted=\"0.5\"/>"
                "<Row dest=\"lfo1.rate\" steps=\"\" length=\"-5\" seed=\"4294967301\"/>"
                "<Row dest=\"lfo2.rate\" steps=\"0.5,,1\"/>"
                "<Row dest=\"lfo3.rate\" steps=\"" + longList.joinIntoString (",") + "\" probability=\" 0.25," + nonNumber + ",0.5\"/></Sequencer>"),
          [&] (const ModulationEngine& e) {
              ASSERT_EQ (e.sequencer().rowCount(), 4);
              const auto& r = row (e, 0, 0);
              // Steps are clamped to -1 to 1, and those missing from the list are 0. Missing
              // probabilities and ratchets are filled with 1 instead, so a short list leaves the
              // remaining steps playing normally.
              EXPECT_EQ (std::vector<float> (r.steps.begin(), r.steps.begin() + 4), (std::vector<float> { 1.0f, -1.0f, 0.25f, 0.0f }));
              EXPECT_EQ (r.probability[0], 0.5f);
              EXPECT_EQ (r.probability[1], 1.0f);
              EXPECT_EQ (std::vector<int> (r.ratchets.begin(), r.ratchets.begin() + 6), (std::vector<int> { 3, 1, 4, 1, 4, 1 }));
              EXPECT_EQ (r.length, 32);
              EXPECT_EQ (r.division, 0);
              EXPECT_EQ (r.direction, 3);
              // An infinite value reads as 0 and is then raised to the lower limit 0.05.
              EXPECT_EQ (r.gateLength, 0.05f);
              EXPECT_EQ (r.swing, 0.0f);
              EXPECT_EQ (r.vary, 1.0f);
              EXPECT_EQ (r.amount, 0.0f);
              // Ties keep the low 32 bits: 4294967297 is 2^32 + 1 and leaves 1. The seed of the
              // second row wraps likewise, from 2^32 + 5 to 5.
              EXPECT_EQ (r.ties, 1u);
              EXPECT_TRUE (r.smoothing);
              EXPECT_TRUE (r.gate);   // "true" counts once the white space around it is trimmed
              // Text is read as a whole number for a flag, so "0.5" counts as 0 and the flag stays
              // off.
              EXPECT_FALSE (r.muted);
              EXPECT_EQ (r.seed, SequencerRow::defaultSeed);
              // Read from scene 3 because a row without Scene children gives its values to every
              // scene.
              const auto& second = row (e, 3, 1);
              EXPECT_EQ (second.length, 1);
              EXPECT_EQ (second.seed, 5u);
              EXPECT_EQ (second.steps[0], 0.0f);
              const auto& third = row (e, 0, 2);
              EXPECT_EQ (third.steps[0], 0.5f);
              // The empty piece between the commas keeps its place and reads as 0, so the 1 stays
              // at the third step.
              EXPECT_EQ (third.steps[1], 0.0f);
              EXPECT_EQ (third.steps[2], 1.0f);
              // Only the first 32 pieces count; a piece that is not a number reads as 0.
              const auto& fourth = row (e, 0, 3);
              EXPECT_EQ (fourth.steps[30], -0.5f);
              EXPECT_EQ (fourth.steps[31], 0.75f);
              EXPECT_EQ (std::vector<float> (fourth.probability.begin(), fourth.probability.begin() + 4),
                         (std::vector<float> { 0.25f, 0.0f, 0.5f, 1.0f }));
          } },
        { "scenes",
          wrap ("<Sequencer><Row dest=\"lfo0.rate\" steps=\"0.5\" probability=\"0.25\" ratchets=\"2\" ties=\"3\" muted=\"1\">"
                "<Scene i=\"2\"/><Scene i=\"3\" steps=\"-1\" ratchets=\"3\"/><Scene i=\"3\" ties=\"8\"/><Scene i=\"9\" steps=\"1\"/>"
                "<Scene steps=\"1\"/></Row></Sequencer>"),
          [&] (const ModulationEngine& e) {
              // Scenes without an element of their own take the row's values. The elements
              // numbered 9 and without a number change none of these; a missing number does not
              // mean scene 0.
              for (int s : { 0, 1, 4, 7 })
              {
                  EXPECT_EQ (row (e, s, 0).steps[0], 0.5f) << s;
                  EXPECT_EQ (row (e, s, 0).ties, 3u) << s;
                  EXPECT_TRUE (row (e, s, 0).muted) << s;
              }
              // An element for a scene replaces steps, ties and mute even when it lacks them, so
              // they fall back to 0, 0 and off. Probability and ratchets are inherited from the
              // row instead.
              EXPECT_EQ (row (e, 2, 0).steps[0], 0.0f);
              EXPECT_EQ (row (e, 2, 0).ties, 0u);
              EXPECT_FALSE (row (e, 2, 0).muted);
              EXPECT_EQ (row (e, 2, 0).probability[0], 0.25f);
              EXPECT_EQ (row (e, 2, 0).ratchets[0], 2);
              EXPECT_EQ (row (e, 3, 0).steps[0], 0.0f);   // the second matching scene read its own steps
              // Elements for the same scene are applied in turn. The second has no ratchets, so
              // the 3 from the first stays, while its missing steps cleared the -1.
              EXPECT_EQ (row (e, 3, 0).ratchets[0], 3);
              EXPECT_EQ (row (e, 3, 0).ties, 8u);
          } },
        { "curves",
          wrap ("<SlotEnvelopes><SlotEnv i=\"3\" nodes=\"0:0:0\"/><SlotEnv i=\"5\" nodes=\"0:-1:2;2:0.5:0:7\"/>"
                "<SlotEnv i=\"6\" nodes=\"0:0:0;;1:1:0;\"/><SlotEnv i=\"7\" nodes=\"" + manyNodes + "\"/>"
                "<SlotEnv nodes=\"0:0.1:0;1:0.2:0\"/><SlotEnv i=\"18\" nodes=\"0:0:0;1:1:0\"/><SlotEnv i=\"-1\" nodes=\"0:0:0;1:1:0\"/>"
                "<SlotEnv i=\"8\" nodes=\"nan:inf:-inf: -9x;1:1:1:+1;0.5\"/><SlotEnv i=\"9\" nodes=\"0:0:0;1:1:0\"/><SlotEnv i=\"9\" nodes=\"\"/>"
                "</SlotEnvelopes>"),
          [&] (const ModulationEngine& e) {
              // A curve needs at least two nodes; with one, the envelope returns to the default.
              EXPECT_TRUE (isDefault (e, 3));
              // Each field is clamped on its own: level -1 to 0, bend 2 to 1, position 2 to 1 and
              // type 7 to 2.
              EXPECT_EQ (ModulationState::nodesToText (curve (e, 5).nodes.data(), curve (e, 5).count),
                         "0.0000:0.0000:1.0000;1.0000:0.5000:0.0000:2");
              // Empty pieces between semicolons are skipped here, unlike in the comma lists of a
              // row, where they hold a place.
              EXPECT_EQ (curve (e, 6).count, 2);
              EXPECT_EQ (curve (e, 7).count, 256);
              // A SlotEnv without a number goes to envelope 0. The later one numbered -1 would
              // have made this level 1, so it was ignored and not clamped to 0; envelope 17 shows
              // the same for number 18.
              EXPECT_EQ (curve (e, 0).nodes[1].y, 0.2f);
              EXPECT_TRUE (isDefault (e, 17));
              // Fields that are not finite read as 0, " -9x" reads as -9 and is raised to 0, and
              // "+1" reads as 1. The last piece has a single field and yields no node.
              EXPECT_EQ (ModulationState::nodesToText (curve (e, 8).nodes.data(), curve (e, 8).count),
                         "0.0000:0.0000:0.0000;1.0000:1.0000:1.0000:1");
              // The second entry for envelope 9 is empty and leaves the first in place; the
              // default curve would have three nodes.
              EXPECT_EQ (curve (e, 9).count, 2);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::ModulationTrees trees;
        std::mt19937 random (3);
        fillEngine (trees, random);   // a restore never merges with what was there
        ModulationState::apply (*trees.engine, fromXml (c.xml));
        EXPECT_EQ (trees.engine->sequencer().publishedScene (0)->rows.size() <= 32, true);
        c.check (*trees.engine);
    }

    test::ModulationTrees trees;
    std::mt19937 random (5);
    fillEngine (trees, random);
    // An invalid tree clears the engine just as a wrong root type does: no routes, no rows and
    // default curves, also for the four envelopes filled above.
    ModulationState::apply (*trees.engine, juce::ValueTree());
    EXPECT_TRUE (routes (*trees.engine).empty());
    EXPECT_EQ (trees.engine->sequencer().rowCount(), 0);
    for (int e = 0; e < 18; ++e)
        EXPECT_TRUE (isDefault (*trees.engine, e));
}

TEST (ModulationState, UnusableRouteKindsComeBackAsLfosOrNotAtAll)
{
    test::ModulationTrees trees;
    // Kind 5 has no name, so capture writes it as "LFO" and it returns as kind 0. Kind 1 is
    // written as "Env", which apply does not accept, so two routes go out and one comes back.
    trees.engine->matrix().addRoute ({ 5, 2, "lfo0.rate", trees.index ("lfo0.rate"), 0.5f });
    trees.engine->matrix().addRoute ({ 1, 2, "lfo0.rate", trees.index ("lfo0.rate"), 0.5f });
    const auto state = ModulationState::capture (*trees.engine);
    EXPECT_EQ (state.getChild (0).getChild (0).getProperty ("srcKind").toString(), "LFO");
    EXPECT_EQ (state.getChild (0).getChild (1).getProperty ("srcKind").toString(), "Env");
    ModulationState::apply (*trees.engine, state);
    ASSERT_EQ (trees.engine->matrix().published()->routes.size(), 1u);
    EXPECT_EQ (trees.engine->matrix().published()->routes[0].srcKind, 0);
}
} // namespace tolvar
