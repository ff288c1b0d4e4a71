/*
 * Tests the icons that draw a waveform through a shaper, and the one driven by the live input
 * level. A wave holds 257 points, the last repeating the first to close the cycle. Most checks
 * compare what an icon shows with a reference from its own static computeWave, so they test which
 * parameters reach the curve and how changes fade; separate tests compare that function with
 * formulas written out here. The Pummel tests feed peaks frame by frame and follow the driving
 * level from rest to live and back.
 */
#include "icons/IconPictures.h"
#include "support/IconRig.h"
#include "ui/icons/PummelIcon.h"
#include "ui/icons/SatIcon.h"
#include "ui/icons/WavefolderIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::IconRig;
using test::largestGap;

// Gives the reference picture for a setting. Icons at rest are compared with it for a gap of
// exactly 0, so both must go through the same function with the same values.
shaper::Wave satWave (int curve, float driveDb, float cutoffHz)
{
    shaper::Wave w {};
    SatIcon::computeWave (w, curve, driveDb, cutoffHz);
    return w;
}

TEST (SatIcon, BandLimitedWaveKeepsTheShapeAtAHighCornerAndClampsTheDrive)
{
    // With the corner far above the harmonics the synthesis gives back the shaped sine, scaled to peak 1.
    for (int curve : { 0, 1, 2 })
    {
        const auto wave = satWave (curve, 6.0f, 1.0e7f);
        const float gain = std::pow (10.0f, 6.0f / 20.0f);
        float peak = 0.0f;
        std::array<float, 256> shaped {};
        for (size_t n = 0; n < 256; ++n)
        {
            // 6 dB is a gain of about 2, so the sine is driven well past 1. Curve 0 is tanh, curve
            // 1 an arctangent scaled by 2 / pi to approach 1, and curve 2 a hard clip.
            const float x = gain * std::sin (juce::MathConstants<float>::twoPi * (float) n / 256.0f);
            shaped[n] = curve == 2 ? std::clamp (x, -1.0f, 1.0f) : curve == 1 ? std::atan (x) * 0.63661975f : std::tanh (x);
            peak = std::max (peak, std::abs (shaped[n]));
        }
        // The hard clip's corners need more than 50 odd harmonics: a looser bound there.
        const float tolerance = curve == 2 ? 0.05f : 0.005f;
        for (size_t n = 0; n < 256; n += 8)
            EXPECT_NEAR (wave[n], shaped[n] / peak, tolerance) << curve << " " << n;
        EXPECT_EQ (wave[256], wave[0]);
    }

    // Drive is held to -12..24 dB: settings beyond either end must give exactly the same wave as
    // the end itself.
    EXPECT_EQ (largestGap (satWave (0, -30.0f, 4000.0f), satWave (0, -12.0f, 4000.0f)), 0.0f);
    EXPECT_EQ (largestGap (satWave (1, 40.0f, 4000.0f), satWave (1, 24.0f, 4000.0f)), 0.0f);

    // A low corner rounds the wave but leaves the fundamental where it was: it still crosses zero rising at 0.
    const auto dull = satWave (2, 24.0f, 1000.0f);
    EXPECT_NEAR (dull[0], 0.0f, 0.02f);
    // Points 8 and 136 lie half a cycle (128 points) apart, just after the rising and the falling
    // zero crossing, so their signs show that the phase has not shifted.
    EXPECT_GT (dull[8], 0.0f);
    EXPECT_LT (dull[136], 0.0f);
    EXPECT_GT (largestGap (dull, satWave (2, 24.0f, 18000.0f)), 0.1f);

    // Each whole step of tone multiplies the corner by about 4.24: 1000, 4241 and 17989 Hz for -1,
    // 0 and 1. Values outside that range are clamped to its ends.
    EXPECT_FLOAT_EQ (SatIcon::cutoffOf (-1.0f), 1000.0f);
    EXPECT_NEAR (SatIcon::cutoffOf (0.0f), 4241.0f, 1.0f);
    EXPECT_NEAR (SatIcon::cutoffOf (1.0f), 17989.0f, 2.0f);
    EXPECT_FLOAT_EQ (SatIcon::cutoffOf (-3.0f), 1000.0f);
    EXPECT_FLOAT_EQ (SatIcon::cutoffOf (5.0f), SatIcon::cutoffOf (1.0f));
}

