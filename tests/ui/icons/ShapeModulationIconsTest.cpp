/*
 * Tests the icons of the modulation effects, partly through their static maths and partly through
 * painted pixels. The repaint tests follow one pattern: make an icon, let it settle, change one
 * parameter or live readout, then see from the result of advance whether a repaint is asked for
 * and for how long. The picture tests set the parameters and readouts first, paint into a small
 * image and look for lit rows or columns. Slot 9 serves as the case without live data, where
 * moving readouts must leave the icon still.
 */
#include "icons/EngineIconRig.h"
#include "ui/icons/AutoPanIcon.h"
#include "ui/icons/ChorusIcon.h"
#include "ui/icons/EnsembleIcon.h"
#include "ui/icons/FMIcon.h"
#include "ui/icons/FlangerIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::EngineIconRig;
constexpr float frame = 1.0f / 60.0f;

// The values follow from shapes that run over -1..1 and are scaled by depth. Shape 0 is a cosine:
// phase 0.5 gives -1, times depth 0.8 is -0.8. Shape 3 rises from -1, so a quarter in it stands at
// -1 + 2 * 0.25 = -0.5, while shape 4 falls and stands at 0.5; half a morph between them gives 0.
// Phase -1.5 wraps to 0.5.
TEST (AutoPanIcon, ClassicPositionFollowsShapeDepthMorphAndSmoothing)
{
    struct Case
    {
        const char* name;
        float depth, smooth, rate;
        double phase;
        int from, to;
        float morph, expected, tolerance;
    };
    const Case cases[] = {
        { "sine starts right", 1.0f, 0.0f, 1.0f, 0.0, 0, 0, 1.0f, 1.0f, 0.001f },
        { "sine half way is left", 0.8f, 0.0f, 1.0f, 0.5, 0, 0, 1.0f, -0.8f, 0.001f },
        { "no depth, centre", 0.0f, 0.5f, 3.0f, 0.3, 2, 4, 0.4f, 0.0f, 0.0f },
        { "saw up a quarter in", 1.0f, 0.0f, 1.0f, 0.25, 3, 3, 1.0f, -0.5f, 0.01f },
        { "morph 0 is the old shape", 1.0f, 0.0f, 1.0f, 0.25, 4, 3, 0.0f, 0.5f, 0.01f },
        { "half a morph blends", 1.0f, 0.0f, 1.0f, 0.25, 4, 3, 0.5f, 0.0f, 0.01f },
        { "triangle at a quarter", 1.0f, 0.0f, 0.5f, 0.25, 1, 1, 1.0f, 0.0f, 0.01f },
        { "phases wrap", 1.0f, 0.0f, 1.0f, -1.5, 0, 0, 1.0f, -1.0f, 0.001f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (AutoPanIcon::panAt (c.depth, c.smooth, c.rate, c.phase, c.from, c.to, c.morph), c.expected, c.tolerance) << c.name;

    // Smoothing rounds a square's edge: just after the step down the smoothed value still lags.
    const float sharp = AutoPanIcon::panAt (1.0f, 0.0f, 2.0f, 0.51, 2, 2, 1.0f);
    // Phase 0.51 lies a hundredth of a cycle past the square's step from 1 to -1. The sharp value
    // has already arrived, while the smoothed one must still be above -0.5.
    const float smoothed = AutoPanIcon::panAt (1.0f, 1.0f, 2.0f, 0.51, 2, 2, 1.0f);
    EXPECT_NEAR (sharp, -1.0f, 0.01f);
    EXPECT_GT (smoothed, -0.5f);
}

TEST (AutoPanIcon, RepaintsForKnobsMorphsSettingsAndTheLivePhaseOnly)
{
    EngineIconRig rig { pid::AutoPan };
    const auto prefix = pid::effectPrefix (0, pid::AutoPan);
    auto icon = rig.make (pid::AutoPan);
    // Settling first means that a later true from advance comes from the change under test and not
    // from the icon's start.
    ASSERT_GE (EngineIconRig::settle (*icon), 0);

    rig.engine->readouts (0).set (0, 0.3f);
    // One new phase value is worth one repaint: the second call sees the same value and must
    // return false, or an idle icon would paint for ever.
    EXPECT_TRUE (icon->advance (frame));
    EXPECT_FALSE (icon->advance (frame));

    // A shape change morphs for 160 ms of frames.
    rig.set (prefix + "shape", 2.0f);
    // The step that completes the morph still returns true, so 0.16 / 0.02 gives 8 calls before
    // the first false. The limit of 100 ends the loop if the morph never does.
    int frames = 0;
    while (icon->advance (0.02f) && frames < 100)
        ++frames;
    EXPECT_EQ (frames, 8);

    // These settings jump without a morph, so the second frame is already still. Only the first
    // entry has to name std::pair, as the list's element type is deduced from it.
    for (auto [name, value] : { std::pair { "width", 0.5f }, { "steps", 3.0f }, { "pattern", 1.0f }, { "direction", 2.0f } })
    {
        rig.set (prefix + name, value);
        EXPECT_TRUE (icon->advance (frame)) << name;
        EXPECT_FALSE (icon->advance (frame)) << name;
    }
    // The pattern's points and the synced division show in the picture, so they repaint it too.
    for (auto [name, value] : { std::pair { "pt3", 0.5f }, { "division", 4.0f } })
    {
        // Parameters keep their values between passes: the pattern switched on by the loop above
        // is still on when its point is moved here.
        rig.set (prefix + name, value);
        EXPECT_TRUE (icon->advance (frame)) << name;
        EXPECT_FALSE (icon->advance (frame)) << name;
    }

    // Slot 9 has no live phase at all.
    EngineIconRig far { pid::AutoPan };
    auto nine = far.make (pid::AutoPan, 9);
    ASSERT_GE (EngineIconRig::settle (*nine), 0);
    // The readouts of all slots change, so an icon that read some other slot's phase in place of
    // its own would be caught too.
    for (auto& readouts : far.engine->allReadouts())
        readouts.set (0, 0.7f);
    EXPECT_FALSE (nine->advance (frame));
}

// The pan position p maps to the column 0.5 + 0.4 * p of the width: 1 lands at 0.9, -1 at 0.1 and
// the centre at 0.5. In the sweep to the right, phase 0.75 gives p = -1 + 2 * 0.75 = 0.5, hence
// 0.7. Back and forth, the far right is reached at phase 0.5.
TEST (AutoPanIcon, TheHeadDotSitsAtThePanPositionOfBothVoicings)
{
    struct Case
    {
        const char* name;
        float voicing, direction, steps, pattern;
        float phase, expectedX;   // fraction of the width
    };
    const Case cases[] = {
        { "classic sine at 0: right", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.9f },
        { "classic sine at 0.5: left", 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.1f },
        { "veerix sweep right, three quarters", 1.0f, 2.0f, 0.0f, 0.0f, 0.75f, 0.7f },
        { "veerix four steps back and forth", 1.0f, 0.0f, 4.0f, 0.0f, 0.5f, 0.9f },
        { "veerix pattern of zeros: centre", 1.0f, 0.0f, 0.0f, 1.0f, 0.3f, 0.5f },
    };
    for (const auto& c : cases)
    {
        EngineIconRig rig { pid::AutoPan };
        const auto prefix = pid::effectPrefix (0, pid::AutoPan);
        // Full depth without smoothing leaves the bare shape, so the expected column can be worked
        // out from the phase alone.
        rig.set (prefix + "depth", 1.0f);
        rig.set (prefix + "smooth", 0.0f);
        rig.set (prefix + "sync", 0.0f);
        rig.set (prefix + "rate", 0.05f);
        rig.set (prefix + "voicing", c.voicing);
        rig.set (prefix + "direction", c.direction);
        rig.set (prefix + "steps", c.steps);
        rig.set (prefix + "pattern", c.pattern);
        rig.engine->readouts (0).set (0, c.phase);
        auto icon = rig.make (pid::AutoPan);
        ASSERT_GE (EngineIconRig::settle (*icon), 0);
        const auto image = test::paintIcon (*icon, 200, 100, juce::Colour (0xffff0000));
        // The head is the only fully opaque pure red on the field line.
        int left = 200, right = -1;
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt (x, 60).getAlpha() == 255 && image.getPixelAt (x, 60).getGreen() == 0)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
        // The search starts with left at 200 and right at -1, so a picture without a head fails
        // here and never yields a false midpoint.
        ASSERT_LE (left, right) << c.name;
        // The 1 is added because the last column has a width of its own: columns 178 to 181 cover
        // 178..182, whose middle is 180, the expected 200 * 0.9.
        EXPECT_NEAR ((float) (left + right + 1) / 2.0f, 200.0f * c.expectedX, 2.0f) << c.name;
    }
}

// At depth 0 the angle between the channels must make no difference either, so the flat line is
// checked at both 0 and 90 degrees, in three columns that have to agree exactly.
TEST (ChorusIcon, DepthZeroIsAFlatLineAndTheStereoAngleAddsAPaleWave)
{
    for (float stereo : { 0.0f, 90.0f })
    {
        EngineIconRig rig { pid::Chorus };
        const auto prefix = pid::effectPrefix (0, pid::Chorus);
        rig.set (prefix + "depth", 0.0f);
        rig.set (prefix + "stereo", stereo);
        auto icon = rig.make (pid::Chorus);
        ASSERT_GE (EngineIconRig::settle (*icon), 0);
        const auto image = test::paintIcon (*icon, 200, 100);
        for (int x : { 30, 100, 170 })
        {
            EXPECT_EQ (test::firstRowLit (image, x), test::firstRowLit (image, 100)) << x;
            EXPECT_NEAR (test::firstRowLit (image, x), 49, 2) << x;
        }
    }
    EngineIconRig rig { pid::Chorus };
    const auto prefix = pid::effectPrefix (0, pid::Chorus);
    rig.set (prefix + "depth", 1.0f);
    rig.set (prefix + "stereo", 0.0f);
    // The first icon is made before the angle changes and is never advanced afterwards, so it
    // keeps the picture for 0 degrees. Advancing it before the paint would spoil the comparison.
    auto mono = rig.make (pid::Chorus);
    rig.set (prefix + "stereo", 90.0f);
    auto wide = rig.make (pid::Chorus);
    const auto a = test::paintIcon (*mono, 200, 100), b = test::paintIcon (*wide, 200, 100);
    int extra = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            extra += a.getPixelAt (x, y).getAlpha() == 0 && b.getPixelAt (x, y).getAlpha() > 64;
    // A pixel counts only where the mono picture is fully transparent and the wide one clearly
    // lit, so edges that merely change in strength do not pass for a second wave.
    EXPECT_GT (extra, 100);
}

TEST (EnsembleIcon, AMovingShimmerAloneStopsRepaintingOnceTheMainPhaseStands)
{
    EngineIconRig rig { pid::Ensemble };
    auto icon = rig.make (pid::Ensemble);
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    auto& feed = rig.engine->readouts (0);
    feed.set (0, 1.0f);
    EXPECT_TRUE (icon->advance (frame));
    // Readout 0, the main phase, stays at 1 while readout 1 takes a new value on each of the 40
    // frames. Only the first 15 may repaint; after that the shimmer no longer keeps the icon
    // awake.
    int repaints = 0;
    for (int i = 1; i <= 40; ++i)
    {
        feed.set (1, 0.1f * (float) i);
        repaints += icon->advance (frame) ? 1 : 0;
    }
    EXPECT_EQ (repaints, 15);

    // Slot 9 reads no phases: only knobs repaint it.
    EngineIconRig far { pid::Ensemble };
    auto nine = far.make (pid::Ensemble, 9);
    ASSERT_GE (EngineIconRig::settle (*nine), 0);
    // The neighbouring slot's phase moves here, which an icon falling back on another slot's
    // readouts would show.
    far.engine->readouts (8).set (0, 2.0f);
    EXPECT_FALSE (nine->advance (frame));
}

TEST (FMIcon, TheWaveRunsWhileBlocksArriveAndFifteenFramesAfter)
{
    EngineIconRig rig { pid::FM };
    const auto prefix = pid::effectPrefix (0, pid::FM);
    auto icon = rig.make (pid::FM);
    auto& fm = rig.as<FMIcon> (icon);
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    EXPECT_EQ (fm.animationPhase(), 0.0f) << "it starts still";

    auto& counter = rig.engine->readouts (0);
    // A rising count in readout 0 tells the icon that audio blocks are being processed. One count
    // is enough to start the wave.
    counter.count (0, 4096.0f);
    EXPECT_TRUE (icon->advance (frame));
    int moving = 0;
    float last = fm.animationPhase();
    // No further count arrives. Forty frames leave ample room after the expected fifteen, so a
    // wave that never stopped would be counted as 40.
    for (int i = 0; i < 40; ++i)
    {
        icon->advance (frame);
        moving += fm.animationPhase() != last ? 1 : 0;
        last = fm.animationPhase();
    }
    EXPECT_EQ (moving, 15);

    // Without depth the wave stands although blocks keep coming.
    rig.set (prefix + "depth", 0.0f);
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    last = fm.animationPhase();
    for (int i = 0; i < 5; ++i)
    {
        // Counting before each frame keeps the effect running, so only the missing depth can be
        // what holds the wave still.
        counter.count (0, 4096.0f);
        EXPECT_FALSE (icon->advance (frame));
    }
    EXPECT_EQ (fm.animationPhase(), last);

    EngineIconRig far { pid::FM };
    auto nine = far.make (pid::FM, 9);
    for (int i = 0; i < 30; ++i)
        nine->advance (frame);
    EXPECT_EQ (far.as<FMIcon> (nine).animationPhase(), 0.0f);
}

TEST (FlangerIcon, NotchesAndPeaksSitAtTheCombFrequenciesOfTheLiveDelay)
{
    // Depth 1 and the phase a quarter turn in give the shortest delay, 1 ms: the first notch lies
    // at 500 Hz and the first peak at 1 kHz.
    EngineIconRig rig { pid::Flanger };
    const auto prefix = pid::effectPrefix (0, pid::Flanger);
    rig.set (prefix + "depth", 1.0f);
    rig.set (prefix + "feedback", 0.0f);
    rig.set (prefix + "stereo", 0.0f);
    rig.engine->readouts (0).set (0, juce::MathConstants<float>::halfPi);
    auto icon = rig.make (pid::Flanger);
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    const auto image = test::paintIcon (*icon, 400, 200);
    // The axis spreads three decades from 20 Hz over 0.05..0.95 of the width. For 1 kHz, log10
    // (50) / 3 is 0.566, which gives 0.56 of the width, or column 224 of 400; 500 Hz falls in
    // column 188.
    const auto columnOf = [] (float hz) { return juce::roundToInt (400.0f * (0.05f + 0.9f * std::log10 (hz / 20.0f) / 3.0f)); };
    // Feedback 0: the peak line at 0.3 of the height, the notches down at the 0.95 limit.
    EXPECT_NEAR (test::firstRowLit (image, columnOf (1000.0f)), 60, 3);
    // Rows run downwards and the last match wins, so this ends as the lowest clearly lit row, or
    // -1 for an empty column. The 0.95 limit is row 190 of 200, and the check allows three rows
    // less.
    int notchBottom = -1;
    for (int y = 0; y < 200; ++y)
        if (image.getPixelAt (columnOf (500.0f), y).getAlpha() >= 128)
            notchBottom = y;
    EXPECT_GE (notchBottom, 187);
    // At 100 Hz a delay of 1 ms is only a tenth of a cycle, so the comb has hardly dropped from
    // its peak; the bound is looser to allow for that.
    EXPECT_NEAR (test::firstRowLit (image, columnOf (100.0f)), 60, 6);

    EXPECT_FLOAT_EQ (FlangerIcon::bandVisibility (20.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ (FlangerIcon::bandVisibility (20000.0f, 3.0f), 1.0f);
    EXPECT_GT (FlangerIcon::bandVisibility (3000.0f, 3.0f), FlangerIcon::bandVisibility (1500.0f, 3.0f));
}
} // namespace
} // namespace tolvar::ui
