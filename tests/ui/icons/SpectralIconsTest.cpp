/*
 * Checks the animated pictures of the spectral effects through the numbers the icons expose,
 * without drawing them. Curves, levels and lengths come from static functions called with bare
 * arguments. Where state matters, an IconTypeRig holds the parameters, make builds an icon from
 * them, and advance moves that icon by a time step and returns false once it is at rest. Order
 * counts there: a knob set before make is the icon's starting value, while one set afterwards is
 * reached only by advancing.
 */
#include "ui/icons/MirrorIcon.h"
#include "ui/icons/RotateIcon.h"
#include "ui/icons/ScatterIcon.h"
#include "ui/icons/SmearIcon.h"
#include "ui/icons/SpecCompressIcon.h"
#include "ui/icons/SpecReverbIcon.h"
#include "ui/icons/SpecShiftIcon.h"
#include "ui/icons/SpreadIcon.h"
#include "ui/icons/StretchIcon.h"
#include "ui/icons/TwistIcon.h"

#include "icons/IconTypeRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr float frame = 1.0f / 60.0f;
// Marks a partial that has left the axis. NaN is unequal to everything, itself included, so an
// expected NaN needs isnan; EXPECT_NEAR would fail even with NaN on both sides.
const float hidden = std::numeric_limits<float>::quiet_NaN();

// Log axis, 0.05 at 20 Hz to 0.95 at 20 kHz: 1000 Hz gives 0.05 + 0.9 * ln (50) / ln (1000) =
// 0.5597. Expectations built with this helper use the icons' own axis function, so they check the
// frequency maps and not the axis; the literal positions in the tests pin the axis.
float logX (float hz) { return specicon::axisPosition (hz, true); }
// Linear axis, 0.05 at 0 Hz to 0.95 at 24 kHz: 4000 Hz gives 0.05 + 0.9 / 6 = 0.2, the second
// partial of "rotate 0 stays".
float linX (float hz) { return specicon::axisPosition (hz, false); }

