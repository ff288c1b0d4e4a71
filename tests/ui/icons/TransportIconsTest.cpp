/*
 * Checks the record player and tape reel icons, whose motion follows readouts that the running
 * effect would publish. The rig stands in for that effect: a test sets parameters, writes a
 * readout, advances one frame and reads the icon's angles, offsets or fades. An effect counts as
 * running only while its readout keeps changing, so a test stops it simply by no longer writing.
 * Icons made for slot 9, outside the chain, must stay at rest whatever is published.
 */
#include "icons/IconPictures.h"
#include "support/IconRig.h"
#include "ui/icons/TapeReelsIcon.h"
#include "ui/icons/VinylIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::IconRig;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

TEST (VinylIcon, TheRecordFollowsThePlatterAndTheArmShakesWithTwoDrawsAFrame)
{
    IconRig rig (pid::Vinyl);
    rig.set ("crackle", 0.0f);
    rig.set ("rumble", 0.5f);
    auto icon = rig.make();
    auto& vinyl = dynamic_cast<VinylIcon&> (*icon);
    icon->reseed (3);
    // A second generator with the same seed predicts the icon's random numbers. The match depends
    // on the number and order of draws: one more draw per frame in the icon, or the two swapped,
    // breaks every later arm offset.
    juce::Random reference (3);
    for (int frame = 0; frame < 20; ++frame)
    {
        const float phase = std::fmod (0.55f * (float) (frame + 1) / 60.0f, 1.0f);
        rig.readouts().set (0, phase);
        EXPECT_TRUE (icon->advance (1.0f / 60.0f));
        EXPECT_FLOAT_EQ (vinyl.recordAngle(), phase * twoPi);
        reference.nextFloat();   // the crackle test, never passed at crackle 0
        // Spreads a draw from 0..1 over -1..1 and scales it by the rumble: a draw of 0.75 gives
        // (1.5 - 1) * 0.5 = 0.25.
        EXPECT_FLOAT_EQ (vinyl.armOffset(), (2.0f * reference.nextFloat() - 1.0f) * 0.5f);
    }
    for (const auto& dot : vinyl.crackleDots())
        EXPECT_EQ (dot.life, 0.0f);

    // Stopped: the arm settles at once, the record stands at its last phase and the icon rests.
    const float angle = vinyl.recordAngle();
    int frames = 0;
    // Counts the frames that still ask for a repaint before the first that does not. The limit of
    // 100 ends the loop if the icon never comes to rest.
    while (icon->advance (1.0f / 60.0f) && frames < 100)
        ++frames;
    EXPECT_EQ (frames, 16);   // 15 frames still count as running
    EXPECT_EQ (vinyl.armOffset(), 0.0f);
    EXPECT_EQ (vinyl.recordAngle(), angle);
}

TEST (VinylIcon, CracklesComeAtTheirRateAndLastAMomentAndNeverOutsideTheChain)
{
    IconRig rig (pid::Vinyl);
    rig.set ("crackle", 1.0f);   // about 40 a second
    auto icon = rig.make();
    auto& vinyl = dynamic_cast<VinylIcon&> (*icon);
    int born = 0;
    for (int frame = 0; frame < 120; ++frame)
    {
        // The phase must differ from frame to frame, or the platter would count as stopped and the
        // crackles would cease.
        rig.readouts().set (0, (float) (frame + 1) / 1000.0f);
        icon->advance (1.0f / 60.0f);
        // The threshold has to lie between a dot's life in its first frame and its life one frame
        // later, or a dot would be missed or counted twice. One frame is a ninth of the 0.15 s.
        born += (int) std::count_if (vinyl.crackleDots().begin(), vinyl.crackleDots().end(), [] (const auto& d) { return d.life > 0.85f; });   // born this frame
        for (const auto& dot : vinyl.crackleDots())
            if (dot.life > 0.0f)
            {
                EXPECT_GE (dot.radius, 0.3f);
                EXPECT_LE (dot.radius, 0.95f);
            }
    }
    EXPECT_GT (born, 50);   // 80 expected in two seconds
    EXPECT_LT (born, 115);
    // Each lasts 0.15 s: nine frames after the platter counts as stopped, none is left.
    for (int frame = 0; frame < 16 + 9; ++frame)
        icon->advance (1.0f / 60.0f);
    for (const auto& dot : vinyl.crackleDots())
        EXPECT_EQ (dot.life, 0.0f);

    auto outside = rig.makeFor (9);
    for (int frame = 0; frame < 30; ++frame)
    {
        rig.readouts().set (0, (float) frame / 100.0f);
        EXPECT_FALSE (outside->advance (1.0f / 60.0f));
    }
}

