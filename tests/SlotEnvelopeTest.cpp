/*
 * Drives one slot envelope through its modes and checks its curve maths against worked values. The
 * curve tests call the static evaluation directly. The playback tests put parameters into a small
 * modulation tree, advance the envelope by a number of samples, then read its output, phase and
 * running state. That state carries over from tick to tick, so the order of calls within a test
 * matters, and a second rig is built where a clean start is needed. At 48 kHz a tick of 480
 * samples lasts 10 ms, which is the time step behind most expected numbers.
 */
#include "SlotEnvelope.h"

#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
    using Node = SlotEnvelope::Node;

    // Envelope A of slot 0 over a small tree, at 48 kHz; its parameters are read from the tree.
    struct EnvelopeRig
    {
        EnvelopeRig() : env (trees.engine->envelope (0))
        {
            env.sampleRate = 48000.0;
            env.resetRunningState();
        }

        // The name is appended to the prefix of slot 0, envelope 0, so tests pass just the last
        // part of the id. A set that reports failure fails the test and prints that name, instead
        // of leaving the default in force unnoticed.
        void set (const char* name, float value) { EXPECT_TRUE (trees.set (pid::slotEnvPrefix (0, 0) + name, value)) << name; }

        // The key feeds the follower tests, the trigger level the trigger and ADSR tests. Both are
        // linear amplitudes, not decibels.
        float tick (int samples, float key = 0.0f, float trigger = 0.0f, float holdOffMs = 0.0f)
        {
            env.tick (samples, key, { trigger, 6.0f, holdOffMs });
            return env.output.load();
        }

        // Must stay declared before env: members are initialised in declaration order, and env is
        // bound to an envelope reached through trees.engine.
        test::ModulationTrees trees;
        SlotEnvelope& env;
    };

    float eval (std::initializer_list<Node> nodes, float position)
    {
        return SlotEnvelope::evalCurve (nodes.begin(), (int) nodes.size(), position);
    }
} // namespace

TEST (SlotEnvelopeCurve, EvaluatesEachSegmentShape)
{
    const auto& triangle = SlotEnvelope::defaultCurve();
    // The curve and type belong to the first node of a segment that rises from (0, 0) to (1, 1),
    // so a straight segment would return the position itself.
    struct Case
    {
        float curve;
        int type;
        float position, expected, tolerance;
    };
    // Two rows worked out: the sine gives (1 - cos (0.25 pi)) / 2 = 0.1464, and the concave
    // exponential gives (1 - exp (-6.24 * 0.25)) / (1 - exp (-6.24)) = 0.7914. The S-curve at -0.5
    // gives 2 * 0.25^2 = 0.125, and at +0.5 it lies as far above the diagonal, at 0.375.
    const Case cases[] = {
        { 0.0f, 2, 0.25f, 0.1464f, 1.0e-4f },     // sine
        { -0.5f, 1, 0.25f, 0.125f, 1.0e-6f },     // S-curve, ease in and out
        { -0.5f, 1, 0.75f, 0.875f, 1.0e-6f },
        { 0.5f, 1, 0.25f, 0.375f, 1.0e-6f },
        { 0.5f, 1, 0.75f, 0.625f, 1.0e-6f },
        { 0.5f, 0, 0.25f, 0.7914f, 1.0e-4f },     // concave exponential, steepness 6.24
        { 0.5f, 0, 0.5f, 0.9577f, 1.0e-4f },
        { -0.5f, 0, 0.25f, 0.0073f, 1.0e-4f },    // convex
        { -0.5f, 0, 0.5f, 0.0423f, 1.0e-4f },
        { 0.00005f, 0, 0.3f, 0.3f, 1.0e-6f },     // too small a bend: straight
        { 0.35f, 0, 0.5f, (1.0f - std::exp (-4.01f * 0.5f)) / (1.0f - std::exp (-4.01f)), 1.0e-5f },
        { 5.0f, 0, 0.1f, (1.0f - std::exp (-15.0f)) / (1.0f - std::exp (-150.0f)), 1.0e-5f },
        { 0.5f, 7, 0.5f, 0.9577f, 1.0e-4f },      // unknown types bend like curves
    };
    for (const auto& c : cases)
        EXPECT_NEAR (eval ({ { 0.0f, 0.0f, c.curve, c.type }, { 1.0f, 1.0f, 0.0f, 0 } }, c.position), c.expected, c.tolerance)
            << c.curve << " type " << c.type << " at " << c.position;

    // The default curve has three nodes and peaks at 1 in the middle, so a quarter of the way in
    // it stands at 0.5.
    for (auto [position, expected] : { std::pair { 0.25f, 0.5f }, { 0.5f, 1.0f }, { 0.75f, 0.5f }, { 0.0f, 0.0f }, { 1.0f, 0.0f } })
        EXPECT_FLOAT_EQ (SlotEnvelope::evalCurve (triangle.data(), 3, position), expected);

    // Outside the nodes the nearest end level holds. The next checks cover a level of 1.5 limited
    // to 1, a single node acting as a constant, and no nodes at all giving 0.
    EXPECT_EQ (eval ({ { 0.2f, 0.3f }, { 0.8f, 0.6f } }, -1.0f), 0.3f);
    EXPECT_EQ (eval ({ { 0.2f, 0.3f }, { 0.8f, 0.6f } }, 2.0f), 0.6f);
    EXPECT_EQ (eval ({ { 0.0f, 0.0f }, { 1.0f, 1.5f } }, 1.0f), 1.0f);
    EXPECT_EQ (eval ({ { 0.5f, 0.7f } }, 0.1f), 0.7f);
    EXPECT_EQ (SlotEnvelope::evalCurve (nullptr, 0, 0.5f), 0.0f);
    EXPECT_EQ (eval ({ { 0.0f, 0.2f }, { 0.5f, 0.4f }, { 0.5f, 0.9f }, { 1.0f, 0.0f } }, 0.5f), 0.4f);   // degenerate segment
    // A comparison with NaN is false, so this passes only if the NaN level and bend did not reach
    // the result.
    EXPECT_EQ (eval ({ { 0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() },
                       { 1.0f, 1.0f } }, 0.5f) >= 0.0f, true);
}

