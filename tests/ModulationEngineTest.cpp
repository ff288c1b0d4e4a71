/*
 * Runs a ModulationEngine over parameter trees on a single thread and checks what it publishes.
 * The usual path is to set parameters, turn an envelope into a constant source, publish a route
 * list to the matrix, tick, and read the destination's record back. The second argument of tick
 * forces a pass that takes up changed parameters and slot types; ticks without it still move
 * sources and glides on. Changes therefore show only after a forced tick, and some offsets only
 * after a second one. Trees and engines are local to a test or to one of its cases, so no state
 * passes between tests.
 */
#include "ModulationEngine.h"

#include "ModulationSourceView.h"
#include "PluginProcessor.h"

#include "support/AllocationCounter.h"
#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace tolvar
{
namespace
{
    using test::ModulationTrees;
    using Slot = ModulationEngine::Slot;
    using Node = SlotEnvelope::Node;

    // Makes envelope e a constant source: Draw mode over a flat curve at the given level.
    void setFlatEnvelope (ModulationEngine& engine, int e, float level)
    {
        // Both ends share one level, so the output does not depend on the phase and the tests need
        // not know the envelope's rate.
        const SlotEnvelope::Node nodes[] = { { 0.0f, level, 0.0f, 0 }, { 1.0f, level, 0.0f, 0 } };
        engine.envelope (e).setNodes (nodes, 2);
    }

    void setRoutes (ModulationEngine& engine, std::initializer_list<ModRoute> routes)
    {
        // A new core replaces the whole list, so routes from an earlier call are gone and an empty
        // list clears the matrix.
        auto core = std::make_shared<ModMatrix::Core>();
        core->routes.assign (routes.begin(), routes.end());
        engine.matrix().publish (core);
    }

    ModRoute envelopeRoute (ModulationTrees& trees, const juce::String& dest, float amount, int envelope = 0)
    {
        // The destination is stored twice, as identifier and as record index. The engine goes by
        // the index when it applies a route, as the out-of-range destination cases below show.
        return { ModRoute::slotEnvSource, envelope, dest, trees.index (dest), amount };
    }

    float normalised (ModulationTrees& trees, const juce::String& id)
    {
        // The identifier must name an existing record, since the result is used unchecked.
        const auto* record = trees.engine->findRecord (id);
        return record->normalise (record->value.load());
    }
} // namespace

TEST (ModulationEngineRecords, OneRecordPerRangedParameterInTreeOrderFoundByIdentifier)
{
    // The position in allRecords() doubles as the destination index that routes and sequencer rows
    // store. Host parameters come first and effect parameters follow, so the first effect
    // parameter has the index hostCount.
    ModulationTrees trees;
    auto& engine = *trees.engine;
    const int hostCount = trees.hostProcessor.getParameters().size();
    const int effectCount = trees.effectProcessor.getParameters().size();

    ASSERT_EQ ((int) engine.allRecords().size(), hostCount + effectCount);
    for (int i = 0; i < hostCount + effectCount; ++i)
    {
        auto* parameter = i < hostCount ? trees.hostProcessor.getParameters()[i]
                                        : trees.effectProcessor.getParameters()[i - hostCount];
        // Relies on each parameter in the test trees being a ranged one; the cast would give null
        // for any other kind.
        const auto& id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        ASSERT_EQ (engine.allRecords()[(size_t) i]->id, id);
        ASSERT_EQ (engine.resolveDestSlot (id), i);
        // The bound pointer is the record's own value, not a copy, so a holder sees later ticks
        // without looking it up again.
        ASSERT_EQ (engine.bindValue (id), &engine.allRecords()[(size_t) i]->value);
    }

    // Unknown identifiers give null or -1 rather than a fallback record. The lookup minds case:
    // "Magnitude" is not found although "magnitude" has a record.
    EXPECT_EQ (engine.findRecord ("slot.0.filterladder.nothing"), nullptr);
    EXPECT_EQ (engine.bindValue ("slot.9.filterladder.cutoff"), nullptr);
    EXPECT_EQ (engine.resolveDestSlot ("Magnitude"), -1);
    EXPECT_EQ (engine.magnitudeRecord(), engine.findRecord ("magnitude"));
    // No tick has been made here, so the record must already hold the parameter's default when the
    // engine is built.
    EXPECT_FLOAT_EQ (engine.findRecord ("slot.4.delay.time")->value.load(), 250.0f);
}

TEST (ModulationEngineRecords, TheProcessorsTreesGiveOneRecordPerRangedParameterButNoneForTheProxies)
{
    TolvarAudioProcessor processor;
    TempoProvider tempo;
    ModulationEngine engine (processor.parameters, processor.effectParameters, tempo);

    // Pins the size of the real trees. Adding or removing a ranged parameter changes this number,
    // and it also shifts the index of every record behind it.
    EXPECT_EQ (engine.allRecords().size(), 9968u);
    EXPECT_EQ (engine.findRecord (pid::slotControlID (0, 0)), nullptr);
    EXPECT_EQ (engine.findRecord (pid::slotControlID (8, 23)), nullptr);
    auto* last = dynamic_cast<juce::RangedAudioParameter*> (processor.effectParameters.processor.getParameters().getLast());
    // The last record matching the last effect parameter shows that the order, host tree and then
    // effect tree, holds for the processor's trees too.
    EXPECT_EQ (engine.allRecords().back()->id, last->getParameterID());
    EXPECT_NE (engine.magnitudeRecord(), nullptr);
    for (int n = 0; n < pid::numSlots; ++n)
    {
        const auto& block = engine.slotBlock (n);
        // The slot blocks, LFOs and envelopes look their parameters up by identifier, so a renamed
        // parameter would leave a null pointer behind. The loops here and below catch that.
        for (auto* record : { block.glideRecord, block.stereoRecord, block.driftRecord, block.mixRecord, block.typeRecord })
            EXPECT_NE (record, nullptr) << n;
    }
    for (int i = 0; i < ModulationEngine::numLfos; ++i)
    {
        const auto& lfo = engine.lfo (i);
        for (auto* bound : { lfo.shapeValue, lfo.rateValue, lfo.syncValue, lfo.divisionValue, lfo.depthValue, lfo.phaseValue })
            EXPECT_NE (bound, nullptr);
    }
    for (int e = 0; e < ModulationEngine::numEnvelopes; ++e)
    {
        const auto& env = engine.envelope (e);
        for (auto* bound : { env.modeValue, env.polarityValue, env.scaleValue, env.rateValue, env.freeRateValue, env.gridValue,
                             env.gridSnapValue, env.shuffleValue, env.attackValue, env.releaseValue, env.followGainValue,
                             env.thresholdValue, env.followLawValue, env.smoothValue, env.freeRunValue,
                             env.followThresholdValue, env.adsrAttackValue, env.adsrDecayValue, env.adsrSustainValue,
                             env.adsrReleaseValue })
            EXPECT_NE (bound, nullptr);
    }

    int drifting = 0, pitched = 0;
    for (const auto& record : engine.allRecords())
    {
        drifting += record->drifts ? 1 : 0;
        pitched += record->pitchKind != 0 ? 1 : 0;
    }
    // Both totals count records in every slot, whatever the slot holds, because each slot has
    // parameters for all effect types.
    EXPECT_EQ (drifting, 79 * pid::numSlots);
    EXPECT_EQ (pitched, 28 * pid::numSlots);
}

TEST (ModulationEngineRecords, FieldsFollowTheParameterAndItsEffectKey)
{
    struct Case
    {
        const char* id;
        bool isFloat, isBool;
        int slot, pitchKind, type;
        bool drifts;
    };
    // Two rows are easy to misread. The legacy amount belongs to slot 0 but to no effect type,
    // hence -1, while a slot's mix has slot -1 although its identifier contains a slot number. A
    // switch counts as float and bool at once, but the delay's mode is neither.
    const Case cases[] = {
        { "slot.2.filterladder.cutoff", true, false, 2, 1, pid::FilterLadder, true },
        { "slot.2.filterladder.resonance", true, false, 2, 0, pid::FilterLadder, false },
        { "slot.2.filterladder.enabled", true, true, 2, 0, pid::FilterLadder, false },
        { "slot.3.delay.time", true, false, 3, 0, pid::Delay, true },
        { "slot.0.delay.mode", false, false, 0, 0, pid::Delay, false },
        { "slot.4.pitch.pitch", true, false, 4, 2, pid::Pitch, false },
        { "slot.1.spshift.scale", true, false, 1, 3, pid::SpShift, false },
        { "slot.0.legacy.amount", true, false, 0, 0, -1, false },
        { "lfo0.rate", true, false, -1, 0, -1, false },
        { "slot.5.mix", true, false, -1, 0, -1, false },
    };

    ModulationTrees trees;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto* r = trees.engine->findRecord (c.id);
        ASSERT_NE (r, nullptr);
        EXPECT_EQ (r->isFloat, c.isFloat);
        EXPECT_EQ (r->isBool, c.isBool);
        EXPECT_EQ (r->slot, c.slot);
        EXPECT_EQ (r->pitchKind, c.pitchKind);
        EXPECT_EQ (r->type, c.type);
        EXPECT_EQ (r->drifts, c.drifts);
        // Only records with an effect type can be dormant; those with type -1 are in play from the
        // start.
        EXPECT_EQ (r->dormant.load(), c.type >= 0);   // every slot starts empty
    }

    const auto* alwaysOn = trees.engine->slotBlock (3).glideRecord;
    ASSERT_NE (alwaysOn, nullptr);
    EXPECT_TRUE (alwaysOn->always);
    EXPECT_FALSE (trees.engine->slotBlock (3).typeRecord->always);
}

