/*
 * Checks four modulation icons by feeding them by hand. The drawing laws are static functions and
 * are called directly with tables of numbers. The animation tests take an icon from the rig,
 * change a parameter or a slot readout, then call advance, whose result tells whether a repaint is
 * due. The rig holds parameters for slot 0 alone, so an icon made for slot 9 shows fallback values
 * and stands still. Each advance consumes the change made before it, so the order of set and
 * advance calls is part of what is tested.
 */
#include "ui/icons/RingModIcon.h"
#include "ui/icons/RotaryIcon.h"
#include "ui/icons/TremoloIcon.h"
#include "ui/icons/WobbleIcon.h"

#include "icons/IconTypeRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
// The same step as test::settle takes, so frames counted there and here are equally long.
constexpr float frame = 1.0f / 60.0f;

TEST (TremoloIcon, RateAndCyclesShownFollowTheSyncAndTheTempo)
{
    test::IconTypeRig rig ({ pid::Tremolo });
    struct Case
    {
        const char* name;
        int slot;
        float sync, division, rate;
        double bpm;
        float hz, cycles;
    };
    // The cycles fit 1.3 x hz^0.35, held between 0.6 and 4: 4 Hz gives 1.3 x 1.6245 = 2.1119,
    // while 0.1 Hz would give 0.58 and is raised to 0.6. A synced rate is the tempo over the note
    // length: at 120 bpm a quarter is 2 Hz and an eighth 4 Hz.
    const Case cases[] = {
        { "all absent: synced at 1/8", 9, 0, 0, 0, 120.0, 4.0f, 2.1119f },
        { "synced at 1/4", 0, 1, 8, 4, 120.0, 2.0f, 1.6569f },
        { "10 bpm counts as 20", 0, 1, 8, 4, 10.0, 20.0f / 60.0f, 0.8850f },
        { "free at 0.1 Hz", 0, 0, 5, 0.1f, 120.0, 0.1f, 0.6f },
        { "free at 20 Hz", 0, 0, 5, 20.0f, 120.0, 20.0f, 3.7094f },
    };
    for (const auto& c : cases)
    {
        // The rig writes to slot 0 whatever the row's slot, so the slot 9 row also shows that its
        // icon ignores these values and falls back to 4 Hz.
        rig.set (pid::Tremolo, "sync", c.sync);
        rig.set (pid::Tremolo, "division", c.division);
        rig.set (pid::Tremolo, "rate", c.rate);
        rig.tempo.bpm = c.bpm;
        // Made after the parameters and the tempo are in place, because the rate is read below
        // without an advance in between.
        auto icon = rig.make (pid::Tremolo, c.slot);
        auto& tremolo = dynamic_cast<TremoloIcon&> (*icon);
        EXPECT_NEAR (tremolo.rateHz(), c.hz, 1e-4f * c.hz) << c.name;
        EXPECT_NEAR (TremoloIcon::cyclesShown (tremolo.rateHz()), c.cycles, 1e-4f) << c.name;
    }
    // 1.3 x 50^0.35 is about 5.1, so this lands exactly on the upper limit.
    EXPECT_EQ (TremoloIcon::cyclesShown (50.0f), 4.0f);
}