TEST (SlotEnvelopeCurve, PublishingHandsTheNewestCurveOverWhole)
{
    EnvelopeRig rig;
    auto& env = rig.env;
    EXPECT_EQ (env.editCurve.count, 3);

    std::vector<Node> many (300);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = { (float) i / 299.0f, 0.5f, 0.0f, 0 };
    // An oversized list is cut to maxNodes instead of being refused, unlike the list that is too
    // short at the end of this test.
    env.setNodes (many.data(), (int) many.size());
    EXPECT_EQ (env.editCurve.count, SlotEnvelope::maxNodes);

    // Both curves are flat, so the output tells which one is playing whatever the phase.
    const Node first[] = { { 0.0f, 0.1f }, { 1.0f, 0.1f } };
    const Node second[] = { { 0.0f, 0.9f }, { 1.0f, 0.9f } };
    env.setNodes (first, 2);
    rig.set ("mode", 1.0f);   // Follow does not take a new curve
    rig.tick (64);
    EXPECT_EQ (env.readCurve().count, 0);

    // This replaces a curve that playback has not yet taken. The tick in Draw must then give 0.9,
    // not the 0.1 of the curve published first.
    env.setNodes (second, 2);
    rig.set ("mode", 0.0f);
    EXPECT_NEAR (rig.tick (64), 0.9f, 1.0e-6f);
    EXPECT_EQ (env.readCurve().count, 2);

    env.setNodes (first, 1);   // fewer than two nodes is refused
    EXPECT_EQ (env.editCurve.count, 2);
}