TEST (TapeReelsIcon, ReelsTurnAtTheTapeSpeedEaseInAndCoastToAHalt)
{
    IconRig rig (pid::Tape);
    auto icon = rig.make();
    auto& reels = dynamic_cast<TapeReelsIcon&> (*icon);
    // Both writes are needed on each frame: the speed sets how fast the reels turn, and the
    // growing counter shows that the effect is still running.
    const auto run = [&] (int frames, float speed) {
        for (int f = 0; f < frames; ++f)
        {
            rig.readouts().set (0, speed);
            rig.readouts().count (2, 65536.0f);
            icon->advance (1.0f / 60.0f);
        }
    };
    run (30, 1.0f);
    EXPECT_FLOAT_EQ (reels.motion(), 1.0f);
    const float before = reels.reelAngle();
    run (60, 1.0f);   // one second at normal speed: half a turn
    // std::remainder folds the difference into -pi..pi, which drops whole turns. Half a turn may
    // land at either end, hence the absolute value.
    EXPECT_NEAR (std::abs (std::remainder (reels.reelAngle() - before, twoPi)), juce::MathConstants<float>::pi, 0.02f);

    // A finished tape stop halts the reels while the effect still runs.
    run (60, 0.0f);
    const float halted = reels.reelAngle();
    run (10, 0.0f);
    EXPECT_EQ (reels.reelAngle(), halted);

    // The effect stops: motion falls from 1 to 0 in 0.6 s, linearly.
    run (10, 1.0f);
    std::vector<float> motion;
    // Nothing is published in this loop, so the counter stands still from its first frame.
    for (int f = 0; f < 60; ++f)
    {
        icon->advance (1.0f / 60.0f);
        motion.push_back (reels.motion());
    }
    EXPECT_FLOAT_EQ (motion[14], 1.0f);   // 16 frames without a new counter before it counts as stopped
    // 0.6 s is 36 frames, so each frame takes 1/36. A fall that starts around index 15 is over
    // before index 52.
    EXPECT_NEAR (motion[15] - motion[16], 1.0f / 36.0f, 1e-5f);
    EXPECT_EQ (motion[15 + 37], 0.0f);
}

TEST (TapeReelsIcon, HissShiversTheTapeEveryThirdFrameAndTakesNoDrawsWithoutIt)
{
    struct Case
    {
        float hiss;
        std::vector<int> refills;
    };
    for (const auto& c : { Case { 0.5f, { 2, 5, 8, 11 } }, Case { 0.0f, {} } })
    {
        IconRig rig (pid::Tape);
        rig.set ("hiss", c.hiss);
        auto icon = rig.make();
        auto& reels = dynamic_cast<TapeReelsIcon&> (*icon);
        std::vector<int> refills;
        auto previous = reels.tapeJitter();
        for (int frame = 0; frame < 12; ++frame)
        {
            rig.readouts().set (0, 1.0f);
            rig.readouts().count (2, 65536.0f);
            icon->advance (1.0f / 60.0f);
            // A refill shows as a change in the jitter values. previous is a copy, so it keeps the
            // last frame's values while the icon overwrites its own. Counted from zero, every
            // third frame is 2, 5, 8 and 11.
            if (reels.tapeJitter() != previous)
                refills.push_back (frame);
            previous = reels.tapeJitter();
        }
        EXPECT_EQ (refills, c.refills) << c.hiss;
    }

    IconRig rig (pid::Tape);
    auto outside = rig.makeFor (9);
    for (int frame = 0; frame < 20; ++frame)
    {
        rig.readouts().count (2, 65536.0f);
        EXPECT_FALSE (outside->advance (1.0f / 60.0f));
    }
    EXPECT_EQ (dynamic_cast<TapeReelsIcon&> (*outside).motion(), 0.0f);
}
} // namespace
} // namespace tolvar::ui