TEST (ModulationEngineRecords, ASlotsTypeBringsItsRecordsIntoPlayAtTheNextForcedTick)
{
    // A record is in play when its slot holds its effect type. The test takes slot 3 from empty to
    // a filter and back, and checks neighbours that share just the slot or just the type.
    ModulationTrees trees;
    auto& engine = *trees.engine;
    trees.set ("slot.3.filterladder.cutoff", 500.0f);
    engine.tick (64, true);
    EXPECT_FLOAT_EQ (trees.value ("slot.3.filterladder.cutoff"), 1000.0f);   // dormant: not reloaded

    trees.set (pid::slotTypeID (3), (float) pid::FilterLadder);
    // An unforced tick does not look at the slot's type, so the record stays dormant although the
    // parameter has already changed.
    engine.tick (64, false);
    EXPECT_TRUE (engine.findRecord ("slot.3.filterladder.cutoff")->dormant.load());

    engine.tick (64, true);
    EXPECT_FALSE (engine.findRecord ("slot.3.filterladder.cutoff")->dormant.load());
    // Same slot but another type, then same type but another slot: neither is woken.
    EXPECT_TRUE (engine.findRecord ("slot.3.delay.time")->dormant.load());
    EXPECT_TRUE (engine.findRecord ("slot.2.filterladder.cutoff")->dormant.load());
    // The 500 set while the record was dormant was not lost; it is read when the record comes into
    // play.
    EXPECT_NEAR (trees.value ("slot.3.filterladder.cutoff"), 500.0f, 0.01f);

    trees.set (pid::slotTypeID (3), 0.0f);
    engine.tick (64, true);
    EXPECT_TRUE (engine.findRecord ("slot.3.filterladder.cutoff")->dormant.load());
    // With no effect type to match, this record stays in play even while its slot is empty.
    EXPECT_FALSE (engine.findRecord ("slot.0.legacy.amount")->dormant.load());
}

TEST (ModulationEngineRoutes, AddInRouteOrderEachClampedToTheRange)
{
    struct Case
    {
        std::vector<float> amounts;
        float expected;
    };
    // The base is 0.5 and the source stands at 1, so each amount is added as it is. For 0.6 then
    // -0.6, 1.1 clamps to 1.0 and ends at 0.4; in the other order -0.1 clamps to 0 and ends at
    // 0.6. Summing first would give 0.5 both times. Amounts that are not finite are skipped, and
    // the routes after them still count.
    const Case cases[] = {
        { { 0.6f, 0.6f }, 1.0f },
        { { 0.6f, -0.6f }, 0.4f },
        { { -0.6f, 0.6f }, 0.6f },
        { { 0.25f }, 0.75f },
        { { std::numeric_limits<float>::quiet_NaN() }, 0.5f },
        { { std::numeric_limits<float>::infinity(), 0.1f }, 0.6f },
    };

    for (const auto& c : cases)
    {
        ModulationTrees trees;
        auto& engine = *trees.engine;
        const juce::String dest = "slot.1.filterladder.resonance";
        trees.set (pid::slotTypeID (1), (float) pid::FilterLadder);
        trees.set (dest, 0.5f);
        setFlatEnvelope (engine, 0, 1.0f);

        auto core = std::make_shared<ModMatrix::Core>();
        for (float amount : c.amounts)
            core->routes.push_back (envelopeRoute (trees, dest, amount));
        engine.matrix().publish (core);

        engine.tick (64, true);
        EXPECT_NEAR (trees.value (dest), c.expected, 1.0e-6f);
        // Holds for the NaN case as well: a route that adds nothing still marks its destination
        // active.
        EXPECT_TRUE (engine.findRecord (dest)->active);
    }
}

