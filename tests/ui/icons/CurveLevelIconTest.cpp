/*
 * Checks the level curves five dynamics icons draw, from the bare formulas up to the animated
 * picture. The laws are first called as static functions on fixed inputs. Then icons made by a
 * processor rig are driven by hand: a test sets a parameter or a pair of levels, calls advance
 * with a chosen frame time and reads the curve, dot or alignment. That frame time decides how far
 * a fade has run, so it can be checked at an exact fraction. The icons keep state between frames,
 * so the order of the calls matters.
 */
#include "ui/icons/CompIcon.h"
#include "ui/icons/CompressIcon.h"
#include "ui/icons/GateIcon.h"
#include "ui/icons/LimiterIcon.h"
#include "ui/icons/LoudnessIcon.h"

#include "support/IconProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tolvar::ui
{
namespace
{
constexpr float frame = 1.0f / 60.0f;

TEST (CurveLevelIcons, TransferLaws)
{
    struct Case
    {
        const char* name;
        std::function<float (float)> law;
        float in, out;
    };
    // The expected values are worked out by hand. With a threshold of -12 dB and a ratio of 4, 0
    // dB in is 12 dB over and gives -12 + 12 / 4 = -9 dB. Compress at amount 0.5 has its threshold
    // at -18 dB and a slope of 1 - 1 / 4.5, so 0 dB in loses 14 dB, regains half of that and ends
    // at -7 dB. A closed gate adds its range to the input: -19.6 - 80 = -99.6 dB.
    const Case cases[] = {
        { "comp below threshold", [] (float in) { return CompIcon::law (in, -12.0f, 4.0f, 0.0f); }, -12.0f, -12.0f },
        { "comp at 0 dB", [] (float in) { return CompIcon::law (in, -12.0f, 4.0f, 0.0f); }, 0.0f, -9.0f },
        { "comp at +6 dB", [] (float in) { return CompIcon::law (in, -12.0f, 4.0f, 0.0f); }, 6.0f, -7.5f },
        { "comp ratio below 1 is 1", [] (float in) { return CompIcon::law (in, -12.0f, 0.5f, 3.0f); }, 0.0f, 3.0f },
        { "compress amount 0 is unity plus output", [] (float in) { return CompressIcon::law (in, 0.0f, 2.0f); }, -20.0f, -18.0f },
        { "compress knee at the top", [] (float in) { return CompressIcon::law (in, 0.5f, 0.0f); }, 0.0f,
          0.0f - (1.0f - 1.0f / 4.5f) * 18.0f + 0.5f * (1.0f - 1.0f / 4.5f) * 18.0f },
        { "compress inside the knee", [] (float in) { return CompressIcon::law (in, 0.5f, 0.0f); }, -18.0f,
          -18.0f - (1.0f - 1.0f / 4.5f) * 9.0f / 12.0f + 0.5f * (1.0f - 1.0f / 4.5f) * 18.0f },
        { "gate open at threshold -24 + 4.5", [] (float in) { return GateIcon::law (in, -24.0f, -80.0f); }, -19.5f, -19.5f },
        { "gate closed just below", [] (float in) { return GateIcon::law (in, -24.0f, -80.0f); }, -19.6f, -99.6f },
        { "gate at -96 opens at -65.75", [] (float in) { return GateIcon::law (in, -96.0f, -80.0f); }, -65.75f, -65.75f },
        { "gate at -96 closed below", [] (float in) { return GateIcon::law (in, -96.0f, -10.0f); }, -66.0f, -76.0f },
        { "limiter unity below the ceiling", [] (float in) { return LimiterIcon::law (in, 0.0f, -0.3f); }, -0.5f, -0.5f },
        { "limiter flat above", [] (float in) { return LimiterIcon::law (in, 0.0f, -0.3f); }, 4.0f, -0.3f },
        { "limiter input drive", [] (float in) { return LimiterIcon::law (in, 6.0f, -0.3f); }, -10.0f, -4.0f },
        { "loudness squash, amount 0", [] (float in) { return LoudnessIcon::law (in, 0.0f, 0); }, 6.0f, 6.0f - 6.0f * (2.0f / 3.0f) },
        { "loudness overkill, amount 100", [] (float in) { return LoudnessIcon::law (in, 100.0f, 3); }, 0.0f,
          0.0f - 36.0f * 0.95f + 18.0f },
        { "loudness amount clamps at 100", [] (float in) { return LoudnessIcon::law (in, 300.0f, 1); }, -60.0f,
          -60.0f + softKnee (-24.0f, 11.0f / 12.0f) + 18.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.law (c.in), c.out, 1e-4f) << c.name;
    // The knee spans 3 dB either side of the threshold: no reduction at -3, the full slope at +3,
    // and slope * (x + 3)^2 / 12 between. At 0 with a slope of 0.5 that is 0.5 * 9 / 12 = 0.375
    // dB.
    EXPECT_EQ (softKnee (-3.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ (softKnee (3.0f, 0.5f), -1.5f);
    EXPECT_FLOAT_EQ (softKnee (0.0f, 0.5f), -0.5f * 9.0f / 12.0f);
}

TEST (CurveLevelIcons, TheCurveFollowsTheKnobsAndMorphsBetweenShapes)
{
    test::IconProcessorRig rig;
    auto comp = rig.make<CompIcon>();
    EXPECT_NEAR (comp->shownCurve()[60], -9.0f, 1e-4f);   // 0 dB in at the defaults
    rig.set (0, pid::Comp, "ratio", 20.0f);
    EXPECT_TRUE (comp->advance (frame));
    EXPECT_LT (comp->shownCurve()[60], -9.0f);
    EXPECT_GE (test::framesToSettle (*comp), 0);
    // The new ratio ends at -12 + 12 / 20 = -11.4 dB; the tolerance allows for easing that stops
    // just short.
    EXPECT_NEAR (comp->shownCurve()[60], -12.0f + 12.0f / 20.0f, 0.02f);

    // A mode change eases from the shown curve over 160 ms; a change back half-way starts from there.
    auto loud = rig.make<LoudnessIcon>();
    // Kept as a copy, since the icon's own curve moves on with the frames below.
    const auto squash = loud->shownCurve();
    rig.set (0, pid::Loudness, "mode", 1.0f);
    // The amount of 25 has to match the one the icon holds, because the test leaves that parameter
    // alone.
    const float maximizer = LoudnessIcon::law (CurveLevelIcon::inDbAt (66), 25.0f, 1);
    loud->advance (0.08f);
    EXPECT_NEAR (loud->morphProgress(), 0.5f, 1e-6f);
    const float halfway = loud->shownCurve()[66];
    EXPECT_NEAR (halfway, 0.5f * (squash[66] + maximizer), 1e-3f);   // raised cosine at one half
    rig.set (0, pid::Loudness, "mode", 0.0f);
    // A frame of no time lets the icon notice the mode without moving, so the new morph is seen at
    // its very start, still on the half-way curve.
    loud->advance (0.0f);
    EXPECT_EQ (loud->morphProgress(), 0.0f);
    EXPECT_NEAR (loud->shownCurve()[66], halfway, 1e-4f);
    EXPECT_TRUE (loud->advance (0.16f));
    EXPECT_NEAR (loud->shownCurve()[66], squash[66], 1e-4f);
    EXPECT_FALSE (loud->advance (frame));
}

TEST (CurveLevelIcons, TheLevelDotTracksLiveInputAndFadesOnSilenceOrAStoppedSlot)
{
    test::IconProcessorRig rig;
    auto gate = rig.make<GateIcon>();
    const auto visibility = [&gate] { return gate->levels().dotAlpha; };

    rig.levels (0, -60.0f, -60.0f);   // exactly -60 counts as silence
    EXPECT_FALSE (gate->advance (frame));
    EXPECT_EQ (visibility(), 0.0f);

    rig.levels (0, -59.9f, -59.9f);
    EXPECT_TRUE (gate->advance (0.05f));
    EXPECT_NEAR (visibility(), 0.5f, 1e-6f);   // in over 0.1 s
    for (int i = 0; i < 14; ++i)
        gate->advance (0.05f);   // the same loud levels: 14 more frames still count as live
    EXPECT_EQ (visibility(), 1.0f);
    // The frame that finds the slot stopped already fades by its own length: 1 - 0.15 / 0.3 = 0.5.
    gate->advance (0.15f);   // the 15th repeat: the slot stopped, out over 0.3 s
    EXPECT_NEAR (visibility(), 0.5f, 1e-6f);
    EXPECT_GE (test::framesToSettle (*gate), 0);
    EXPECT_EQ (visibility(), 0.0f);

    // Slot 9 has no live levels: the dot never shows.
    auto unbound = rig.make<GateIcon> (9);
    EXPECT_FALSE (unbound->advance (frame));
    EXPECT_EQ (unbound->levels().live, nullptr);
}

TEST (CurveLevelIcons, LoudnessAlignsTheCurveWithTheMeasuredOutput)
{
    test::IconProcessorRig rig;
    auto loud = rig.make<LoudnessIcon>();
    // Levels that change every frame, the output 10 dB above the curve at the input.
    const auto frameAt = [&] (int i, float above, float dt) {
        // The input alternates by 0.001 dB so that successive frames differ; repeated levels would
        // soon count as a stopped slot and fade the dot.
        const float in = -20.0f + 0.001f * (float) (i % 2);
        rig.levels (0, in, LoudnessIcon::law (in, 25.0f, 0) + above);
        return loud->advance (dt);
    };
    for (int i = 0; i < 12; ++i)
        frameAt (i, 10.0f, 0.01f);   // the dot fades in; alignment starts above half visibility
    EXPECT_GT (loud->alignment(), 0.0f);
    // Four seconds of frames bring the eased offset within 0.1 dB of its target.
    for (int i = 0; i < 400; ++i)
        frameAt (i, 10.0f, 0.01f);
    EXPECT_NEAR (loud->alignment(), 10.0f, 0.1f);
    for (int i = 0; i < 400; ++i)
        frameAt (i, 40.0f, 0.01f);
    EXPECT_NEAR (loud->alignment(), 24.0f, 0.1f);   // at most 24 dB

    // The plain curve icons never align.
    auto comp = rig.make<CompIcon>();
    for (int i = 0; i < 100; ++i)
    {
        rig.levels (0, -20.0f + 0.001f * (float) (i % 2), 0.0f);
        comp->advance (0.01f);
    }
    EXPECT_EQ (comp->alignment(), 0.0f);
}
} // namespace
} // namespace tolvar::ui
