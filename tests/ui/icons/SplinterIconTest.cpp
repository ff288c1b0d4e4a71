/*
 * Checks how the splinter icon turns its knobs into times, the times into shards, and an onset in
 * the input level into shards that light in turn. The settings and lighting tests go through a rig
 * that owns the parameters, tempo and peak levels; the geometry test calls the static shards
 * function directly. advance returns true when the picture has to be repainted, and the first call
 * on a new icon does so even with nothing lit, so tests for stillness spend that call first.
 */
#include "ui/icons/SplinterIcon.h"

#include "support/IconRig.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
using Settings = SplinterIcon::Settings;

// Keeps the rig that the icons read from. Tests declare it before their icon, so the icon is
// destroyed first and does not outlive the parameters and levels it uses.
struct Splinter
{
    Splinter()
    {
        // The icon's resting case: both switches off (the effect itself starts with them on).
        rig.set ("reverse", 0.0f);
        rig.set ("sync", 0.0f);
    }
    std::unique_ptr<SplinterIcon> make() { return rig.makeAs<SplinterIcon>(); }
    test::IconRig rig { pid::Splinter };
};

TEST (SplinterIcon, SettingsFromTheKnobsInFreeAndSyncedTime)
{
    Splinter s;
    auto icon = s.make();
    ASSERT_NE (icon, nullptr);
    auto free = icon->settings();
    EXPECT_NEAR (free.cents, 0.0f, 1e-3f);
    EXPECT_NEAR (free.spliceMs, 44.62f, 0.01f);
    EXPECT_NEAR (free.delayMs, 106.81f, 0.02f);
    EXPECT_NEAR (free.recycle, 0.21f, 1e-4f);
    EXPECT_FALSE (free.reverse);

    s.rig.set ("sync", 1.0f);
    // A synced time is bar / 64 * 2^i. At 120 bpm a bar is 2000 ms, so i = 3 gives 2000 * 8 / 64 =
    // 250 ms. The delay has one more step, j = 0 for none, and uses 2^(j - 1); hence j = 4 matches
    // i = 3, while rounding 3.5 down to 3 would give 125 ms.
    const struct
    {
        float splice, delay, bpm, spliceMs, delayMs;
    } synced[] = {
        { 0.5f, 0.5f, 120.0f, 250.0f, 250.0f },           // i = 3; j = 3.5 goes to the even 4
        { 0.5f, 0.05f, 120.0f, 250.0f, 0.0f },            // j = 0: no delay
        { 1.0f, 1.0f, 60.0f, 4000.0f, 4000.0f },          // one bar each
        { 0.0f, 0.2f, 10.0f, 12000.0f / 64.0f, 12000.0f / 64.0f },   // below 20 bpm counts as 20
    };
    for (const auto& c : synced)
    {
        s.rig.set ("splice", c.splice);
        s.rig.set ("delay", c.delay);
        s.rig.tempo.bpm = c.bpm;
        icon = std::make_unique<SplinterIcon> (0, s.rig.tree(), s.rig.engine());
        // The icon built here by hand gets its tempo by address, and needs it before settings() is
        // called.
        icon->tempo = &s.rig.tempo;
        const auto got = icon->settings();
        EXPECT_NEAR (got.spliceMs, c.spliceMs, 0.01f) << c.splice << " at " << c.bpm;
        EXPECT_NEAR (got.delayMs, c.delayMs, 0.01f) << c.delay << " at " << c.bpm;
    }
}

