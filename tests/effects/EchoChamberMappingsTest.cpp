/*
 * Checks the pure functions that turn knob positions between 0 and 1 into gains, cut points and EQ
 * curves, without running any audio. The tests sample each law at its ends, at its joins and
 * beyond its range, where a wrong segment or a lost clamp would show. Expected values come from
 * fixed numbers, from the first style's own cut table, or from a second query that must give the
 * same answer.
 */
#include "effects/EchoChamber.h"
#include "effects/EchoChamberMappings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar
{
namespace
{
// One row of the table: a plain function pointer lets laws of the same signature share a single
// loop, and the text names the failing row.
struct Edge
{
    const char* what;
    float (*map) (float);
    float knob, expected;
};

TEST (EchoChamberMappings, KnobLawsAtTheirBreakpointsAndBeyond)
{
    // The diffusion rows from 0.5 upward lie on 0.5 + 0.8 (knob - 0.5), so 0.95 gives 0.86, and a
    // knob of 3 is held to the value at 1, which is 0.9. Feedback passes unity at the top of its
    // range, reaching 1.252.
    const Edge edges[] = {
        { "feedback 0", EchoChamberEffect::feedbackGain, 0.0f, 0.05f },
        { "feedback 0.5", EchoChamberEffect::feedbackGain, 0.5f, 0.8f },
        { "feedback 1", EchoChamberEffect::feedbackGain, 1.0f, 1.252f },
        { "feedback below", EchoChamberEffect::feedbackGain, -1.0f, 0.05f },
        { "feedback above", EchoChamberEffect::feedbackGain, 2.0f, 1.252f },
        { "width 1", EchoChamberEffect::widthAmount, 1.0f, 1.74f },
        { "width 0.6", EchoChamberEffect::widthAmount, 0.6f, 0.745f },
        { "width 0", EchoChamberEffect::widthAmount, 0.0f, 0.0f },
        { "diffusion 0", EchoChamberEffect::diffusionCoeff, 0.0f, 0.0f },
        { "diffusion 0.5", EchoChamberEffect::diffusionCoeff, 0.5f, 0.5f },
        { "diffusion 0.95", EchoChamberEffect::diffusionCoeff, 0.95f, 0.86f },
        { "diffusion above", EchoChamberEffect::diffusionCoeff, 3.0f, 0.9f },
    };
    for (const auto& e : edges)
        EXPECT_NEAR (e.map (e.knob), e.expected, 1.0e-6f) << e.what;
}

TEST (EchoChamberMappings, VoicedCutsFollowTheirThreePoints)
{
    const auto& v = echochamber::styles[0].cut;
    struct Case
    {
        bool low;
        float knob, hz, db;
    };
    // The high cut fades in at its first frequency up to knob 0.25, so 0.125 gives half the first
    // depth; 0.2500001 lies just past that join and must not jump. The low cut is still at 0 dB at
    // 0.12 and meets its three points at 0.3, 0.6 and 1.
    const Case cases[] = {
        { false, 0.0f, v.highFreqs[0], 0.0f },
        { false, 0.125f, v.highFreqs[0], 0.5f * v.highDepths[0] },
        { false, 0.25f, v.highFreqs[0], v.highDepths[0] },
        { false, 0.2500001f, v.highFreqs[0], v.highDepths[0] },
        { false, 0.5f, v.highFreqs[1], v.highDepths[1] },
        { false, 1.0f, v.highFreqs[2], v.highDepths[2] },
        { true, 0.12f, v.lowFreqs[0], 0.0f },
        { true, 0.3f, v.lowFreqs[0], v.lowDepths[0] },
        { true, 0.6f, v.lowFreqs[1], v.lowDepths[1] },
        { true, 1.0f, v.lowFreqs[2], v.lowDepths[2] },
    };
    for (const auto& c : cases)
    {
        // The starting values match no 0 dB row, so an output that cutAt leaves unwritten is
        // caught there.
        float hz = 0.0f, db = 1.0f;
        EchoChamberEffect::cutAt (v, c.low, c.knob, hz, db);
        EXPECT_NEAR (hz, c.hz, 1.0e-3f * c.hz) << (c.low ? "low " : "high ") << c.knob;
        EXPECT_NEAR (db, c.db, 1.0e-4f) << (c.low ? "low " : "high ") << c.knob;
    }
}

TEST (EchoChamberMappings, CentredGainKnobsAreFlatEverywhere)
{
    EchoChamberEffect::EqKnobs knobs;
    knobs.lowGain = knobs.midGain = knobs.highGain = 0.5f;
    knobs.lowDecay = knobs.midDecay = knobs.highDecay = 0.5f;
    // The list goes past both ends of the audible range, and the comparison is exact: a centred
    // knob must give 0 dB, not a small rounding residue.
    for (const double hz : { 0.0, 20.0, 440.0, 5000.0, 20000.0, 30000.0 })
    {
        EXPECT_EQ (EchoChamberEffect::eqResponseDb (knobs, false, hz, 0.0), 0.0f) << hz;
        EXPECT_EQ (EchoChamberEffect::eqResponseDb (knobs, true, hz, 0.0), 0.0f) << hz;
    }
}

TEST (EchoChamberMappings, ShelvesReachTheirGainAtTheEndsAndThePeakAtItsCentre)
{
    constexpr double rate = 48000.0;
    for (const float db : { -40.0f, -12.0f, 6.0f, 18.0f })
    {
        // The tolerance scales with the gain: at -40 dB g is 0.01, so the permitted error is
        // 0.000001. 24000 Hz is half the rate, the far end of the band.
        const double g = std::pow (10.0, db / 20.0);
        EXPECT_NEAR (echochamber::lowBand (300.0, db, rate).magnitudeAt (0.0, rate), g, 1.0e-4 * g) << db;
        EXPECT_NEAR (echochamber::lowBand (300.0, db, rate).magnitudeAt (24000.0, rate), 1.0, 1.0e-5) << db;
        EXPECT_NEAR (echochamber::highBand (3000.0, db, rate).magnitudeAt (24000.0, rate), g, 1.0e-4 * g) << db;
        EXPECT_NEAR (echochamber::highBand (3000.0, db, rate).magnitudeAt (0.0, rate), 1.0, 1.0e-5) << db;
    }

    EchoChamberEffect::EqKnobs knobs;
    // Low and high are centred and therefore flat, which leaves the mid peak alone to set the
    // level at its centre.
    knobs.lowGain = knobs.highGain = 0.5f;
    knobs.midFreq = 0.6f;
    const float centre = echochamber::midCornerHz (knobs.midFreq);
    knobs.midGain = 0.0f;
    EXPECT_NEAR (EchoChamberEffect::eqResponseDb (knobs, false, centre, 0.0), -40.0f, 0.01f);
    knobs.midGain = 1.0f;
    EXPECT_NEAR (EchoChamberEffect::eqResponseDb (knobs, false, centre, 0.0), 18.0f, 0.01f);
}

TEST (EchoChamberMappings, ResponseQueriesAreHeldToTheDesignedBand)
{
    EchoChamberEffect::EqKnobs knobs;
    knobs.lowGain = 0.2f;
    knobs.highGain = 0.9f;
    EXPECT_EQ (EchoChamberEffect::eqResponseDb (knobs, false, 0.0, 0.0), EchoChamberEffect::eqResponseDb (knobs, false, 1.0, 0.0));
    // 23520 Hz is 0.49 of 48000 Hz; higher queries get the answer for that frequency, and queries
    // below 1 Hz get the one for 1 Hz.
    EXPECT_EQ (EchoChamberEffect::eqResponseDb (knobs, false, 30000.0, 0.0),
               EchoChamberEffect::eqResponseDb (knobs, false, 23520.0, 0.0));

    // The low band bottoms out at -40 dB from knob 0.3 down.
    knobs.highGain = 0.5f;
    knobs.lowFreq = 1.0f;
    // The comma operator sets the knob before the query runs and yields the query's result.
    const float at03 = (knobs.lowGain = 0.3f, EchoChamberEffect::eqResponseDb (knobs, false, 1.0, 0.0));
    const float at02 = (knobs.lowGain = 0.2f, EchoChamberEffect::eqResponseDb (knobs, false, 1.0, 0.0));
    EXPECT_NEAR (at03, -40.0f, 0.05f);
    EXPECT_EQ (at03, at02);

    knobs.lowGain = knobs.midGain = knobs.highGain = 0.0f;
    // Three bands at full cut could add up to far less, so the curve has a floor at -100 dB.
    EXPECT_GE (EchoChamberEffect::eqResponseDb (knobs, false, 1000.0, 0.0), -100.0f);
}
} // namespace
} // namespace tolvar