TEST (TremoloIcon, TheTraceIsTheSmoothedGainEndingAtThePublishedPhase)
{
    TremoloIcon::Trace gains;
    TremoloIcon::trace (gains, 0.0f, 0.5f, 4.0f, 2.1119f, 0.3, 0, 0, 1.0f);   // depth 0: flat at gain 1
    for (float v : gains)
        EXPECT_EQ (v, 1.0f);

    // Depth 1, Square, smooth 0: the 0.5 ms smoothing is far shorter than a point's spacing.
    TremoloIcon::trace (gains, 1.0f, 0.0f, 4.0f, 2.1119f, 0.0, 2, 2, 1.0f);
    // At 4 Hz the 2.1119 cycles last 528 ms, so the 96 steps are about 5.5 ms each, eleven times
    // the smoothing. The square is high half the time, hence a count near half the points, with
    // room for the part cycle.
    int high = 0;
    for (float v : gains)
    {
        EXPECT_TRUE (v < 1e-4f || v > 1.0f - 1e-4f) << v;
        high += v > 0.5f ? 1 : 0;
    }
    EXPECT_GT (high, 30);
    EXPECT_LT (high, 66);

    // The newest point is the gain at the phase: the sine peaks at 0, is lowest at 0.5.
    TremoloIcon::trace (gains, 1.0f, 0.0f, 4.0f, 2.0f, 0.0, 0, 0, 1.0f);
    // Index 96 is the newest point and index 0 the oldest, 500 ms before it, which is two cycles
    // at 4 Hz.
    EXPECT_NEAR (gains[96], 1.0f, 1e-4f);
    EXPECT_NEAR (gains[0], 1.0f, 1e-4f);   // two whole cycles earlier
    TremoloIcon::trace (gains, 1.0f, 0.0f, 4.0f, 2.0f, 0.5, 0, 0, 1.0f);
    EXPECT_NEAR (gains[96], 0.0f, 1e-4f);

    // Smooth 1 (30 ms) rounds the square: with the lead-in, point 0 already follows the smoothing
    // and lies between the two levels where a plain square would sit at an edge.
    TremoloIcon::trace (gains, 1.0f, 1.0f, 4.0f, 2.1119f, 0.0, 2, 2, 1.0f);
    // With 30 ms of smoothing against 5.5 ms a point, each edge spreads over several points.
    // Without smoothing this count would stay near 0.
    int between = 0;
    for (float v : gains)
        between += v > 0.05f && v < 0.95f ? 1 : 0;
    EXPECT_GT (between, 10);
}

TEST (TremoloIcon, ScrollsOnlyWhileThePhaseMovesAndMorphsShapes)
{
    test::IconTypeRig rig ({ pid::Tremolo });
    auto icon = rig.make (pid::Tremolo);
    auto& tremolo = dynamic_cast<TremoloIcon&> (*icon);
    EXPECT_FALSE (tremolo.advance (frame));
    rig.readouts().set (0, 0.25f);
    EXPECT_TRUE (tremolo.advance (frame));
    EXPECT_EQ (tremolo.phaseFeed.last, 0.25f);
    EXPECT_FALSE (tremolo.advance (frame));   // the effect stopped: the trace stands still

    // Three quick shape changes morph from the first shape to the last.
    rig.set (pid::Tremolo, "shape", 1.0f);
    // The phase has not moved since the last frame, so the morph alone asks for this repaint.
    EXPECT_TRUE (tremolo.advance (frame));
    rig.set (pid::Tremolo, "shape", 3.0f);
    tremolo.advance (frame);
    // The morph to shape 1 had barely begun, so the second change keeps its start and only swaps
    // the target; shape 1 does not become a start of its own.
    EXPECT_EQ (tremolo.shape.from, 0);
    EXPECT_EQ (tremolo.shape.to, 3);
    // settle ends at the first frame without a change. A morph that crept towards 1 without
    // landing on it would fail the exact check below.
    EXPECT_GT (test::settle (tremolo), 5);
    EXPECT_EQ (tremolo.shape.progress, 1.0f);

    auto lost = rig.make (pid::Tremolo, 9);   // no feed: static at phase 0
    EXPECT_FALSE (lost->advance (frame));
}

TEST (RingModIcon, CyclesAndTravelFollowTheCarrierFrequency)
{
    struct Case
    {
        float hz, multiplier, cycles, travel;
    };
    // Both laws are linear in log(hz) from 1 Hz up. Cycles fit 1 + 5 x log(hz) / log(5000), with
    // the multiplier applied to hz first. Travel fits 0.25 + 1.4 x log(hz) / log(10000), and there
    // the multiplier scales the result: 1.0698 x 1.2247 = 1.3102. Below 1 Hz both keep their 1 Hz
    // values.
    for (auto c : { Case { 220.0f, 1.0f, 4.1663f, 1.0698f }, Case { 1.0f, 1.0f, 1.0f, 0.25f }, Case { 0.5f, 1.0f, 1.0f, 0.25f },
                    Case { 5000.0f, 1.0f, 6.0f, 1.5447f }, Case { 10000.0f, 1.0f, 6.4069f, 1.65f },
                    Case { 220.0f, 1.2247449f, 4.2853f, 1.3102f } })
    {
        EXPECT_NEAR (RingModIcon::cyclesAcross (c.hz, c.multiplier), c.cycles, 1e-3f) << c.hz;
        EXPECT_NEAR (RingModIcon::travelPerSecond (c.hz, c.multiplier), c.travel, 1e-3f) << c.hz;
    }
}