TEST (SplinterIcon, ShardsOfThePasses)
{
    // The defaults: three flat shards with falling weights.
    const auto defaults = SplinterIcon::shards ({ 0.0f, 44.62f, 106.81f, 0.21f, false });
    // Pass k has the weight recycle^k. The fourth would weigh 0.21³ = 0.0093 and is dropped as too
    // faint, while 0.0441 is still kept.
    ASSERT_EQ (defaults.size(), 3u);
    // The middles lie at 0.08 + 1.05 * time: 0.08 + 1.05 * 0.12912 = 0.2156. A 44.62 ms splice
    // would be only 0.047 wide, so the shards get the minimum width of 0.09.
    const float spans[3][2] = { { 0.1705f, 0.2605f }, { 0.306f, 0.396f }, { 0.4416f, 0.5316f } };
    const float weights[3] = { 1.0f, 0.21f, 0.0441f };
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_NEAR (defaults[k].x0, spans[k][0], 2e-4f) << k;
        EXPECT_NEAR (defaults[k].x1, spans[k][1], 2e-4f) << k;
        EXPECT_NEAR (defaults[k].y0, 0.55f, 1e-6f);
        EXPECT_NEAR (defaults[k].y1, 0.55f, 1e-6f);
        EXPECT_NEAR (defaults[k].weight, weights[k], 1e-5f);
    }
    // The centre is the delay plus half the splice, 0.10681 + 0.02231 s; later passes follow at
    // multiples of it.
    EXPECT_NEAR (defaults[0].centre, 0.12912f, 1e-5f);
    EXPECT_NEAR (defaults[0].half, 0.02231f, 1e-5f);

    // An octave up per pass: rising shards, held at the top from the fourth pass on.
    const auto up = SplinterIcon::shards ({ 1200.0f, 44.62f, 106.81f, 0.9f, false });
    ASSERT_EQ (up.size(), 6u);
    // One octave raises the middle by 0.085, from 0.55 to 0.465, and tilts the ends by 0.1 * tanh
    // (1 / 1.5) = 0.058 either way.
    EXPECT_NEAR (up[0].y0, 0.5233f, 1e-4f);
    EXPECT_NEAR (up[0].y1, 0.4067f, 1e-4f);
    for (size_t k = 3; k < 6; ++k)
    {
        EXPECT_NEAR (0.5f * (up[k].y0 + up[k].y1), 0.24f, 1e-6f) << k;
        EXPECT_NEAR (up[k].y0 - up[k].y1, 0.2f, 0.01f) << k;
    }

    const struct
    {
        Settings settings;
        size_t count;
        float lastWeight, spacing;
    } counts[] = {
        { { 0.0f, 44.62f, 106.81f, 1.0f, false }, 6, 1.0f, 0.12912f },
        { { 0.0f, 0.0f, 0.0f, 0.5f, false }, 5, 0.0625f, 0.01f },          // passes every 10 ms
        { { -3600.0f, 0.0f, 0.0f, 0.0f, false }, 1, 1.0f, 0.01f },         // no recycle: one shard
        { { 0.0f, 0.0f, 0.0f, 7.0f, false }, 6, 1.0f, 0.01f },             // recycle clamped only for the weight
    };
    for (const auto& c : counts)
    {
        const auto list = SplinterIcon::shards (c.settings);
        ASSERT_EQ (list.size(), c.count) << c.settings.recycle;
        EXPECT_NEAR (list.back().weight, c.lastWeight, 1e-6f);
        EXPECT_NEAR (list[0].centre, c.spacing, 1e-6f);
        for (const auto& shard : list)
        {
            // Shards that reach the right edge are left out, since being cut there can make them
            // narrower than the minimum.
            if (shard.x1 < 0.95f)
            {
                EXPECT_GE (shard.x1 - shard.x0, 0.0899f);   // narrow shards are widened, then cut at the edge
            }
            EXPECT_GE (shard.x0, 0.06f);
            EXPECT_LE (shard.x1, 0.95f);
        }
    }
    // Far down: the lowest band.
    EXPECT_NEAR (SplinterIcon::shards ({ -3600.0f, 0.0f, 0.0f, 0.0f, false })[0].y0 - 0.1f * std::tanh (-3.0f / 1.5f), 0.76f, 1e-5f);
}

TEST (SplinterIcon, ShardsLightOneAfterAnotherAfterAnOnset)
{
    Splinter s;
    auto icon = s.make();
    // A reference into the rig's levels: each assignment is what the icon reads at its next
    // advance.
    auto& input = s.rig.peaks()[0];
    input = -120.0f;
    EXPECT_TRUE (icon->advance (0.01f));   // the first frame finds nothing lit
    EXPECT_EQ (icon->litMask, 0u);
    for (int i = 0; i < 499; ++i)
    {
        input = -120.0f + (float) (i % 2);   // quiet, but changing: the detector hears audio
        EXPECT_FALSE (icon->advance (0.01f)) << i;
    }
    input = -6.0f;
    icon->advance (0.01f);   // the onset
    // 1 + 499 + 1 frames of 10 ms have passed by now, so the onset is at 5.01 s on the icon's own
    // clock.
    EXPECT_NEAR (icon->lastOnset, 5.01f, 1e-3f);
    std::vector<std::pair<float, std::uint32_t>> changes;
    for (int i = 0; i < 30; ++i)
    {
        // The level keeps moving by up to 2 dB, which must not count as a new onset; that would
        // reset lastOnset and shift all the times below.
        input = -6.0f - (float) (i % 3);
        if (icon->advance (0.01f))
            changes.push_back ({ icon->hits.now - icon->lastOnset, icon->litMask });
    }
    // Shard 0 from 0.1068 s to 0.1514 s after the onset, shard 1 from 0.2359 s to 0.2805 s.
    ASSERT_EQ (changes.size(), 4u);
    // Bit k of the mask stands for shard k. A change shows on the first 10 ms frame past its time,
    // so 0.1068 s is seen at 0.11 s. The third shard would light at about 0.365 s, after the 0.3 s
    // watched here.
    const std::pair<float, std::uint32_t> expected[] = { { 0.11f, 1u }, { 0.16f, 0u }, { 0.24f, 2u }, { 0.29f, 0u } };
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (changes[k].first, expected[k].first, 0.006f) << k;
        EXPECT_EQ (changes[k].second, expected[k].second) << k;
    }
}

TEST (SplinterIcon, ASwitchAloneAsksForARepaint)
{
    Splinter s;
    auto icon = s.make();
    icon->advance (0.016f);
    EXPECT_FALSE (icon->advance (0.016f));
    // The switches stay on, so the second is tested with the first already set. Each change asks
    // for one repaint and then rests.
    for (const char* name : { "reverse", "sync" })
    {
        s.rig.set (name, 1.0f);
        EXPECT_TRUE (icon->advance (0.016f)) << name;
        EXPECT_FALSE (icon->advance (0.016f)) << name;
    }
}

TEST (SplinterIcon, WithoutALevelNothingLights)
{
    Splinter s;
    // Slot index 9 has no level to read, so the pointer is null and advance has to cope with that
    // on every frame.
    auto icon = std::make_unique<SplinterIcon> (9, s.rig.tree(), s.rig.engine());
    EXPECT_EQ (icon->hits.level, nullptr);
    icon->advance (0.016f);
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE (icon->advance (0.016f));
    EXPECT_EQ (icon->litMask, 0u);
}
} // namespace
} // namespace tolvar::ui