TEST (ModulationEngineRoutes, SourcesOutOfRangeOrWithoutSignalContributeNothing)
{
    struct Case
    {
        int kind, index;
    };
    // Kinds 0 and 3 get indices just outside their range, and one far outside; kinds 1, 2 and 7
    // get index 0 and still yield no signal.
    const Case cases[] = { { 3, -1 }, { 3, 18 }, { 3, 1 << 30 }, { 0, 8 }, { 0, -1 }, { 1, 0 }, { 2, 0 }, { 7, 0 } };

    ModulationTrees trees;
    auto& engine = *trees.engine;
    const juce::String dest = "slot.1.filterladder.resonance";
    trees.set (pid::slotTypeID (1), (float) pid::FilterLadder);
    trees.set (dest, 0.5f);
    // Every envelope stands at full level, so an index wrongly folded back onto any of them would
    // move the destination away from 0.5.
    for (int e = 0; e < ModulationEngine::numEnvelopes; ++e)
        setFlatEnvelope (engine, e, 1.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.kind << "/" << c.index);
        setRoutes (engine, { { c.kind, c.index, dest, trees.index (dest), 1.0f } });
        engine.tick (64, true);
        EXPECT_FLOAT_EQ (trees.value (dest), 0.5f);
        // The flag follows the destination, not the source: a valid destination counts as
        // modulated even when its source gives nothing.
        EXPECT_TRUE (engine.findRecord (dest)->modulated);
    }

    // The record count itself is included because it is the first index past the end.
    for (int destSlot : { -1, -5, (int) engine.allRecords().size(), 1 << 30 })
    {
        setRoutes (engine, { { 3, 0, dest, destSlot, 1.0f } });
        engine.tick (64, true);
        EXPECT_FLOAT_EQ (trees.value (dest), 0.5f);
        // The record was modulated by the routes before, so this also shows that a forced tick
        // clears the flag once no route reaches it.
        EXPECT_FALSE (engine.findRecord (dest)->modulated);
    }

    // Destinations that are not floats or are not in play are left alone.
    for (const juce::String other : { "slot.1.delay.mode", "slot.2.filterladder.resonance" })
    {
        // The delay's mode is not a float, and slot 2 is empty, so its filter is dormant. The
        // routes have valid indices and are still passed over.
        setRoutes (engine, { envelopeRoute (trees, other, 1.0f) });
        engine.tick (64, true);
        EXPECT_FALSE (engine.findRecord (other)->modulated);
    }
}

TEST (ModulationEngineRoutes, PitchEnvelopesMoveByScaleSnappedSemitones)
{
    struct Case
    {
        const char* dest;
        float base;
        int scale;
        float amount, level, expected;
    };
    // Level 1 means full swing up, 0 full swing down and 0.5 no move. Scales 0 and 1 reach 12
    // semitones each way, scales 9 and 14 reach 24. For the first pitch row, the base 2.4 snaps to
    // 2 and half of 12 adds 6, giving 8. Base and offset are thus rounded separately, before they
    // are added.
    const Case cases[] = {
        { "slot.0.filterladder.cutoff", 440.0f, 0, 1.0f, 1.0f, 880.0f },    // 12 semitones
        { "slot.0.filterladder.cutoff", 440.0f, 9, 1.0f, 1.0f, 1760.0f },   // pentatonic span of 48
        { "slot.0.filterladder.cutoff", 445.0f, 0, 1.0f, 0.5f, 440.0f },    // base snaps to the grid
        { "slot.0.filterladder.cutoff", 440.0f, 14, 1.0f / 24.0f, 1.0f, 440.0f },   // +1 in whole tone is 0
        { "slot.0.pitch.pitch", 2.4f, 0, 0.5f, 1.0f, 8.0f },
        { "slot.0.pitch.pitch", 2.4f, 1, 1.0f / 12.0f, 0.0f, 1.0f },        // -1 in major is -1
        { "slot.0.spshift.scale", 1.0f, 0, 1.0f, 1.0f, 2.0f },
        { "slot.0.spshift.scale", 1.0f, 0, 1.0f, 0.0f, 0.5f },
        { "slot.0.filterladder.resonance", 0.5f, 0, 0.25f, 1.0f, 0.75f },   // no pitch kind: bipolar
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dest);
        ModulationTrees trees;
        auto& engine = *trees.engine;
        const juce::String dest (c.dest);
        const auto type = dest.contains ("pitch.") ? pid::Pitch : dest.contains ("spshift") ? pid::SpShift : pid::FilterLadder;
        trees.set (pid::slotTypeID (0), (float) type);
        trees.set (dest, c.base);
        // This polarity lets the envelope push both ways. Without it, the rows at level 0 could
        // not go below their base.
        trees.set ("slot.0.env.a.polarity", 2.0f);
        trees.set ("slot.0.env.a.scale", (float) c.scale);
        setFlatEnvelope (engine, 0, c.level);
        setRoutes (engine, { envelopeRoute (trees, dest, c.amount) });
        engine.tick (64, true);
        // The tolerance is relative because the expected values run from 0.5 to 1760.
        EXPECT_NEAR (trees.value (dest), c.expected, c.expected * 1.0e-5f);
    }
}