TEST (SlotEnvelopePlayback, DrawFollowsTheHostOrItsOwnClock)
{
    EnvelopeRig rig;
    // The default cycle is 4 quarter notes, so position 6 is one and a half cycles: phase 0.5, the
    // peak of the triangle.
    rig.trees.tempo.positionValid = true;
    rig.trees.tempo.ppq = 6.0;
    EXPECT_FLOAT_EQ (rig.tick (480), 1.0f);
    EXPECT_FLOAT_EQ (rig.env.phase.load(), 0.5f);

    // Without a host position the envelope counts for itself: 10 ms of a 2 s cycle is 0.005. A
    // tick of no samples must not move it.
    rig.trees.tempo.positionValid = false;
    rig.env.resetRunningState();
    rig.tick (480);
    EXPECT_NEAR (rig.env.freePosition, 0.005, 1.0e-12);
    rig.tick (0);
    EXPECT_NEAR (rig.env.freePosition, 0.005, 1.0e-12);

    // Rate 36 selects the rate in Hz. Position 1.3 at 90 BPM is 0.8667 s, times 2 Hz is 1.7333
    // cycles, so the phase is 0.7333.
    rig.set ("rate", 36.0f);
    rig.set ("freeRate", 2.0f);
    rig.trees.tempo.positionValid = true;
    rig.trees.tempo.bpm = 90.0;
    rig.trees.tempo.ppq = 1.3;
    rig.tick (480);
    EXPECT_NEAR (rig.env.phase.load(), std::fmod (1.3 * 60.0 / 90.0 * 2.0, 1.0), 1.0e-5);

    // Free running uses the envelope's own clock even though the host position is still valid.
    rig.set ("freeRun", 1.0f);
    const double before = rig.env.freePosition;
    rig.tick (4800);
    EXPECT_NEAR (rig.env.freePosition - before, 0.2, 1.0e-6);   // 0.1 s at 2 Hz

    rig.set ("rate", 37.0f);
    rig.set ("freeRun", 0.0f);
    rig.trees.tempo.bpm = 120.0;
    rig.trees.tempo.ppq = 24.0;   // 6 of 12 bars
    rig.tick (1);
    EXPECT_NEAR (rig.env.phase.load(), 0.5f, 1.0e-6f);
}

TEST (SlotEnvelopePlayback, TriggerPlaysTheCurveOncePerAcceptedHit)
{
    EnvelopeRig rig;
    rig.set ("mode", 2.0f);
    rig.set ("rate", 20.0f);   // a quarter bar: 0.5 s at 120 BPM
    EXPECT_EQ (rig.tick (480), 0.0f);   // idle at the triangle's end level
    EXPECT_EQ (rig.env.phase.load(), 1.0f);

    // The hit starts the curve within the same tick: 10 ms of 0.5 s is phase 0.02, where the
    // triangle has risen to 0.04.
    rig.tick (480, 0.0f, 0.1f);   // -20 dB is over -30 dB
    EXPECT_TRUE (rig.env.triggerPlaying);
    EXPECT_NEAR (rig.env.phase.load(), 0.02f, 1.0e-6f);
    EXPECT_NEAR (rig.env.output.load(), 0.04f, 1.0e-5f);

    rig.tick (480, 0.0f, 0.02f);   // -34 dB: not yet below the hysteresis
    EXPECT_FALSE (rig.env.triggerArmed);
    rig.tick (480, 0.0f, 0.01f);   // -40 dB re-arms
    EXPECT_TRUE (rig.env.triggerArmed);

    // 60 ticks are 0.6 s, longer than the 0.5 s curve, so playback has ended and rests at the end
    // level.
    for (int i = 0; i < 60; ++i)
        rig.tick (480);
    EXPECT_FALSE (rig.env.triggerPlaying);
    EXPECT_EQ (rig.env.output.load(), 0.0f);

    // Hold-off 100 ms: a hit 50 ms after the last one is ignored, one 120 ms after is accepted.
    EnvelopeRig held;
    held.set ("mode", 2.0f);
    held.tick (480, 0.0f, 0.5f, 100.0f);
    held.tick (480, 0.0f, 0.0f, 100.0f);
    // 10 ms of silence plus these 40 ms make 0.05 s since the hit, counted before the hold-off is
    // judged. The ignored hit leaves the trigger armed, so the next tick, at 0.12 s, is accepted
    // without the level falling first.
    held.tick (1920, 0.0f, 0.5f, 100.0f);
    EXPECT_NEAR (held.env.sinceHit, 0.05, 1.0e-12);
    EXPECT_TRUE (held.env.triggerArmed);
    held.tick (3360, 0.0f, 0.5f, 100.0f);
    EXPECT_EQ (held.env.sinceHit, 0.0);
    EXPECT_FALSE (held.env.triggerArmed);
}