// The log-axis icons start from partials at 125, 500, 2000 and 8000 Hz, the rotate icon from 1500,
// 4000, 8000 and 13000 Hz. Mirror maps f to pivot² / f, so 125 Hz around 1 kHz becomes 8000 Hz.
// Twist scales the distance from the centre in octaves: at amount 1, 500 Hz goes from one octave
// below 1 kHz to two, 250 Hz.
TEST (SpectralMotionIcons, PartialsMoveWhereTheEffectsMapsPutThem)
{
    test::IconTypeRig rig ({ pid::Mirror, pid::Rotate, pid::Twist, pid::SpShift });
    struct Case
    {
        const char* name;
        pid::EffectType type;
        std::vector<std::pair<const char*, float>> settings;
        // One position per partial, in the order of the unmoved partials and not sorted by place,
        // so a mirrored set runs from right to left.
        specicon::Positions expected;
    };
    // Rotation wraps over 24 kHz: 1500 - 10000 = -8500 Hz comes back at 15500 Hz, while 13000 Hz
    // just moves down to 3000 Hz. Shifting does not wrap, so a partial pushed below the axis is
    // hidden.
    const Case cases[] = {
        { "mirror at 1 kHz reverses", pid::Mirror, { { "pivot", 1000.0f } },
          { logX (8000.0f), logX (2000.0f), logX (500.0f), logX (125.0f) } },
        { "mirror at 20 Hz: all below the axis", pid::Mirror, { { "pivot", 20.0f } }, { hidden, hidden, hidden, hidden } },
        { "mirror at 20 kHz: all above", pid::Mirror, { { "pivot", 20000.0f } }, { hidden, hidden, hidden, hidden } },
        { "rotate 0 stays", pid::Rotate, { { "rotate", 0.0f } }, { 0.10625f, 0.2f, 0.35f, 0.5375f } },
        { "rotate -1500: the first lands on 0 Hz", pid::Rotate, { { "rotate", -1500.0f } }, { hidden, 0.14375f, 0.29375f, 0.48125f } },
        { "rotate -10000 wraps", pid::Rotate, { { "rotate", -10000.0f } },
          { linX (15500.0f), linX (18000.0f), linX (22000.0f), linX (3000.0f) } },
        { "twist 0 stays", pid::Twist, { { "center", 1000.0f }, { "amount", 0.0f } },
          { logX (125.0f), logX (500.0f), logX (2000.0f), logX (8000.0f) } },
        { "twist 1 doubles the distance", pid::Twist, { { "center", 1000.0f }, { "amount", 1.0f } },
          { hidden, logX (250.0f), logX (4000.0f), hidden } },
        { "twist -1 halves it", pid::Twist, { { "center", 1000.0f }, { "amount", -1.0f } },
          { logX (353.553f), logX (707.107f), logX (1414.21f), logX (2828.43f) } },
        { "shift scale 4", pid::SpShift, { { "scale", 4.0f }, { "translate", 0.0f } },
          { logX (500.0f), logX (2000.0f), logX (8000.0f), hidden } },
        { "shift -5000 Hz", pid::SpShift, { { "scale", 1.0f }, { "translate", -5000.0f } }, { hidden, hidden, hidden, logX (3000.0f) } },
    };
    for (const auto& c : cases)
    {
        // One rig serves all the cases and keeps earlier values, so a case has to set every knob
        // its result depends on. Setting them before make lets moved() be read at once, without a
        // glide.
        for (const auto& [name, value] : c.settings)
            rig.set (c.type, name, value);
        auto icon = rig.make (c.type);
        // Only the cast that fits the case's type succeeds. If none did, the zeros would stay and
        // fail every expectation, since the axis starts at 0.05 and a hidden partial must be NaN.
        specicon::Positions moved {};
        if (auto* m = dynamic_cast<MirrorIcon*> (icon.get())) moved = m->moved();
        if (auto* r = dynamic_cast<RotateIcon*> (icon.get())) moved = r->moved();
        if (auto* t = dynamic_cast<TwistIcon*> (icon.get())) moved = t->moved();
        if (auto* s = dynamic_cast<SpecShiftIcon*> (icon.get())) moved = s->moved();
        for (size_t i = 0; i < 4; ++i)
        {
            if (std::isnan (c.expected[i]))
                EXPECT_TRUE (std::isnan (moved[i])) << c.name << " partial " << i << " at " << moved[i];
            else
                EXPECT_NEAR (moved[i], c.expected[i], 2e-4f) << c.name << " partial " << i;
        }
    }
    EXPECT_NEAR (logX (1000.0f), 0.559691f, 1e-5f);   // the mirror's marker at its fallback
    EXPECT_EQ (logX (20.0f), 0.05f);                  // a pivot of 20 Hz hides the marker (bounds excluded)
}

TEST (SpectralMotionIcons, AKnobGlidesThenRests)
{
    test::IconTypeRig rig ({ pid::Mirror });
    auto icon = rig.make (pid::Mirror);
    // Nothing has changed since make, so the first frame must already report rest.
    EXPECT_FALSE (icon->advance (frame));
    rig.set (pid::Mirror, "pivot", 4000.0f);
    EXPECT_GT (test::settle (*icon), 5);
    EXPECT_NEAR (dynamic_cast<MirrorIcon&> (*icon).pivot(), 4000.0f, 1.0f);
}

