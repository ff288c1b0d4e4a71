/*
 * Checks the tail lengths, pre-delays, sizes and shimmer amounts that the reverb, reflect and
 * shimmer icons derive from their knobs, and that a ring keeps the icon repainting for as long as
 * its tail. Parameters go into the rig before the icon is made, so the values are read without
 * smoothing; the last test instead changes a knob on a live icon and steps it with advance.
 */
#include "ui/icons/ReflectIcon.h"
#include "ui/icons/ReverbIcon.h"
#include "ui/icons/ShimmerIcon.h"

#include "support/IconRig.h"

#include <gtest/gtest.h>

#include <map>

namespace tolvar::ui
{
namespace
{
using Values = std::map<juce::String, float>;

// The values must be set first: an icon that already exists would glide towards them.
template <typename Icon>
std::unique_ptr<Icon> iconWith (test::IconRig& rig, const Values& values)
{
    for (const auto& [name, value] : values)
        rig.set (name, value);
    return rig.makeAs<Icon>();
}

TEST (ReverbFamilyIcons, TailsOfTheLoopModelAndTheFixedTail)
{
    const struct
    {
        pid::EffectType type;
        Values values;
        // With rt60 at 0 the reverb's tail follows from size and decay; a nonzero rt60 is the tail
        // itself, so 2.5 must come back exactly, even at full size and decay.
        float tail, tolerance;
    } cases[] = {
        { pid::Reverb, { { "size", 0.55f }, { "decay", 0.55f }, { "rt60", 0.0f } }, 3.028f, 0.002f },
        { pid::Reverb, { { "size", 0.0f }, { "decay", 0.0f }, { "rt60", 0.0f } }, 0.469f, 0.001f },
        { pid::Reverb, { { "size", 1.0f }, { "decay", 1.0f }, { "rt60", 0.0f } }, 44.24f, 0.01f },
        { pid::Reverb, { { "size", 1.0f }, { "decay", 1.0f }, { "rt60", 2.5f } }, 2.5f, 0.0f },
        { pid::Reflect, { { "size", 0.4f } }, 0.046f, 1e-6f },
        { pid::Reflect, { { "size", 0.0f } }, 0.01f, 1e-6f },
        { pid::Shimmer, { { "size", 0.7f }, { "decay", 0.75f }, { "shimmer", 0.5f } }, 12.02f, 0.01f },
        { pid::Shimmer, { { "size", 0.0f }, { "decay", 0.0f }, { "shimmer", 0.0f } }, 0.852f, 0.001f },
        { pid::Shimmer, { { "size", 1.0f }, { "decay", 1.0f }, { "shimmer", 1.0f } }, 125.8f, 0.1f },
    };
    for (const auto& c : cases)
    {
        test::IconRig rig (c.type);
        for (const auto& [name, value] : c.values)
            rig.set (name, value);
        auto icon = rig.makeAs<RippleIcon>();
        ASSERT_NE (icon, nullptr) << c.type;
        EXPECT_NEAR (icon->tailSeconds(), c.tail, c.tolerance) << c.type << " " << c.values.begin()->second;
    }
}

TEST (ReverbFamilyIcons, PreDelaySizeAndShimmerHooks)
{
    test::IconRig reverb (pid::Reverb);
    auto icon = iconWith<ReverbIcon> (reverb, { { "preDelay", 12.0f } });
    // The knob is in milliseconds, the hook in seconds.
    EXPECT_NEAR (icon->preDelaySeconds(), 0.012f, 1e-6f);
    EXPECT_EQ (icon->shimmer(), 0.0f);

    // Modulated beyond the range: size and shimmer stop at 1.
    test::IconRig shimmer (pid::Shimmer);
    shimmer.set ("size", 0.5f);
    shimmer.set ("shimmer", 0.5f);
    shimmer.modulate ("size", 1.3f);
    shimmer.modulate ("shimmer", 1.3f);
    auto bright = shimmer.makeAs<ShimmerIcon>();
    EXPECT_EQ (bright->size(), 1.0f);
    EXPECT_EQ (bright->shimmer(), 1.0f);
    EXPECT_EQ (bright->preDelaySeconds(), 0.0f);

    // A decay modulated so far up that the loop gain reaches 1: the longest tail.
    test::IconRig endless (pid::Reverb);
    // With a nonzero rt60 the decay would not matter and the loop gain would never be used.
    endless.set ("rt60", 0.0f);
    endless.modulate ("decay", 1.1f);
    // At a gain of 1 nothing dies away, so the tail is a large finite number instead of infinity.
    EXPECT_EQ (endless.makeAs<ReverbIcon>()->tailSeconds(), 1000000.0f);
}

TEST (ReverbFamilyIcons, KnobsSettleAndAnOnsetKeepsTheRingsMoving)
{
    test::IconRig rig (pid::Reverb);
    auto icon = rig.makeAs<ReverbIcon>();
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    rig.set ("size", 0.9f);
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    EXPECT_GT (test::framesToSettle (*icon), 3);

    rig.peaks()[0] = -6.0f;
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    // Read after the size knob has settled, so the tail cannot change while the frames are
    // counted.
    const float tail = icon->tailSeconds();
    int frames = 0;
    while (icon->advance (1.0f / 60.0f) && frames < 10000)
    {
        // The reading alternates between -6 and -7 dB to stay live; so small a rise must not start
        // another ring, or the count would outrun the tail.
        rig.peaks()[0] = -6.0f - (float) (frames % 2);
        ++frames;
    }
    EXPECT_NEAR ((float) frames / 60.0f, tail, 0.05f);   // repaints as long as the ring lives
}
} // namespace
} // namespace tolvar::ui