TEST (SlotEnvelopePlayback, FollowerLaws)
{
    struct Case
    {
        float law, threshold, key, expected;
    };
    const Case cases[] = {
        { 1.0f, -60.0f, 0.5f, 0.9993f },
        { 1.0f, -60.0f, 0.0f, 0.0f },
        { 0.0f, -60.0f, 0.3f, 0.3f },
        { 2.0f, -60.0f, 0.5f, 0.499f },
        { 0.4f, -60.0f, 2.0f, 1.0f },   // law rounds to Amplitude; the level is limited to 1
    };
    for (const auto& c : cases)
    {
        EnvelopeRig rig;
        rig.set ("mode", 1.0f);
        rig.set ("followLaw", c.law);
        rig.set ("followThreshold", c.threshold);
        rig.set ("attack", 0.05f);
        // 20 s of constant key let the follower settle, so the expected values are steady levels.
        // For law 2 the threshold of -60 dB is 0.001, and 0.5 - 0.001 = 0.499.
        for (int i = 0; i < 2000; ++i)
            rig.tick (480, c.key);
        EXPECT_NEAR (rig.env.output.load(), c.expected, 1.0e-4f) << c.law << " " << c.key;
    }
}

TEST (SlotEnvelopePlayback, AdsrRampsAndItsGateHasHysteresis)
{
    EnvelopeRig rig;
    rig.set ("mode", 4.0f);
    rig.set ("adsrSustain", 0.5f);
    EXPECT_NEAR (rig.tick (480, 0.0f, 0.5f), 1.0f, 1.0e-6f);
    EXPECT_EQ (rig.env.adsrStage, 1);
    // The decay falls 0.05 per 10 ms and reaches the sustain level of 0.5 on the tenth tick. The
    // tick after the loop must stay there.
    for (int i = 1; i <= 10; ++i)
        EXPECT_NEAR (rig.tick (480, 0.0f, 0.5f), 1.0f - 0.05f * (float) i, 1.0e-5f);
    EXPECT_NEAR (rig.tick (480, 0.0f, 0.5f), 0.5f, 1.0e-5f);

    EnvelopeRig gate;
    gate.set ("mode", 4.0f);
    // The gate opens at -30 dB, an amplitude of 0.0316, which lies between 0.0310 and 0.0320. It
    // closes 3 dB lower, at 0.0224, between 0.0225 and 0.0220.
    gate.tick (480, 0.0f, 0.0310f);
    EXPECT_FALSE (gate.env.adsrGate);
    gate.tick (480, 0.0f, 0.0320f);
    EXPECT_TRUE (gate.env.adsrGate);
    // Drops what the louder tick left in the detector, so that the next tick is judged by its own
    // level.
    gate.env.adsrDetector = 0.0;
    gate.tick (480, 0.0f, 0.0225f);
    EXPECT_TRUE (gate.env.adsrGate);
    gate.env.adsrDetector = 0.0;
    gate.tick (480, 0.0f, 0.0220f);
    EXPECT_FALSE (gate.env.adsrGate);
}

TEST (SlotEnvelopePlayback, RandomStepsPerCycleAndDrawsAnewAfterAJumpBack)
{
    EnvelopeRig rig;
    rig.set ("mode", 3.0f);
    rig.trees.tempo.positionValid = true;
    std::vector<float> levels;
    for (int bar = 0; bar < 4; ++bar)
    {
        // With 4 quarter notes to a cycle, positions 0.5 and 3.5 of a bar fall in the same cycle
        // and must read the same level.
        rig.trees.tempo.ppq = bar * 4.0 + 0.5;
        levels.push_back (rig.tick (480));
        rig.trees.tempo.ppq = bar * 4.0 + 3.5;
        EXPECT_EQ (rig.tick (480), levels.back());   // smooth 0: steps, held within the cycle
    }
    EXPECT_NE (levels[0], levels[1]);

    rig.trees.tempo.ppq = 0.5;
    EXPECT_NE (rig.tick (480), levels[0]);   // looping back draws 16 new levels
    EXPECT_EQ (rig.env.randomCycle, 0);
}
} // namespace tolvar