TEST (ScatterIcon, DotsHangByTheirSharesAndEchoRowsFollowTheFeedback)
{
    // The chance is far from proportional to the speed: a fifth of the speed gives about a 23rd of
    // the chance per frame.
    EXPECT_NEAR (ScatterIcon::redrawChance (1.0f, frame), 0.362f, 1e-3f);
    EXPECT_NEAR (ScatterIcon::redrawChance (0.2f, frame), 0.0156f, 2e-4f);
    EXPECT_EQ (ScatterIcon::redrawChance (0.0f, frame), 0.0f);

    struct Case
    {
        float share, time;
        int echo;
        float depth;
    };
    // Depth is 0.1 + 0.8 * share * time * echo: 0.1 + 0.8 * 0.3 * 2 = 0.58 for the second row. The
    // case with share 0.5125 reaches 0.92, so a depth is not held at the 0.9 that a full first
    // echo reaches.
    for (auto c : { Case { 1.0f, 0.3f, 1, 0.34f }, Case { 1.0f, 0.3f, 2, 0.58f }, Case { 1.0f, 0.3f, 3, 0.82f },
                    Case { 1.0f, 1.0f, 1, 0.9f }, Case { 0.5125f, 1.0f, 2, 0.92f }, Case { 0.0f, 1.0f, 3, 0.1f } })
        EXPECT_NEAR (ScatterIcon::depth (c.share, c.time, c.echo), c.depth, 1e-5f);

    // The factory's shares are the first 16 draws of the fixed seed.
    test::IconTypeRig rig ({ pid::Scatter });
    auto icon = rig.make (pid::Scatter);
    // Casting to a reference throws std::bad_cast if the factory built another icon type, so the
    // test fails here and does not go on with a null pointer.
    auto& scatter = dynamic_cast<ScatterIcon&> (*icon);
    // A second generator replays the draws. Every next() moves the state on, so the shares must
    // match in order, and exactly.
    specicon::Random seed;
    seed.state = 0x9E3779B9u;
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ (scatter.shownShares[i], seed.next()) << i;
}

TEST (ScatterIcon, RedrawsWhileTheFrameCounterRunsAndFifteenFramesMore)
{
    test::IconTypeRig rig ({ pid::Scatter });
    rig.set (pid::Scatter, "speed", 1.0f);
    auto icon = rig.make (pid::Scatter);
    auto& scatter = dynamic_cast<ScatterIcon&> (*icon);
    EXPECT_FALSE (scatter.advance (frame));   // stale from the start: still dots

    const auto before = scatter.targetShares;
    for (int block = 1; block <= 20; ++block)
    {
        // The counter has to differ from the previous frame's value to count as running; its size
        // does not matter.
        rig.readouts().set (0, (float) block);
        scatter.advance (frame);
    }
    EXPECT_NE (scatter.targetShares, before);

    for (int after = 0; after < 15; ++after)
        scatter.advance (frame);
    // Taken only after the 15 frames of grace, because draws are still allowed during them.
    const auto last = scatter.targetShares;
    // The generator's state is compared as well as the targets: a draw that happened to leave the
    // targets alone would still move it.
    const auto state = scatter.rng.state;
    test::settle (scatter);
    EXPECT_EQ (scatter.targetShares, last);   // no draws once the counter has stood for 15 frames
    EXPECT_EQ (scatter.rng.state, state);
    EXPECT_EQ (scatter.shownShares, scatter.targetShares);
    EXPECT_FALSE (scatter.advance (frame));

    // Speed 0: nothing is redrawn even while the effect runs.
    rig.set (pid::Scatter, "speed", 0.0f);
    // A new icon starts at speed 0, whereas the earlier one would first have to follow the knob
    // down from 1. The counter goes on from 30, so it still changes on every frame.
    auto slow = rig.make (pid::Scatter);
    auto& still = dynamic_cast<ScatterIcon&> (*slow);
    const auto initial = still.targetShares;
    for (int block = 30; block < 60; ++block)
    {
        rig.readouts().set (0, (float) block);
        still.advance (frame);
    }
    EXPECT_EQ (still.targetShares, initial);
}