TEST (SatIcon, StartsOnTheCurrentSettingAndFallsBackWithoutParameters)
{
    IconRig rig (pid::Sat);
    rig.set ("drive", 12.0f);
    rig.set ("tone", 0.5f);
    rig.set ("type", 1.0f);
    rig.modulate ("drive", 18.0f);
    auto icon = rig.make();
    auto& sat = dynamic_cast<SatIcon&> (*icon);
    // The modulated drive of 18 dB is what has to be drawn, not the knob's 12.
    EXPECT_EQ (largestGap (sat.shown(), satWave (1, 18.0f, SatIcon::cutoffOf (rig.value ("tone")))), 0.0f);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));

    struct Case
    {
        float type;
        int curve;
    };
    for (auto c : { Case { 2.6f, 2 }, Case { -0.4f, 0 }, Case { 1.4f, 1 } })
    {
        rig.set ("type", c.type);
        rig.set ("drive", 0.0f);
        // A new icon for each type starts directly on its curve; advancing the earlier one would
        // show a cross-fade instead.
        auto again = rig.make();
        EXPECT_EQ (largestGap (dynamic_cast<SatIcon&> (*again).shown(), satWave (c.curve, rig.value ("drive"), SatIcon::cutoffOf (rig.value ("tone")))), 0.0f) << c.type;
    }

    // Without parameters the icon falls back to curve 0 at 0 dB with the tone in the middle, and
    // has nothing to animate.
    auto bare = rig.makeFor (9);
    EXPECT_EQ (largestGap (dynamic_cast<SatIcon&> (*bare).shown(), satWave (0, 0.0f, SatIcon::cutoffOf (0.0f))), 0.0f);
    EXPECT_FALSE (bare->advance (1.0f / 60.0f));
}

TEST (SatIcon, ACurveChangeCrossFadesFromThePictureOnScreen)
{
    IconRig rig (pid::Sat);
    rig.set ("drive", 12.0f);
    auto icon = rig.make();
    auto& sat = dynamic_cast<SatIcon&> (*icon);
    // A copy, as the wave on show changes with the next advance and the fade is measured from this
    // one.
    const auto tube = sat.shown();

    rig.set ("type", 2.0f);
    ASSERT_TRUE (icon->advance (0.04f));   // a quarter of the 160 ms fade
    const auto clip = satWave (2, 12.0f, SatIcon::cutoffOf (0.0f));
    // The fade is eased by a raised cosine: a quarter of the time covers 0.5 - 0.5 * cos (pi / 4),
    // about 0.146 of the way.
    const float e = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * 0.25f);
    for (size_t n = 0; n < 257; n += 16)
        EXPECT_NEAR (sat.shown()[n], tube[n] + (clip[n] - tube[n]) * e, 1e-5f) << n;

    // A second change mid-fade starts again from what is on screen.
    const auto midway = sat.shown();
    rig.set ("type", 1.0f);
    // 80 of 160 ms is half the time, where the easing stands at exactly 0.5. Had the first fade's
    // clock run on, 120 ms would have passed and the mix would differ.
    ASSERT_TRUE (icon->advance (0.08f));
    const auto tape = satWave (1, 12.0f, SatIcon::cutoffOf (0.0f));
    for (size_t n = 0; n < 257; n += 16)
        EXPECT_NEAR (sat.shown()[n], midway[n] + (tape[n] - midway[n]) * 0.5f, 1e-5f) << n;

    // The step that completes the fade still asks for a repaint, as it draws the final wave; only
    // the one after it is idle.
    EXPECT_TRUE (icon->advance (0.08f));
    EXPECT_EQ (largestGap (sat.shown(), tape), 0.0f);
    EXPECT_FALSE (icon->advance (0.08f));
}

TEST (SatIcon, DriveSnapsWithinAFiftiethOfADecibelAndToneWithinAThousandth)
{
    struct Case
    {
        const char* name;
        float modulated;
        bool snaps;
    };
    for (auto c : { Case { "drive", 0.015f, true }, Case { "drive", 0.03f, false }, Case { "tone", 0.0009f, true },
                    Case { "tone", 0.0015f, false } })
    {
        IconRig rig (pid::Sat);
        auto icon = rig.make();
        rig.modulate (c.name, c.modulated);
        int frames = 0;
        // A value within the snapping distance reaches its target on the first call and rests on
        // the second, giving 1. One further away can never arrive without time passing, so it
        // keeps asking until the limit of 10.
        while (icon->advance (0.0f) && frames < 10)
            ++frames;
        // A frame of dt 0 moves nothing but the snap.
        EXPECT_EQ (frames, c.snaps ? 1 : 10) << c.name << " " << c.modulated;
    }
}