TEST (RingModIcon, TheWavesTravelWhileTheBlockCounterMovesAndFifteenFramesMore)
{
    test::IconTypeRig rig ({ pid::RingMod });
    auto icon = rig.make (pid::RingMod);
    auto& ring = dynamic_cast<RingModIcon&> (*icon);
    EXPECT_FALSE (ring.advance (frame));   // a new icon stands still until the next block
    EXPECT_EQ (ring.clock, 0.0f);

    for (int block = 1; block <= 10; ++block)
    {
        rig.readouts().set (0, (float) block);
        EXPECT_TRUE (ring.advance (frame));
    }
    EXPECT_NEAR (ring.clock, 10.0f * frame, 1e-5f);
    // A counter that stands still is tolerated for 15 frames, so a block longer than a screen
    // frame does not halt the waves. The 16th call reports no change and leaves the clock alone.
    for (int after = 0; after < 15; ++after)
        EXPECT_TRUE (ring.advance (frame)) << after;
    const float stopped = ring.clock;
    EXPECT_FALSE (ring.advance (frame));
    EXPECT_EQ (ring.clock, stopped);
    // One new count is enough to start the clock again, from where it stood.
    rig.readouts().set (0, 11.0f);
    EXPECT_TRUE (ring.advance (frame));
    EXPECT_GT (ring.clock, stopped);

    auto lost = rig.make (pid::RingMod, 9);
    EXPECT_FALSE (lost->advance (frame));
    EXPECT_EQ (dynamic_cast<RingModIcon&> (*lost).clock, 0.0f);
}

TEST (RotaryIcon, ARotorBlursOverTheAngleItSweptInAThirtiethOfASecond)
{
    struct Case
    {
        float speed, sweep, strength;
    };
    // The sweep is 2 pi x |speed| / 30: 3 turns a second give 0.6283 rad, while 20 would give 4.19
    // and is held at 0.9 pi = 2.8274. The strength ignores the sign too; it is still 0 at 1.6
    // turns a second and has reached its ceiling of 0.35 by 5.9.
    for (auto c : { Case { 0.8f, 0.1676f, 0.0f }, Case { 0.67f, 0.1403f, 0.0f }, Case { 6.8f, 1.4242f, 0.35f },
                    Case { 5.9f, 1.2357f, 0.35f }, Case { 3.0f, 0.6283f, 0.1218f }, Case { -3.0f, 0.6283f, 0.1218f },
                    Case { 1.6f, 0.3351f, 0.0f }, Case { 20.0f, 2.8274f, 0.35f } })
    {
        const auto blur = RotaryIcon::blurAt (c.speed);
        EXPECT_NEAR (blur.sweep, c.sweep, 1e-4f) << c.speed;
        EXPECT_NEAR (blur.strength, c.strength, 1e-4f) << c.speed;
    }
}

TEST (RotaryIcon, RepaintsWhileTheHornTurns)
{
    test::IconTypeRig rig ({ pid::Rotary });
    auto icon = rig.make (pid::Rotary);
    auto& feed = rig.readouts();
    EXPECT_FALSE (icon->advance (frame));
    feed.set (0, 1.0f);
    EXPECT_TRUE (icon->advance (frame));
    // The horn stops, the drum turns on: live for 15 more frames, one repaint as the blur goes, then
    // none at all.
    for (int i = 1; i < 16; ++i)
    {
        feed.set (1, 0.01f * (float) i);
        EXPECT_TRUE (icon->advance (frame)) << i;
    }
    feed.set (1, 0.5f);
    EXPECT_TRUE (icon->advance (frame));
    // The drum moves again, yet no repaint follows: with the horn's blur gone, the drum alone does
    // not keep the icon live.
    feed.set (1, 0.6f);
    EXPECT_FALSE (icon->advance (frame));
}

