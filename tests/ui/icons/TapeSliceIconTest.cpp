/*
 * Checks which part of the bar a tape icon shows at each horizontal position, and when such an
 * icon asks for a repaint. Positions u and sources both run from 0 to 1 over the bar, and sourceOf
 * maps one to the other along with a gain. The helpers write parameters into a rig and build an
 * icon on it. Icons on one rig share its parameters and read them live, so a later write also
 * changes the icons built earlier.
 */
#include "ui/icons/ReverseIcon.h"
#include "ui/icons/ShuffleIcon.h"
#include "ui/icons/SlowIcon.h"
#include "ui/icons/StutterIcon.h"
#include "ui/icons/VarispeedIcon.h"

#include "support/IconRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace tolvar::ui
{
namespace
{
using Values = std::map<juce::String, float>;

// Values are written before the icon is built, so it starts at rest on them. Names left out of the
// map keep what an earlier call on the same rig set.
std::unique_ptr<TapeIcon> tapeIcon (test::IconRig& rig, const Values& values)
{
    for (const auto& [name, value] : values)
        rig.set (name, value);
    return rig.makeAs<TapeIcon>();
}

float sourceAt (const TapeIcon& icon, float u, float* level = nullptr)
{
    // The gain starts at 1, so an icon that leaves it alone counts as fully open.
    float gain = 1.0f;
    const float s = icon.sourceOf (u, gain);
    if (level != nullptr)
        *level = gain;
    return s;
}

TEST (TapeSliceIcons, SliceCountsOfTheDivisions)
{
    const int counts[] = { 32, 24, 16, 11, 12, 8, 5, 6, 4, 3, 3, 2, 1, 1, 64, 64, 64, 64, 64 };
    test::IconRig stutter (pid::Stutter), reverse (pid::Reverse), shuffle (pid::Shuffle);
    for (int d = 0; d < 19; ++d)
    {
        EXPECT_EQ (tapeIcon (stutter, { { "division", (float) d } })->slices(), counts[d]) << d;
        // Only Stutter is checked on the last five divisions, where the count stays at 64.
        if (d < 14)
        {
            EXPECT_EQ (tapeIcon (reverse, { { "division", (float) d } })->slices(), counts[d]) << d;
            EXPECT_EQ (tapeIcon (shuffle, { { "division", (float) d } })->slices(), counts[d]) << d;
        }
    }
}

TEST (TapeSliceIcons, SourcePositionsOfEachIcon)
{
    // Division 2 makes 16 slices of 0.0625. At u = 0.53 the Stutter icon is 0.03 into a slice and
    // shows the same offset in the first slice, or 0.0625 - 0.03 = 0.0325 when reversed. A gate of
    // 0.25 leaves only the first 0.0156 of each slice open, so 0.03 is silent and 0.01 sounds.
    // With repeat off, gate and reverse have no effect. Division 8 makes four slices, and Reverse
    // mirrors 0.3 within 0.25..0.5 to 0.45.
    const struct
    {
        pid::EffectType type;
        Values values;
        float u, source, level;
    } cases[] = {
        { pid::Stutter, { { "repeat", 1 }, { "division", 2 }, { "gate", 1 }, { "reverse", 0 } }, 0.53f, 0.03f, 1 },
        { pid::Stutter, { { "repeat", 1 }, { "division", 2 }, { "gate", 0.25f }, { "reverse", 0 } }, 0.53f, 0.03f, 0 },
        { pid::Stutter, { { "repeat", 1 }, { "division", 2 }, { "gate", 0.25f }, { "reverse", 0 } }, 0.51f, 0.01f, 1 },
        { pid::Stutter, { { "repeat", 1 }, { "division", 2 }, { "gate", 1 }, { "reverse", 1 } }, 0.53f, 0.0325f, 1 },
        { pid::Stutter, { { "repeat", 0 }, { "division", 2 }, { "gate", 0 }, { "reverse", 1 } }, 0.53f, 0.53f, 1 },
        { pid::Reverse, { { "division", 8 } }, 0.1f, 0.15f, 1 },
        { pid::Reverse, { { "division", 8 } }, 0.3f, 0.45f, 1 },
        { pid::Reverse, { { "division", 12 } }, 0.2f, 0.8f, 1 },   // one slice: the whole bar backwards
        { pid::Slow, { { "speed", 0.5f }, { "ramp", 0 } }, 1.0f, 0.5f, 1 },
        { pid::Slow, { { "speed", 0.5f }, { "ramp", 0.5f } }, 0.5f, 0.375f, 1 },
        { pid::Slow, { { "speed", 0.5f }, { "ramp", 0.5f } }, 1.0f, 0.625f, 1 },
        { pid::Varispeed, { { "speed", 1 } }, 0.3f, 0.3f, 1 },
        { pid::Varispeed, { { "speed", 2 } }, 0.7f, 0.4f, 1 },
        { pid::Varispeed, { { "speed", -1 } }, 0.25f, 0.75f, 1 },
    };
    // A Slow ramp of 0.5 takes the speed from 1 to 0.5 over the first half: 0.75 * 0.5 = 0.375 at
    // its end, then 0.5 * 0.5 more gives 0.625. Varispeed wraps into the bar, so 0.7 * 2 = 1.4
    // shows 0.4, and -0.25 shows 0.75.
    for (const auto& c : cases)
    {
        test::IconRig rig (c.type);
        auto icon = tapeIcon (rig, c.values);
        ASSERT_NE (icon, nullptr) << c.type;
        float level = -1.0f;
        EXPECT_NEAR (sourceAt (*icon, c.u, &level), c.source, 2e-5f) << c.type << " at " << c.u;
        EXPECT_EQ (level, c.level) << c.type << " at " << c.u;
    }
}

TEST (TapeSliceIcons, ShuffledSlicesFollowTheSeedChanceAndReverse)
{
    test::IconRig rig (pid::Shuffle);
    auto still = tapeIcon (rig, { { "division", 8 }, { "chance", 0 }, { "reverse", 0 }, { "seed", 3 } });
    for (float u : { 0.1f, 0.3f, 0.6f, 0.9f })
        EXPECT_NEAR (sourceAt (*still, u), u, 1e-6f) << u;   // every slice in its own place

    // Division, reverse and seed stay as set above; only the chance changes.
    auto all = tapeIcon (rig, { { "chance", 1 } });
    const auto& shuffle = dynamic_cast<ShuffleIcon&> (*all);
    for (int k = 0; k < 4; ++k)
    {
        // A quarter of the way into slice k, well clear of the slice edges. The random value picks
        // the source slice by truncation and the offset inside the slice is kept: h = 0.6 gives
        // slice 2 and a source of 2.25 / 4 = 0.5625.
        const float u = ((float) k + 0.25f) / 4.0f;
        const float h = shuffle.sliceRandom (k);
        EXPECT_NEAR (sourceAt (*all, u), ((float) (int) (h * 4.0f) + 0.25f) / 4.0f, 1e-5f) << k;
    }

    // The same settings give the same arrangement; the next seed another. Raw values are read at
    // every use, so the arrangement is taken before the seed moves.
    auto again = tapeIcon (rig, {});
    std::vector<float> arrangement;
    for (int j = 0; j <= 96; ++j)
    {
        const float u = (float) j / 96.0f;
        // Compared exactly, because both icons run the same arithmetic on the same settings.
        EXPECT_EQ (sourceAt (*all, u), sourceAt (*again, u)) << u;
        arrangement.push_back (sourceAt (*all, u));
    }
    auto next = tapeIcon (rig, { { "seed", 4 } });
    int differ = 0;
    for (int j = 0; j <= 96; ++j)
        differ += arrangement[(size_t) j] != sourceAt (*next, (float) j / 96.0f);
    EXPECT_GT (differ, 0);

    auto backwards = tapeIcon (rig, { { "chance", 0 }, { "reverse", 1 } });
    EXPECT_NEAR (sourceAt (*backwards, 0.3f), 0.45f, 1e-5f);   // every slice reversed in place
}

TEST (TapeSliceIcons, OnlyKnobsAskForARepaintWhileTheClockStands)
{
    test::IconRig rig (pid::Slow);
    auto icon = rig.make();
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    rig.set ("speed", 0.3f);
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    // A knob change is eased over several frames, so the icon goes on asking for repaints after
    // the first.
    EXPECT_GT (test::framesToSettle (*icon), 3);

    // Host playback moves the beat clock, and with it the playhead.
    test::IconRig reverse (pid::Reverse);
    auto r = reverse.makeAs<ReverseIcon>();
    EXPECT_FALSE (r->advance (1.0f / 60.0f));
    reverse.tempo.playing = true;
    reverse.tempo.positionValid = true;
    reverse.tempo.ppq = 1.5;
    EXPECT_TRUE (r->advance (1.0f / 60.0f));
    EXPECT_EQ (r->beatClock(), 1.5);
    // The position has not moved since the last frame, so playing alone does not cause a repaint.
    EXPECT_FALSE (r->advance (1.0f / 60.0f));
    reverse.tempo.ppq = 2.0;
    EXPECT_TRUE (r->advance (1.0f / 60.0f));
}
TEST (TapeSliceIcons, AChoiceOrSwitchAloneAsksForARepaint)
{
    const struct
    {
        pid::EffectType type;
        const char* name;
        float value;
    } cases[] = {
        { pid::Stutter, "repeat", 1.0f }, { pid::Stutter, "division", 8.0f }, { pid::Stutter, "reverse", 1.0f },
        { pid::Reverse, "division", 3.0f }, { pid::Shuffle, "division", 5.0f }, { pid::Shuffle, "seed", 7.0f },
    };
    for (const auto& c : cases)
    {
        test::IconRig rig (c.type);
        // Repeat starts off when it is the switch under test, so that setting it to 1 is a change.
        // For the other Stutter cases it must be on, because with repeat off the division and
        // reverse do not alter the picture.
        if (c.type == pid::Stutter)
            rig.set ("repeat", std::strcmp (c.name, "repeat") == 0 ? 0.0f : 1.0f);
        auto icon = rig.make();
        EXPECT_FALSE (icon->advance (1.0f / 60.0f)) << c.name;
        rig.set (c.name, c.value);
        EXPECT_TRUE (icon->advance (1.0f / 60.0f)) << c.name;
        // Choices and switches jump instead of easing: one repaint and the icon is at rest again.
        EXPECT_FALSE (icon->advance (1.0f / 60.0f)) << c.name;
    }
}
} // namespace
} // namespace tolvar::ui