// Compares the function with a plain search over all notes near each offset, so the expected
// results do not come from the code under test.
TEST (ModulationEnginePitch, SnapToScaleIsTheNearestNoteInTheScaleTiesTowardsZero)
{
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: -1 becomes 11, the semitone below the root. Bit n of the mask stands for
    // semitone n.
    auto inScale = [] (int offset, int k) { return (pid::scales[k].mask >> (((offset % 12) + 12) % 12) & 1) != 0; };

    for (int k = 0; k < pid::numScales; ++k)
    {
        // The root belongs to every scale, so an offset of 0 stays 0, and there is a note to snap
        // to within an octave.
        EXPECT_EQ (pid::scales[k].mask & 1, 1);
        for (int b = -30; b <= 30; ++b)
        {
            // Farther away than any candidate, so the first note found in the scale replaces it.
            int best = 1000;
            for (int candidate = -60; candidate <= 60; ++candidate)
            {
                if (! inScale (candidate, k))
                    continue;
                const int d = std::abs (candidate - b), bestD = std::abs (best - b);
                // With a whole-tone scale, 1 lies as far from 0 as from 2. The second condition
                // picks 0, the one with the smaller magnitude, and does the same for -1.
                if (d < bestD || (d == bestD && std::abs (candidate) < std::abs (best)))
                    best = candidate;
            }
            ASSERT_EQ (pid::snapToScale (b, k), best) << pid::scales[k].name << " " << b;
        }
    }

    EXPECT_EQ (pid::snapToScale (1, 14), 0);
    EXPECT_EQ (pid::snapToScale (-1, 14), 0);
    EXPECT_EQ (pid::snapToScale (3, 14), 2);
    EXPECT_EQ (pid::snapToScale (0, 13), 0);
}

TEST (ModulationEngineSlots, GlideIsAOnePoleWhateverTheBlockSize)
{
    constexpr int totalSamples = 15360;
    constexpr float glideMs = 100.0f;
    std::vector<float> remaining;

    // Each of these sizes divides 15360 evenly (960, 32 and 15 blocks), so all runs cover exactly
    // the same stretch of time and can be compared.
    for (int blockSize : { 16, 480, 1024 })
    {
        ModulationTrees trees;
        auto& engine = *trees.engine;
        engine.prepare (48000.0, blockSize);
        const juce::String dest = "slot.2.filterladder.resonance";
        trees.set (pid::slotTypeID (2), (float) pid::FilterLadder);
        trees.set (pid::slotGlideID (2), glideMs);
        trees.set (dest, 0.2f);
        setFlatEnvelope (engine, 4, 1.0f);
        setRoutes (engine, { envelopeRoute (trees, dest, 0.5f, 4) });

        engine.tick (blockSize, true);
        ASSERT_NEAR (trees.value (dest), 0.7f, 1.0e-6f);   // the first glided publish takes the full offset

        // The target offset falls from 0.5 to 0 here; what is left of the 0.5 after the loop
        // measures the glide.
        setFlatEnvelope (engine, 4, 0.0f);
        // At 480 samples only the first block is forced, since no later multiple of 480 within the
        // run divides by 2048. The glide must therefore advance on unforced ticks too.
        for (int done = 0; done < totalSamples; done += blockSize)
            engine.tick (blockSize, done % 2048 == 0);
        remaining.push_back (engine.findRecord (dest)->glideOffset);
    }

    // 15360 samples at 48 kHz are 320 ms, or 3.2 time constants of 100 ms, which leaves 0.5 *
    // exp(-3.2), about 0.0204.
    const float expected = 0.5f * std::exp (-(float) totalSamples / (48000.0f * glideMs * 0.001f));
    for (float r : remaining)
        EXPECT_NEAR (r, expected, expected * 1.0e-3f);
}

TEST (ModulationEngineSlots, ZeroSampleTickHoldsAGlideStill)
{
    ModulationTrees trees;
    auto& engine = *trees.engine;
    const juce::String dest = "slot.2.filterladder.resonance";
    trees.set (pid::slotTypeID (2), (float) pid::FilterLadder);
    trees.set (pid::slotGlideID (2), 50.0f);
    setFlatEnvelope (engine, 4, 1.0f);
    setRoutes (engine, { envelopeRoute (trees, dest, 0.5f, 4) });
    engine.tick (256, true);
    setFlatEnvelope (engine, 4, 0.0f);
    // Leaves the offset partway between 0.5 and 0, so any movement in the empty tick would show.
    engine.tick (256, true);
    const float held = engine.findRecord (dest)->glideOffset;
    engine.tick (0, true);
    // A block without samples gives the coefficient 0, so the offset keeps its exact value, hence
    // the comparison without tolerance.
    EXPECT_EQ (engine.slotBlock (2).glideCoef, 0.0f);
    EXPECT_EQ (engine.findRecord (dest)->glideOffset, held);
}

TEST (ModulationEngineSlots, MagnitudeScalesEveryMixIncludingItsModulation)
{
    for (bool withMagnitude : { true, false })
    {
        ModulationTrees trees (withMagnitude);
        auto& engine = *trees.engine;
        if (withMagnitude)
            trees.set ("magnitude", 50.0f);
        trees.set (pid::slotMixID (0), 60.0f);
        trees.set (pid::slotMixID (5), 40.0f);
        setFlatEnvelope (engine, 0, 1.0f);
        setRoutes (engine, { envelopeRoute (trees, pid::slotMixID (5), 0.2f) });
        engine.tick (64, true);
        const float scale = withMagnitude ? 0.5f : 1.0f;
        // The first mix gives 60 * 0.5 = 30. The second starts at 40, the route adds 0.2 of the
        // 100 range to make 60, and magnitude halves that to 30 as well. Scaling before the route
        // was added would give 40 instead. Without the parameter the scale is 1.
        EXPECT_NEAR (trees.value (pid::slotMixID (0)), 60.0f * scale, 1.0e-4f);
        EXPECT_NEAR (trees.value (pid::slotMixID (5)), 60.0f * scale, 1.0e-4f);
    }
}