TEST (WobbleIcon, SinesFollowTheEffectsDepthRulesAndTheBalance)
{
    struct Case
    {
        const char* name;
        float amount, balance, wow, flutter;
        float wowAmplitude, flutterAmplitude, wowCycles, flutterCycles;
    };
    // The wow amplitude fits 0.34 x sqrt(amount / 100), so amount 10 gives 0.1075. Flutter reaches
    // full weight at balance 50, so balance 10 gives it 0.2: 0.0813 x 0.3162 x 0.2 = 0.00514.
    // Flutter cycles are wow cycles x flutter / wow / 3, at most 16: 0.9433 x 20 / 3 is about
    // 6.289, while the slow wow would reach 32. Amount is held to 0..100 and balance does not go
    // below 0.
    const Case cases[] = {
        { "fallbacks", 10, 10, 0.4f, 8, 0.1075f, 0.00514f, 0.9433f, 6.2889f },
        { "full, both", 100, 50, 0.4f, 8, 0.34f, 0.0813f, 0.9433f, 6.2889f },
        { "wow only", 100, 0, 0.4f, 8, 0.34f, 0.0f, 0.9433f, 6.2889f },
        { "flutter only", 100, 100, 0.4f, 8, 0.0f, 0.0813f, 0.9433f, 6.2889f },
        { "fast wow", 100, 0, 4.0f, 8, 0.34f * 14.7f / 16.5f, 0.0f, 2.1119f, 1.4079f },
        { "slow wow", 100, 0, 0.05f, 8, 0.34f, 0.0f, 0.6f, 16.0f },
        { "no amount", 0, 50, 0.4f, 8, 0.0f, 0.0f, 0.9433f, 6.2889f },
        { "negative amount", -5, 50, 0.4f, 8, 0.0f, 0.0f, 0.9433f, 6.2889f },
        { "amount above 100", 150, 50, 0.4f, 8, 0.34f, 0.0813f, 0.9433f, 6.2889f },
        { "balance below 0", 100, -20, 0.4f, 8, 0.34f, 0.0f, 0.9433f, 6.2889f },
    };
    for (const auto& c : cases)
    {
        const auto s = WobbleIcon::sines (c.amount, c.balance, c.wow, c.flutter);
        EXPECT_NEAR (s.wowAmplitude, c.wowAmplitude, 1e-4f) << c.name;
        EXPECT_NEAR (s.flutterAmplitude, c.flutterAmplitude, 1e-4f) << c.name;
        EXPECT_NEAR (s.wowCycles, c.wowCycles, 1e-4f) << c.name;
        EXPECT_NEAR (s.flutterCycles, c.flutterCycles, 1e-3f) << c.name;
    }
}

TEST (WobbleIcon, TheStereoTraceFadesAndAQuickToggleVanishesAtOnce)
{
    test::IconTypeRig rig ({ pid::Wobble });
    auto icon = rig.make (pid::Wobble);
    auto& wobble = dynamic_cast<WobbleIcon&> (*icon);
    rig.set (pid::Wobble, "stereo", 1.0f);
    EXPECT_TRUE (wobble.advance (frame));
    // The toggle back comes before the half way point, so off is still the state the fade starts
    // from.
    EXPECT_LT (wobble.stereo.progress, 0.5f);
    rig.set (pid::Wobble, "stereo", 0.0f);
    EXPECT_TRUE (wobble.advance (frame));
    EXPECT_EQ (wobble.stereo.from, 0);
    EXPECT_EQ (wobble.stereo.to, 0);   // nothing left to fade out
    // The fade has to finish here, because a running fade reports changes of its own and would
    // upset the repaint checks below.
    EXPECT_LT (test::settle (wobble), 12);

    // Each new phase pair repaints once; a still pair does not; slot 9 never scrolls.
    rig.readouts().set (0, 1.0f);
    EXPECT_TRUE (wobble.advance (frame));
    rig.readouts().set (1, 2.0f);
    EXPECT_TRUE (wobble.advance (frame));
    EXPECT_FALSE (wobble.advance (frame));
    EXPECT_FALSE (rig.make (pid::Wobble, 9)->advance (frame));
}
} // namespace
} // namespace tolvar::ui