TEST (WavefolderIcon, FoldsCentresAndScalesTheWave)
{
    EXPECT_FLOAT_EQ (WavefolderIcon::folderGain (1.0f), 7.0f);
    EXPECT_FLOAT_EQ (WavefolderIcon::folderGain (0.3f), 4.3f);
    EXPECT_FLOAT_EQ (WavefolderIcon::folderGain (-0.5f), 1.0f);
    EXPECT_FLOAT_EQ (WavefolderIcon::folderGain (3.0f), 7.0f);

    shaper::Wave triangle {}, sine {};
    WavefolderIcon::computeWave (triangle, false, 0.0f, 0.0f);
    WavefolderIcon::computeWave (sine, true, 0.0f, 0.0f);
    // At fold 0 the triangle folder passes the sine through unchanged, while the sine folder
    // yields sin (s). As s peaks at 1, that wave peaks at sin (1) and is divided by it to reach 1.
    const float peak = std::sin (1.0f);
    for (size_t n = 0; n < 256; n += 8)
    {
        const float s = std::sin (juce::MathConstants<float>::twoPi * (float) n / 256.0f);
        EXPECT_NEAR (triangle[n], s, 1e-5f) << n;
        EXPECT_NEAR (sine[n], std::sin (s) / peak, 1e-5f) << n;
    }

    // Full bias still leaves a centred wave that reaches exactly 1.
    for (bool s : { false, true })
    {
        shaper::Wave biased {};
        WavefolderIcon::computeWave (biased, s, 0.6f, 1.0f);
        float mean = 0.0f, largest = 0.0f;
        // Point 256 is left out, since it repeats point 0 and would count twice in the mean.
        for (size_t n = 0; n < 256; ++n)
        {
            mean += biased[n] / 256.0f;
            largest = std::max (largest, std::abs (biased[n]));
        }
        EXPECT_NEAR (mean, 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ (largest, 1.0f);
        EXPECT_EQ (biased[256], biased[0]);
    }
}

TEST (WavefolderIcon, FallsBackToTheSineFolderAndCrossFadesOnAShapeChange)
{
    IconRig rig (pid::Wavefolder);
    auto bare = rig.makeFor (9);
    shaper::Wave expected {};
    // The fallback without parameters is the sine shape at fold 0.3 with no bias.
    WavefolderIcon::computeWave (expected, true, 0.3f, 0.0f);
    EXPECT_EQ (largestGap (dynamic_cast<WavefolderIcon&> (*bare).shown(), expected), 0.0f);

    rig.set ("shape", 1.0f);
    rig.set ("fold", 0.5f);
    auto icon = rig.make();
    const auto before = dynamic_cast<WavefolderIcon&> (*icon).shown();
    rig.set ("shape", 0.0f);
    ASSERT_TRUE (icon->advance (0.08f));
    shaper::Wave folded {};
    WavefolderIcon::computeWave (folded, false, 0.5f, 0.0f);
    const auto& shown = dynamic_cast<WavefolderIcon&> (*icon).shown();
    // Halfway through the fade the easing is 0.5, so the picture is the plain average of the old
    // and the new wave.
    for (size_t n = 0; n < 257; n += 16)
        EXPECT_NEAR (shown[n], 0.5f * (before[n] + folded[n]), 1e-5f);
}

TEST (PummelIcon, TheLiveInputDrivesThePictureUntilItStops)
{
    IconRig rig (pid::Pummel);
    auto icon = rig.make();
    auto& pummel = dynamic_cast<PummelIcon&> (*icon);
    EXPECT_FLOAT_EQ (pummel.drivingLevelDb(), -12.0f);

    // A playing slot: levels that keep changing a little.
    for (int frame = 0; frame < 30; ++frame)
    {
        // The change of 0.01 dB is far too small to see, but it tells a playing slot from one
        // whose peaks have stopped updating.
        rig.setPeaks (-6.0f + (frame % 2) * 0.01f, -8.0f);
        icon->advance (1.0f / 60.0f);
    }
    // The driving level settles 3 dB above the louder peak: -6 gives about -3 here, and 0 gives
    // about 3 further down.
    EXPECT_NEAR (pummel.drivingLevelDb(), -3.0f, 0.1f);

    // A louder input shows in the very frame it arrives (once the level has caught up a little).
    rig.setPeaks (0.0f, -2.0f);
    icon->advance (1.0f / 60.0f);
    const float jumped = pummel.drivingLevelDb();
    EXPECT_GT (jumped, -3.0f + 1.0f);

    // Frozen peaks: after 15 frames the live part fades out and the level eases back to -12 dB.
    std::vector<float> levels;
    for (int frame = 0; frame < 120; ++frame)
    {
        icon->advance (1.0f / 60.0f);
        levels.push_back (pummel.drivingLevelDb());
    }
    EXPECT_NEAR (levels[12], 3.0f, 0.1f);   // still live
    // From here on the level may only fall, with a small allowance for rounding. By index 24 it is
    // still above -6 dB, so it is gliding, and at the end it rests so close to -12 dB that no more
    // repaints are asked for.
    for (size_t f = 16; f < levels.size(); ++f)
        EXPECT_LE (levels[f], levels[f - 1] + 1e-4f) << f;
    EXPECT_GT (levels[24], -6.0f);   // eased, not dropped
    EXPECT_NEAR (levels.back(), -12.0f, 0.06f);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
}

TEST (PummelIcon, WithoutASlotTheLevelStaysAtTheRestingDrive)
{
    IconRig rig (pid::Pummel);
    auto icon = rig.makeFor (9);
    for (int frame = 0; frame < 20; ++frame)
    {
        // These peaks move by half a decibel per frame, much more than the playing slot above
        // needs to count as live, and still must have no effect.
        rig.setPeaks (-3.0f + (frame % 2) * 0.5f, -3.0f);
        icon->advance (1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ (dynamic_cast<PummelIcon&> (*icon).drivingLevelDb(), -12.0f);
}

TEST (PummelIcon, CurvesOfTheCompressorClipperAndDarkness)
{
    // Below the knee the compressor passes the level; far above it the ratio is 13.
    const auto quiet = PummelIcon::curves (-60.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR (quiet.gain, std::pow (10.0f, (5.48f - 60.0f) / 20.0f), 1e-7f);
    const auto loud = PummelIcon::curves (40.0f, 0.0f, 0.0f, 0.0f);
    // The input is lifted by 5.48 dB, so 40 dB becomes 45.48, which is 65.28 above the threshold
    // of -19.8. Divided by 13 that leaves 5.02 dB above it, or about -14.78 dB.
    EXPECT_NEAR (20.0f * std::log10 (loud.gain), (45.48f + 19.8f) / 13.0f - 19.8f, 1e-3f);
    // Crunch adds up to 31 dB after the compressor; darkness 1 draws a pure sine of the clipped peak.
    const auto crunched = PummelIcon::curves (-60.0f, 0.0f, 1.0f, 0.0f);
    // Dividing by the quiet case cancels the lift common to both, leaving only what crunch adds.
    EXPECT_NEAR (20.0f * std::log10 (crunched.gain / quiet.gain), 31.0f, 1e-3f);
    const auto dark = PummelIcon::curves (0.0f, 0.5f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ (dark.darkness, 1.0f);
    EXPECT_FLOAT_EQ (dark.darkPeak, PummelIcon::clip (dark.gain));
    EXPECT_EQ (PummelIcon::curves (0.0f, 0.0f, 0.0f, -1.0f).darkness, 0.0f);
    // The clipper stays under its ceiling and is odd.
    EXPECT_LT (PummelIcon::clip (100.0f), 0.3401f);
    EXPECT_FLOAT_EQ (PummelIcon::clip (-2.0f), -PummelIcon::clip (2.0f));
    // Small inputs pass almost unchanged; the clipper only bends the wave as it nears the ceiling
    // of about 0.34.
    EXPECT_NEAR (PummelIcon::clip (0.01f), 0.01f, 1e-6f);
}
} // namespace
} // namespace tolvar::ui