TEST (ModulationEngineSlots, StereoSpreadsThePairAndDriftStaysWithinItsBounds)
{
    ModulationTrees trees;
    auto& engine = *trees.engine;
    const juce::String dest = "slot.6.filterladder.resonance";
    trees.set (pid::slotTypeID (6), (float) pid::FilterLadder);
    trees.set (dest, 0.5f);
    auto* pair = engine.bindStereoPair (dest);
    ASSERT_NE (pair, nullptr);

    // 250 is past the end of the range and must land on the same spread as 100; the negative value
    // swaps the two sides.
    for (float stereo : { 100.0f, 250.0f, -100.0f })
    {
        trees.set (pid::slotStereoID (6), stereo);
        engine.tick (64, true);
        engine.tick (64, true);   // the offset of one tick is used by the next publish
        const float o = stereo > 0.0f ? 0.25f : -0.25f;
        EXPECT_NEAR (pair->left, 0.5f + o, 1.0e-6f);
        EXPECT_NEAR (pair->right, 0.5f - o, 1.0e-6f);
        EXPECT_TRUE (pair->active);
    }

    const juce::String drifting = "slot.6.filterladder.cutoff";
    trees.set (pid::slotDriftID (6), 100.0f);
    // The cutoff is left at its default of 1000, so any distance from this point comes from drift.
    const float base = engine.findRecord (drifting)->normalise (1000.0f);
    float largest = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        engine.tick (480, i % 4 == 0);
        largest = std::fmax (largest, std::abs (normalised (trees, drifting) - base));
    }
    // The bound below would also hold if drift did nothing, so some movement is required first.
    EXPECT_GT (largest, 0.0f);
    EXPECT_LE (largest, 0.15f + 1.0e-6f);

    trees.set (pid::slotDriftID (6), 0.0f);
    engine.tick (480, true);
    // The first tick still publishes with the offset of the tick before; the second one uses the
    // zero.
    engine.tick (480, true);
    EXPECT_EQ (engine.slotBlock (6).driftOffset, 0.0f);
    EXPECT_NEAR (trees.value (drifting), 1000.0f, 0.01f);
}

TEST (ModulationEngineSlots, AHeldDisplayFollowsTheValueAgainAfterItsCount)
{
    ModulationTrees trees;
    auto& engine = *trees.engine;
    auto* record = engine.bindDisplay ("lfo2.depth");
    // Written by hand, as a value the engine would not produce here, so it is plain when the
    // engine takes the display over again.
    record->display = 0.123f;
    record->displayHold = 4;
    for (int i = 0; i < 4; ++i)
    {
        engine.tick (32, true);
        EXPECT_EQ (record->display, 0.123f);
    }
    // The count of 4 was used up by the four ticks above, so the fifth writes the depth's value of
    // 1 again.
    engine.tick (32, true);
    EXPECT_EQ (record->display, 1.0f);
}

TEST (ModulationEngineTick, PreparationRestartsTheSourcesButKeepsTheCurves)
{
    ModulationTrees trees;
    auto& engine = *trees.engine;
    const Node flat[] = { { 0.0f, 0.4f }, { 1.0f, 0.4f } };
    engine.envelope (5).setNodes (flat, 2);
    trees.set ("slot.2.env.b.mode", 4.0f);
    // Without a route, envelope 5 would rest and its level would stay at 0. The destination sits
    // in an empty slot, which does not matter since only the source is examined.
    setRoutes (engine, { envelopeRoute (trees, pid::effectPrefix (2, pid::FilterLadder) + "resonance", 0.1f, 5) });
    engine.setTriggerLevel (1.0f);
    for (int i = 0; i < 10; ++i)
        engine.tick (480, true);
    // Both must have moved first, or the zeros after preparation would show nothing.
    ASSERT_GT (engine.envelope (5).adsrLevel, 0.0f);
    ASSERT_GT (engine.sequencer().beatClock, 0.0);

    engine.prepare (96000.0, 256);
    EXPECT_EQ (engine.getSampleRate(), 96000.0);
    EXPECT_EQ (engine.getBlockSize(), 256);
    EXPECT_EQ (engine.sequencer().beatClock, 0.0);
    EXPECT_EQ (engine.lfo (7).cycle, -1);
    EXPECT_EQ (engine.lfo (3).sampleRate, 96000.0);
    EXPECT_EQ (engine.envelope (5).sampleRate, 96000.0);
    EXPECT_EQ (engine.envelope (5).adsrLevel, 0.0f);
    EXPECT_EQ (engine.envelope (5).adsrStage, 2);
    // An untouched curve has three nodes, so a count of 2 shows that the drawn one was kept.
    EXPECT_EQ (engine.envelope (5).editCurve.count, 2);

    engine.tick (480, true);
    engine.reset();
    EXPECT_EQ (engine.envelope (5).adsrLevel, 0.0f);
    // One block of 480 samples at 96 kHz lasts 0.005 s, which at two beats a second is 0.01.
    // Unlike prepare(), reset() lets the beat clock stand while it does clear the envelope's
    // level.
    EXPECT_EQ (engine.sequencer().beatClock, 0.01);   // the reset's own tick has no length
}

// A prepared engine runs its first block at the values it has now: had it kept the rates of the
// sound played before, the free LFOs' phases would carry that sound on.
TEST (ModulationEngineTick, PreparationRunsTheFirstBlockAtThePresentRates)
{
    ModulationTrees trees;
    auto& engine = *trees.engine;
    engine.prepare (48000.0, 480);
    // The route is there to keep LFO 1 running; resting sources do not step.
    setRoutes (engine, { { ModRoute::lfoSource, 1, "lfo0.depth", trees.index ("lfo0.depth"), 0.1f } });
    trees.set ("lfo1.rate", 5.0f);
    for (int i = 0; i < 4; ++i)
        engine.tick (480, true);

    // No tick comes between this change and prepare(), so the last published rate is still 5.
    // Using it would put the phase at 0.05 instead of 0.002.
    trees.set ("lfo1.rate", 0.2f);
    engine.prepare (48000.0, 480);
    engine.tick (480, true);
    EXPECT_FLOAT_EQ (engine.lfo (1).phase, 480.0f * 0.2f / 48000.0f);
}

TEST (ModulationEngineTick, PositionsShowWhereTheLfosAndThePlayingRowsStand)
{
    ModulationTrees trees;
    auto& engine = *trees.engine;
    engine.prepare (48000.0, 480);
    trees.set ("lfo2.rate", 3.0f);
    // Holding a view makes LFO 2 run although no route reads it.
    const ModulationSourceView lfoPanel { engine.lfo (2).readers };
    engine.addSequencerRowFor ("lfo0.depth");
    engine.addSequencerRowFor ("lfo1.depth");
    EXPECT_EQ (engine.positions().rows, 0);   // nothing shown before the first tick

    for (int i = 0; i < 7; ++i)
    {
        trees.tempo.ppq = i * 0.3;
        engine.tick (480, i == 0);
    }
    const auto shown = engine.positions();
    for (int l = 0; l < ModulationEngine::numLfos; ++l)
        EXPECT_EQ (shown.lfoPhase[(size_t) l], engine.lfo (l).shownPhase.load()) << l;
    // Guards against a match between phases that are all zero; the row check at the end does the
    // same for the sequencer.
    EXPECT_GT (shown.lfoPhase[2], 0.0f);

    const auto& rows = engine.sequencer().publishedScene (0)->rows;
    ASSERT_EQ (shown.rows, 2);
    for (size_t r = 0; r < 2; ++r)
    {
        EXPECT_EQ (shown.rowPosition[r], rows[r].playPosition.load()) << r;
        EXPECT_EQ (shown.rowStep[r], rows[r].playStep.load()) << r;
    }
    EXPECT_GT (shown.rowPosition[0], 0.0f);
}