TEST (SmearSpreadStretchIcons, CurvesFollowTheirOneKnob)
{
    // The same pulses get lower as they are smeared for longer: the highest value is 0.148 at 0.5
    // s and under 0.03 at 8 s.
    const auto peak = [] (const SmearIcon::Train& t) { return *std::max_element (t.begin(), t.end()); };
    EXPECT_NEAR (peak (SmearIcon::smearedTrain (0.5f)), 0.148f, 2e-3f);
    EXPECT_LT (peak (SmearIcon::smearedTrain (8.0f)), 0.03f);
    EXPECT_EQ (SmearIcon::smearedTrain (8.0f), SmearIcon::smearedTrain (30.0f));   // clamped at 8 s
    EXPECT_EQ (SmearIcon::smearedTrain (0.001f)[12], 0.8111244f);   // the first pulse at 0.2 s, below 10 ms
    EXPECT_EQ (SmearIcon::smearedTrain (0.5f)[0], 0.0f);

    struct Spread
    {
        float amount, sigma, tops[3];
    };
    // The amount is clamped to 0..1, so 3 repeats the row of 1 and -1 the row of 0. The tops are y
    // positions, where smaller is higher: level 1 is at 0.9 - 0.72 = 0.18 and level 0.85 at 0.288.
    for (auto c : { Spread { 0.0f, 0.012f, { 0.18f, 0.288f, 0.396f } }, Spread { 0.5f, 0.048419f, { 0.542f, 0.595f, 0.649f } },
                    Spread { 1.0f, 0.080366f, { 0.622f, 0.664f, 0.705f } }, Spread { 3.0f, 0.080366f, { 0.622f, 0.664f, 0.705f } },
                    Spread { -1.0f, 0.012f, { 0.18f, 0.288f, 0.396f } } })
    {
        EXPECT_NEAR (SpreadIcon::peakWidth (c.amount), c.sigma, 1e-5f) << c.amount;
        // The log-axis positions of 250, 1000 and 4000 Hz.
        const float centres[] = { 0.379073f, 0.55969095f, 0.740309f };
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR (0.9f - 0.72f * SpreadIcon::level (centres[k], c.amount), c.tops[k], 1e-3f) << c.amount << " peak " << k;
    }

    // Stretch 1 without ripple lies on the dry curve; the peak (30 ms) moves right with the factor.
    for (int i = 0; i <= 120; ++i)
    {
        const float u = 0.05f + 0.9f * (float) i / 120.0f;
        EXPECT_NEAR (StretchIcon::stretched (u, 1.0f, 0.0f), StretchIcon::dry (u), 1e-6f);
    }
    // Finds the peak by scanning in steps of 0.0001, half the tolerance used below. A coarser scan
    // could miss by more than the expectations allow.
    const auto peakAt = [] (float factor) {
        float best = 0.0f, where = 0.0f;
        for (int i = 0; i <= 9000; ++i)
        {
            const float u = 0.05f + 0.9f * (float) i / 9000.0f;
            if (StretchIcon::stretched (u, factor, 0.0f) > best)
                best = StretchIcon::stretched (u, factor, 0.0f), where = u;
        }
        return where;
    };
    // Time is on a log axis, so every doubling of the factor moves the peak by about 0.0752: two
    // doublings give 0.1692 + 0.1504 = 0.3196, and five give 0.545.
    EXPECT_NEAR (peakAt (1.0f), 0.1692f, 2e-4f);
    EXPECT_NEAR (peakAt (4.0f), 0.3196f, 2e-4f);
    EXPECT_NEAR (peakAt (32.0f), 0.5453f, 2e-4f);
    for (int i = 0; i <= 120; ++i)   // a ripple stays within full scale and the baseline
    {
        const float v = StretchIcon::stretched (0.05f + 0.9f * (float) i / 120.0f, 1.0f, 0.3f);
        EXPECT_GE (v, 0.0f);
        EXPECT_LE (v, 1.0f);
    }
}

