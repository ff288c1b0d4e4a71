#include "LFO.h"

#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
    // An LFO over a small tree; parameters set here reach it through the engine's published values.
    struct LfoRig
    {
        explicit LfoRig (int index = 0) : lfo (trees.engine->lfo (index)), prefix ("lfo" + juce::String (index) + ".")
        {
            lfo.prepare (48000.0, 512);
        }

        void set (const char* name, float value)
        {
            EXPECT_TRUE (trees.set (prefix + name, value)) << name;
            trees.engine->tick (0, true);
        }

        // Locks the LFO to the host so that its phase is ppq / 4 (division "1/1").
        void lockToHost()
        {
            set ("sync", 1.0f);
            set ("division", 13.0f);
            trees.tempo.playing = true;
            trees.tempo.positionValid = true;
        }

        float at (double ppq)
        {
            trees.tempo.ppq = ppq;
            lfo.tick (128);
            return lfo.output;
        }

        test::ModulationTrees trees;
        LFO& lfo;
        juce::String prefix;
    };

    // The held values of the first three new cycles of a free-running sample-and-hold LFO.
    std::vector<float> firstHeldValues (int index)
    {
        LfoRig rig (index);
        rig.set ("shape", 5.0f);
        rig.set ("rate", 20.0f);
        std::vector<float> held;
        int lastCycle = rig.lfo.cycle;
        while (held.size() < 3)
        {
            rig.lfo.tick (480);
            if (rig.lfo.cycle != lastCycle)
            {
                lastCycle = rig.lfo.cycle;
                held.push_back (rig.lfo.output);
            }
        }
        return held;
    }
} // namespace

TEST (LFO, SampleAndHoldDrawsRepeatFromEachLfosFixedSeed)
{
    const auto lfo0 = firstHeldValues (0);
    const auto lfo1 = firstHeldValues (1);
    const float expected0[] = { -0.86797f, -0.37810f, 0.67844f };
    const float expected1[] = { -0.86815f, 0.15997f, -0.98247f };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (lfo0[(size_t) i], expected0[i], 0.000005f);
        EXPECT_NEAR (lfo1[(size_t) i], expected1[i], 0.000005f);
    }
}

TEST (LFO, SampleAndHoldStaysAtZeroUntilTheFirstWrapAndKeepsAHistory)
{
    LfoRig rig;
    rig.set ("shape", 5.0f);
    rig.set ("rate", 1.0f);
    rig.lfo.tick (480);
    EXPECT_EQ (rig.lfo.output, 0.0f);
    EXPECT_EQ (rig.lfo.cycle, -1);
    EXPECT_EQ (rig.lfo.heldHead.load(), -1);

    for (int i = 0; i < 100; ++i)
        rig.lfo.tick (480);
    EXPECT_EQ (rig.lfo.cycle, 0);
    EXPECT_EQ (rig.lfo.heldHistory[0].load(), rig.lfo.heldValue);
}

TEST (LFO, FreeRunningPhaseGrowsByRateOverSampleRate)
{
    LfoRig rig;
    for (int i = 0; i < 25; ++i)
        rig.lfo.tick (480);
    EXPECT_NEAR (rig.lfo.phase, 0.25f, 1.0e-5f);
    EXPECT_NEAR (rig.lfo.output, 1.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ (rig.lfo.shownBlockSeconds.load(), 0.01f);
}

TEST (LFO, SyncedRateFollowsTheTempoAndLocksToTheHostPosition)
{
    LfoRig rig;
    rig.set ("sync", 1.0f);
    rig.set ("division", 8.0f);
    rig.lfo.tick (480);
    EXPECT_FLOAT_EQ (rig.lfo.shownRate.load(), 2.0f);

    rig.trees.tempo.bpm = 10.0;
    rig.lfo.tick (480);
    EXPECT_FLOAT_EQ (rig.lfo.shownRate.load(), 1.0f / 3.0f);

    rig.trees.tempo.bpm = 120.0;
    rig.lockToHost();
    for (double ppq : { 2.5, 6.0, 0.0, 13.7, 1000.25, -3.0 })
    {
        rig.at (ppq);
        const double x = ppq / 4.0;
        EXPECT_FLOAT_EQ (rig.lfo.phase, (float) (x - std::floor (x))) << ppq;
        EXPECT_FLOAT_EQ (rig.lfo.shownPhase.load(), rig.lfo.phase);
    }
    rig.at (6.0);
    EXPECT_EQ (rig.lfo.phase, 0.5f);
}

TEST (LFO, ShapesOffsetAndDepth)
{
    struct Case
    {
        float shape, offset, depth;
        double ppq;   // phase = ppq / 4
        float expected;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 1.0f, 1.0, 1.0f },      // sine at a quarter cycle
        { 1.0f, 0.0f, 1.0f, 0.0, 1.0f },      // triangle
        { 1.0f, 0.0f, 1.0f, 1.0, 0.0f },
        { 1.0f, 0.0f, 1.0f, 2.0, -1.0f },
        { 2.0f, 0.75f, 1.0f, 2.0, -0.5f },    // saw up, offset wraps 1.25 to 0.25
        { 3.0f, 0.0f, 1.0f, 1.0, 0.5f },      // saw down
        { 4.0f, 0.0f, 1.0f, 2.0, -1.0f },     // square from the middle on
        { 4.0f, 0.0f, 0.5f, 0.0, 0.5f },
        { -1.0f, 0.0f, 1.0f, 1.0, 1.0f },     // below the list: sine
    };
    for (const auto& c : cases)
    {
        LfoRig rig;
        rig.lockToHost();
        // The shape choice clamps in the tree, so out-of-range shapes are written to the bound value.
        rig.set ("phase", c.offset);
        rig.set ("depth", c.depth);
        rig.trees.engine->findRecord ("lfo0.shape")->value = c.shape;
        EXPECT_NEAR (rig.at (c.ppq), c.expected, 1.0e-6f) << c.shape << " " << c.ppq;
    }

    LfoRig rig;
    rig.lockToHost();
    auto* shape = &rig.trees.engine->findRecord ("lfo0.shape")->value;
    shape->store (7.0f);
    rig.at (4.0);
    EXPECT_EQ (rig.lfo.cycle, 1);   // a shape beyond the list is sample-and-hold
}

TEST (LFO, AnUnboundRateStandsStill)
{
    LFO lfo;
    lfo.output = 0.3f;
    lfo.tick (512);
    EXPECT_EQ (lfo.output, 0.3f);
    EXPECT_EQ (lfo.shownRate.load(), 1.0f);
    EXPECT_EQ (lfo.phase, 0.0f);
}
} // namespace tolvar