// An LFO or envelope that no route reads and nobody views does not run; the curve editor, the LFO
// panel and effects that step a curve themselves hold a view.
TEST (ModulationEngineTick, SourcesRunOnlyWhileARouteOrAViewReadsThem)
{
    enum Reader { nobody, route, view };
    for (const bool lfo : { true, false })
        for (const Reader reader : { nobody, route, view })
        {
            ModulationTrees trees;
            auto& engine = *trees.engine;
            const int index = lfo ? 6 : 11;
            auto& readers = lfo ? engine.lfo (index).readers : engine.envelope (index).readers;
            // Declared after the trees, so the view is destroyed first and the reader count it
            // refers to still exists at that moment.
            std::optional<ModulationSourceView> shown;
            if (reader == view)
                shown.emplace (readers);
            if (reader == route)
                setRoutes (engine, { { lfo ? ModRoute::lfoSource : ModRoute::slotEnvSource, index, "lfo0.depth",
                                       trees.index ("lfo0.depth"), 0.1f } });
            for (int i = 0; i < 6; ++i)
                engine.tick (300, i % 2 == 0);

            // A source that rests keeps the exact phase 0 it started with, so comparing with zero
            // tells running from resting.
            const float phase = lfo ? engine.lfo (index).shownPhase.load() : engine.envelope (index).phase.load();
            EXPECT_EQ (phase != 0.0f, reader != nobody) << (lfo ? "LFO" : "envelope") << " read by " << reader;
            // The other sources stay still either way.
            EXPECT_EQ (engine.lfo (lfo ? 2 : 6).shownPhase.load(), 0.0f);
            EXPECT_EQ (engine.envelope (lfo ? 11 : 2).phase.load(), 0.0f);
        }
}

// A source taken up after resting stands where it would stand had it run all along, so free LFOs at
// one rate stay in step however late each is routed.
TEST (ModulationEngineTick, ARestingSourceResumesWhereRunningWouldHaveLeftIt)
{
    ModulationTrees early, late;
    // The index -1 leaves both routes without a destination, so no parameter is modulated and
    // nothing can feed back into the rates. The sources still count as read and run.
    const std::vector<ModRoute> routes { { ModRoute::lfoSource, 1, "lfo0.depth", -1, 0.1f },
                                         { ModRoute::slotEnvSource, 3, "lfo0.phase", -1, 0.1f } };
    for (auto* t : { &early, &late })
    {
        t->engine->prepare (48000.0, 512);
        t->set ("lfo1.rate", 1.3f);
        t->set ("slot.1.env.b.rate", 36.0f);   // Free
        t->set ("slot.1.env.b.freeRate", 0.7f);
    }
    setRoutes (*early.engine, { routes[0], routes[1] });
    for (auto* t : { &early, &late })
        t->engine->tick (0, true);   // the rates published before either runs

    // Both engines pass 30 blocks of 512 and 60 of 100, or 21360 samples. The uneven sizes make
    // the resting engine account for time rather than for a number of ticks.
    for (int i = 0; i < 90; ++i)
        for (auto* t : { &early, &late })
            t->engine->tick (i % 3 == 0 ? 512 : 100, i % 3 == 0);
    // Confirms that the late LFO has rested until now; otherwise the comparison below would be
    // between two running sources.
    ASSERT_EQ (late.engine->lfo (1).shownPhase.load(), 0.0f);

    setRoutes (*late.engine, { routes[0], routes[1] });
    for (int i = 0; i < 3; ++i)
        for (auto* t : { &early, &late })
            t->engine->tick (256, i == 0);
    // The one that ran summed its steps in single precision.
    EXPECT_NEAR (late.engine->lfo (1).phase, early.engine->lfo (1).phase, 2e-4f);
    // The output may differ by more than the phase because it follows the phase along the wave,
    // where a small step sideways can be a larger one in height.
    EXPECT_NEAR (late.engine->lfo (1).output, early.engine->lfo (1).output, 2e-3f);
    EXPECT_NEAR (late.engine->envelope (3).phase.load(), early.engine->envelope (3).phase.load(), 1e-6f);
    EXPECT_NEAR (late.engine->envelope (3).output.load(), early.engine->envelope (3).output.load(), 1e-5f);
}