TEST (SpecCompressIcon, LevelsAboveTheThresholdComeDownByTheRatio)
{
    // Heights are y positions, so louder is smaller; levels off the scale stop at 0.05 and 0.95.
    EXPECT_FLOAT_EQ (SpecCompressIcon::heightOf (-30.0f), 0.4f);
    EXPECT_EQ (SpecCompressIcon::heightOf (10.0f), 0.05f);
    EXPECT_EQ (SpecCompressIcon::heightOf (-90.0f), 0.95f);
    float highest = -100.0f, lowest = 100.0f;
    for (int i = 0; i <= 160; ++i)
    {
        const float u = 0.05f + 0.9f * (float) i / 160.0f, in = SpecCompressIcon::inputDb (u);
        highest = std::max (highest, in);
        lowest = std::min (lowest, in);
        // An input of -10 dB is 20 dB over the threshold and comes out 20 / 4 = 5 dB over it, at
        // -25 dB.
        const float expected = in > -30.0f ? -30.0f + (in + 30.0f) / 4.0f : in;   // the fallbacks: -30 dB, 4:1
        EXPECT_NEAR (SpecCompressIcon::outputDb (u, -30.0f, 4.0f, 0.0f), expected, 1e-4f);
        EXPECT_NEAR (SpecCompressIcon::outputDb (u, -30.0f, 0.5f, 6.0f), in + 6.0f, 1e-4f);   // ratio below 1: none
        EXPECT_NEAR (SpecCompressIcon::outputDb (u, -5.0f, 8.0f, 2.0f), in + 2.0f, 1e-4f);    // threshold above all
    }
    // This also backs the -5 dB threshold case above: with the loudest input near -6.1 dB, nothing
    // reaches that threshold.
    EXPECT_NEAR (highest, -6.1f, 0.2f);
    EXPECT_NEAR (lowest, -44.0f, 1.5f);
}

TEST (SpecReverbIcon, EnvelopesFallOverTheirDecayAndFreezeHoldsThem)
{
    EXPECT_NEAR (SpecReverbIcon::heightAt (3.75f, 20.0f, 0.0f) - 0.15f, 0.140625f, 1e-5f);   // 3.75 / 20 of 0.75
    // Past its length an envelope rests on the floor, 0.15 + 0.75 = 0.9; full freeze keeps it at
    // the top, 0.15.
    EXPECT_EQ (SpecReverbIcon::heightAt (5.0f, 3.0f, 0.0f), 0.9f);
    EXPECT_EQ (SpecReverbIcon::heightAt (2.0f, 3.0f, 1.0f), 0.15f);
    const auto none = SpecReverbIcon::lengths (3.0f, 0.0f), full = SpecReverbIcon::lengths (3.0f, 1.0f);
    EXPECT_EQ (none.damped, none.full);
    // Full damping leaves a tenth of the decay, 3 * 0.1 = 0.3. The decay itself is held to at most
    // 20.
    EXPECT_NEAR (full.damped, 0.3f, 1e-6f);
    EXPECT_EQ (SpecReverbIcon::lengths (50.0f, 0.3f).full, 20.0f);
    EXPECT_EQ (SpecReverbIcon::lengths (0.0f, -1.0f).damped, 0.1f);

    test::IconTypeRig rig ({ pid::SpReverb });
    auto icon = rig.make (pid::SpReverb);
    auto& reverb = dynamic_cast<SpecReverbIcon&> (*icon);
    EXPECT_EQ (reverb.freezeLevel, 0.0f);
    rig.set (pid::SpReverb, "freeze", 1.0f);
    EXPECT_TRUE (reverb.advance (0.08f));
    EXPECT_NEAR (reverb.freezeLevel, 1.0f - std::exp (-1.0f), 1e-5f);   // 80 ms per time constant
    test::settle (reverb);
    // Exact on purpose: the glide has to end on its target, not merely near it.
    EXPECT_EQ (reverb.freezeLevel, 1.0f);
}
} // namespace
} // namespace tolvar::ui