TEST (ModulationEngineTick, NeverAllocates)
{
    ModulationTrees trees;
    auto& engine = *trees.engine;
    // Switches on glide, drift, stereo and the different envelope modes together, so the counted
    // ticks pass through as many of the engine's branches as the slots allow.
    for (int n = 0; n < pid::numSlots; ++n)
    {
        trees.set (pid::slotTypeID (n), (float) pid::FilterLadder);
        trees.set (pid::slotGlideID (n), 20.0f);
        trees.set (pid::slotDriftID (n), 50.0f);
        trees.set (pid::slotStereoID (n), 30.0f);
        trees.set (pid::slotEnvPrefix (n, 0) + "mode", (float) (n % 5));
        trees.set (pid::slotEnvPrefix (n, 1) + "polarity", 2.0f);
        engine.bindStereoPair (pid::effectPrefix (n, pid::FilterLadder) + "resonance");
    }
    for (int i = 0; i < 8; ++i)
        trees.set ("lfo" + juce::String (i) + ".shape", (float) (i % 6));

    auto core = std::make_shared<ModMatrix::Core>();
    // Fills the matrix to its limit. The LFO routes also receive indices such as 9 and 12, which
    // are out of range, so skipping a source is covered as well.
    for (int i = 0; i < ModMatrix::maxRoutes; ++i)
    {
        const auto dest = pid::effectPrefix (i % 9, pid::FilterLadder) + (i % 2 == 0 ? "cutoff" : "resonance");
        core->routes.push_back ({ i % 3 == 0 ? 0 : 3, i % 18, dest, trees.index (dest), 0.3f });
    }
    engine.matrix().publish (core);
    for (int i = 0; i < 4; ++i)
        engine.addSequencerRowFor (pid::effectPrefix (i, pid::FilterLadder) + "resonance");
    engine.syncSlotGateRows();
    trees.tempo.playing = true;
    trees.tempo.positionValid = true;

    engine.tick (512, true);   // settle the in-play lists once
    // Counting starts here, after the setup and the first tick, both of which may allocate.
    test::AllocationCounter allocations;
    for (int i = 0; i < 200; ++i)
    {
        trees.tempo.ppq = i * 0.25;
        engine.setTriggerLevel ((i % 7) * 0.1f);
        engine.setKeyLevel ((i % 5) * 0.2f);
        // Mixes empty blocks with full ones and forced ticks with unforced ones; the periods 3 and
        // 4 bring all four combinations.
        engine.tick (i % 3 == 0 ? 0 : 128, i % 4 == 0);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

// A forced tick processes only the records that can have moved; it must publish exactly what a
// tick processing every record in play publishes. The second engine gets a new display binding
// before each forced tick, which makes that tick process everything.
TEST (ModulationEngineTick, ForcedTicksPublishWhatAFullPassWould)
{
    ModulationTrees partial, full;
    // Every change goes to both engines through this helper. The display bindings are the one
    // intended difference between them.
    const auto both = [&] (auto&& f) { f (partial); f (full); };
    const auto set = [&] (const juce::String& id, float v) { both ([&] (ModulationTrees& t) { t.set (id, v); }); };
    const auto routes = [&] (std::vector<std::pair<int, juce::String>> list) {
        both ([&] (ModulationTrees& t) {
            auto core = std::make_shared<ModMatrix::Core>();
            // The list names sources by one number: 0 to 7 are the LFOs, and 8 becomes envelope 4,
            // the one held flat below.
            for (const auto& [source, dest] : list)
                core->routes.push_back ({ source < 8 ? ModRoute::lfoSource : ModRoute::slotEnvSource, source % 8 + (source < 8 ? 0 : 4),
                                          dest, t.index (dest), 0.3f });
            t.engine->matrix().publish (core);
        });
    };
    const auto ladder = [] (int slot, const char* name) { return pid::effectPrefix (slot, pid::FilterLadder) + name; };
    const auto delayTime = pid::effectPrefix (3, pid::Delay) + "time";

    set (pid::slotTypeID (2), (float) pid::FilterLadder);
    set (pid::slotTypeID (3), (float) pid::Delay);
    set (pid::slotGlideID (2), 30.0f);
    set (pid::slotStereoID (3), 40.0f);
    both ([&] (ModulationTrees& t) {
        setFlatEnvelope (*t.engine, 4, 0.8f);
        t.engine->bindStereoPair (delayTime);
        t.engine->addSequencerRowFor (pid::slotMixID (4));
    });
    routes ({ { 0, ladder (2, "resonance") }, { 8, delayTime } });

    // Both engines are built over trees with the same layout, so one index names the same
    // parameter in each and records can be compared pair by pair.
    const auto& records = full.engine->allRecords();
    size_t nextBinding = 0;
    for (int step = 0; step < 200; ++step)
    {
        // Each case changes something that can move a record: its own value, a route, a glide, the
        // stereo spread, the slot's type or the magnitude. The steps in between leave time for
        // effects that go on after the change.
        switch (step)
        {
            case 20: set (ladder (2, "cutoff"), 3000.0f); set (pid::slotMixID (3), 50.0f); break;
            // The resonance loses its route while its glide may still hold an offset. The record
            // has to be processed until that has run out, although nothing reads or sets it any
            // more.
            case 40: routes ({ { 8, ladder (2, "cutoff") } }); set (pid::slotGlideID (2), 1.0f); break;
            case 60: set (pid::slotGlideID (2), 0.0f); break;
            case 65: set (ladder (2, "resonance"), 0.6f); break;   // last seen without glide
            case 80: set (pid::slotGlideID (2), 100.0f); break;
            case 90: routes ({ { 8, ladder (2, "cutoff") }, { 1, ladder (2, "resonance") } }); break;
            case 100: set (pid::slotStereoID (3), 0.0f); break;
            case 120: set (pid::slotStereoID (3), -60.0f); set (delayTime, 800.0f); break;
            // Changes which records are in play in the middle of a run: the filter's go dormant
            // and the delay's wake up.
            case 140: set (pid::slotTypeID (2), (float) pid::Delay); break;
            case 160: routes ({}); break;
            // Magnitude scales every mix, so the mixes must be published anew although none of
            // their own parameters changed.
            case 170: set ("magnitude", 50.0f); break;
            case 175: routes ({ { 2, "magnitude" } }); break;
            case 185: routes ({}); set ("magnitude", 100.0f); break;
            case 190: set ("magnitude", 30.0f); break;
            default: break;
        }
        // Binds a different record at each step and starts over at the end of the list, so a new
        // binding precedes every forced tick.
        full.engine->bindDisplay (records[nextBinding++ % records.size()]->id);
        for (int sub = 0; sub < 3; ++sub)
        {
            both ([&] (ModulationTrees& t) { t.engine->tick (sub == 0 ? 64 : 32, sub == 0); });
            // Compared after each of the three ticks, without tolerance, since both passes should
            // do the same arithmetic. The assertions stop at the first difference because later
            // ones would mostly follow from it.
            for (size_t i = 0; i < records.size(); ++i)
            {
                const auto& a = *partial.engine->allRecords()[i];
                const auto& b = *records[i];
                ASSERT_EQ (a.value.load(), b.value.load()) << a.id << " at step " << step << "." << sub;
                ASSERT_EQ (a.display.load(), b.display.load()) << a.id << " at step " << step << "." << sub;
                ASSERT_EQ (a.left.load(), b.left.load()) << a.id << " at step " << step << "." << sub;
                ASSERT_EQ (a.right.load(), b.right.load()) << a.id << " at step " << step << "." << sub;
            }
        }
    }
}

TEST (ModulationEngineGateRows, AddingARowForASwitchFillsAGatePattern)
{
    ModulationTrees trees;
    auto& engine = *trees.engine;
    engine.addSequencerRowFor ("lfo0.sync");        // off by default
    engine.addSequencerRowFor ("lfo0.sync");
    engine.addSequencerRowFor (pid::slotEnabledID (4));   // on by default
    engine.addSequencerRowFor ("lfo1.depth");
    engine.addSequencerRowFor ("no.such.parameter");
    // Five calls leave three rows: the repeated destination and the unknown identifier add none.
    ASSERT_EQ (engine.sequencer().rowCount(), 3);

    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
    {
        const auto& rows = engine.sequencer().publishedScene (scene)->rows;
        for (int r : { 0, 1 })
        {
            EXPECT_TRUE (rows[(size_t) r].gate);
            EXPECT_EQ (rows[(size_t) r].division, 2);
            EXPECT_EQ (rows[(size_t) r].seed, SequencerRow::defaultSeed);
        }
        // The pattern is filled with the switch's present state, off for the first row and on for
        // the second, so adding a row does not change what is heard.
        EXPECT_EQ (rows[0].steps[31], 0.0f);
        EXPECT_EQ (rows[1].steps[0], 1.0f);
        EXPECT_EQ (rows[1].destSlot, trees.index (pid::slotEnabledID (4)));
        EXPECT_FALSE (rows[2].gate);
        EXPECT_EQ (rows[2].division, 8);
        // The continuous row has the same seed in every scene, and the last check shows that it is
        // not the default one the gate rows use.
        EXPECT_EQ (rows[2].seed, engine.sequencer().ownedScene (0).rows[2].seed);
    }
    EXPECT_NE (engine.sequencer().ownedScene (0).rows[2].seed, SequencerRow::defaultSeed);
}

TEST (ModulationEngineGateRows, OneGateRowPerOccupiedSlotAtTheTopInSlotOrder)
{
    ModulationTrees trees;
    auto& engine = *trees.engine;
    engine.addSequencerRowFor ("lfo0.depth");
    engine.addSequencerRowFor ("lfo1.depth");
    // Slot 5 is filled before slot 2, so the expected order below can only come from the slot
    // numbers.
    trees.set (pid::slotTypeID (5), (float) pid::Delay);
    trees.set (pid::slotTypeID (2), (float) pid::FilterLadder);
    // No tick is made in this test; the rows follow the slot types as the parameters stand now.
    engine.syncSlotGateRows();

    auto destinations = [&engine] (int scene) {
        juce::StringArray names;
        for (const auto& row : engine.sequencer().publishedScene (scene)->rows)
            names.add (row.dest);
        return names.joinIntoString (" ");
    };
    // The gate rows go in above the two rows that were there first, and those keep their own
    // order.
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
        EXPECT_EQ (destinations (scene), "slot.2.enabled slot.5.enabled lfo0.depth lfo1.depth");

    trees.set (pid::slotTypeID (2), 0.0f);
    trees.set (pid::slotTypeID (0), (float) pid::Pitch);
    engine.syncSlotGateRows();
    // The second call finds nothing to change and must not add the rows twice.
    engine.syncSlotGateRows();
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
        EXPECT_EQ (destinations (scene), "slot.0.enabled slot.5.enabled lfo0.depth lfo1.depth");
}

// Slot n owns envelopes 2n and 2n + 1, so swapping slots 1 and 3 exchanges envelopes 2 and 3 with
// 6 and 7. Route sources, route destinations, sequencer rows and curves all have to follow the
// same mapping.
TEST (ModulationEngineGateRows, SwappingSlotsCarriesRoutesRowsAndCurvesAlong)
{
    ModulationTrees trees;
    auto& engine = *trees.engine;
    const auto cutoff1 = pid::effectPrefix (1, pid::FilterLadder) + "cutoff";
    const auto cutoff3 = pid::effectPrefix (3, pid::FilterLadder) + "cutoff";
    // The four routes cover a moved destination, a moved source, both at once, and a source index
    // of -1 that belongs to no slot.
    setRoutes (engine, { { ModRoute::lfoSource, 0, cutoff1, trees.index (cutoff1), 0.5f },
                         { ModRoute::slotEnvSource, 3, "lfo0.rate", trees.index ("lfo0.rate"), 0.2f },
                         { ModRoute::slotEnvSource, 6, cutoff3, trees.index (cutoff3), 0.3f },
                         { ModRoute::slotEnvSource, -1, "lfo1.rate", trees.index ("lfo1.rate"), 0.3f } });
    trees.set (pid::slotTypeID (1), (float) pid::FilterLadder);
    engine.syncSlotGateRows();
    engine.addSequencerRowFor (cutoff3);
    // Two nodes with a bend and a type of 1 are easy to tell from an untouched curve.
    const Node bent[] = { { 0.0f, 0.25f, 0.5f, 1 }, { 1.0f, 0.75f, 0.0f, 0 } };
    engine.envelope (3).setNodes (bent, 2);

    engine.swapSlotModulation (1, 3);

    const auto& routes = engine.matrix().published()->routes;
    EXPECT_EQ (routes[0].dest, cutoff3);
    // The stored index must change with the identifier, or the route would still act on slot 1.
    EXPECT_EQ (routes[0].destSlot, trees.index (cutoff3));
    EXPECT_EQ (routes[1].srcIndex, 7);
    EXPECT_EQ (routes[1].dest, "lfo0.rate");
    EXPECT_EQ (routes[2].srcIndex, 2);
    EXPECT_EQ (routes[2].dest, cutoff1);
    // An index below zero has no owning slot and stays as it is.
    EXPECT_EQ (routes[3].srcIndex, -1);
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
    {
        const auto& rows = engine.sequencer().publishedScene (scene)->rows;
        // Rows keep their places and change only their destinations, so the gate row for slot 1
        // now serves slot 3 from the same position.
        EXPECT_EQ (rows[0].dest, pid::slotEnabledID (3));
        EXPECT_EQ (rows[0].destSlot, trees.index (pid::slotEnabledID (3)));
        EXPECT_EQ (rows[1].dest, cutoff1);
    }
    EXPECT_EQ (engine.envelope (7).editCurve.count, 2);
    EXPECT_EQ (engine.envelope (7).editCurve.nodes[0].type, 1);
    // Envelope 3 received the untouched three-node curve of envelope 7, so this is an exchange and
    // not a copy.
    EXPECT_EQ (engine.envelope (3).editCurve.count, 3);

    const auto* before = engine.matrix().published();
    engine.swapSlotModulation (4, 4);
    // Swapping a slot with itself publishes nothing, which the unchanged snapshot pointer shows.
    EXPECT_EQ (engine.matrix().published(), before);
    EXPECT_EQ (engine.envelope (7).editCurve.count, 2);
}
} // namespace tolvar
