/*
 * Feeds hand-made mid, side and cross statistics to a StereoIcon and checks the cloud of dots it
 * draws from them. Each test publishes a block through the rig's readouts and then advances the
 * icon by a sixtieth of a second. That order matters, because the icon takes new values only while
 * the published counter keeps moving. The result of advance says whether a repaint is wanted, and
 * the dots are read by iterating over the icon.
 */
#include "icons/IconPictures.h"
#include "support/IconRig.h"
#include "ui/icons/StereoIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::IconRig;

// One processed block's statistics as the utility publishes them.
void publish (SlotReadouts& readouts, float mid, float side, float cross)
{
    readouts.set (0, mid);
    readouts.set (1, side);
    readouts.set (2, cross);
    // The counter moves even when the three values repeat, which is how the icon tells a steady
    // signal from a stopped effect.
    readouts.count (3, 1000000.0f);
}

TEST (StereoIcon, TheCloudTakesTheShapeOfTheStereoImage)
{
    // Correlation is cross over the root of mid times side: 0.1 / sqrt (0.6 * 0.4) = 0.2041 for
    // the full scale case. With mid or side at zero the expected result is 0, not a division by
    // zero.
    struct Case
    {
        const char* name;
        float mid, side, cross;
        float correlation;
        std::function<bool (const StereoIcon::Dot&)> lies;
    };
    const float a = 0.25f;   // a left channel of power 1: mid and side of a quarter each
    const std::vector<Case> cases {
        { "mono", 0.5f, 0.0f, 0.0f, 0.0f, [] (const auto& d) { return d.x == 0.0f; } },
        { "left only", a, a, a, 1.0f, [] (const auto& d) { return std::abs (d.x + d.y) < 1e-5f; } },
        { "inverted right", 0.0f, 0.5f, 0.0f, 0.0f, [] (const auto& d) { return d.y == 0.0f; } },
        { "full scale", 0.6f, 0.4f, 0.1f, 0.2041f, [] (const auto& d) { return std::abs (d.x) + std::abs (d.y) <= 0.94f + 1e-5f; } },
    };
    for (const auto& c : cases)
    {
        IconRig rig (pid::Utility);
        auto icon = rig.make();
        // One second of frames lets the smoothed image converge to within 1e-3 and the number of
        // living dots level out.
        for (int frame = 0; frame < 60; ++frame)
        {
            publish (rig.readouts(), c.mid, c.side, c.cross);
            EXPECT_TRUE (icon->advance (1.0f / 60.0f)) << c.name;
        }
        auto& stereo = dynamic_cast<StereoIcon&> (*icon);
        EXPECT_NEAR (stereo.image().correlation, c.correlation, 1e-3f) << c.name;
        const auto alive = std::distance (stereo.begin(), stereo.end());
        // The expected population is 144, and the slack of 12 either way is one frame's worth of
        // spawning at 60 frames a second.
        EXPECT_GE (alive, 132) << c.name;   // 720 dots a second for 0.2 s
        EXPECT_LE (alive, 156) << c.name;
        // One dot in three is a main dot; the others are marked extra.
        EXPECT_EQ (std::count_if (stereo.begin(), stereo.end(), [] (const auto& d) { return ! d.extra; }) * 3, alive) << c.name;
        for (const auto& dot : stereo)
            EXPECT_TRUE (c.lies (dot)) << c.name << " " << dot.x << " " << dot.y;
    }
}

TEST (StereoIcon, ACloudFadesWhenTheEffectStopsOrFallsSilentAndNeverAppearsOutsideTheChain)
{
    IconRig rig (pid::Utility);
    auto icon = rig.make();
    auto& stereo = dynamic_cast<StereoIcon&> (*icon);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));   // nothing published yet
    for (int frame = 0; frame < 30; ++frame)
    {
        publish (rig.readouts(), 0.1f, 0.05f, 0.0f);
        icon->advance (1.0f / 60.0f);
    }
    EXPECT_GT (std::distance (stereo.begin(), stereo.end()), 100);
    // Power is mid plus side, mapped from -54..0 dB to 0..1: 0.15 is about -8.24 dB, which gives
    // about 0.847.
    EXPECT_NEAR (stereo.image().loudness, (10.0f * std::log10 (0.15f) + 54.0f) / 54.0f, 1e-3f);

    // The counter stops: 15 more frames still count as fresh, then the dots fade within 0.2 s.
    int frames = 0;
    while (icon->advance (1.0f / 60.0f) && frames < 100)
        ++frames;
    // 0.2 s is 12 frames, with one frame of tolerance on each side. The cap of 100 in the loop
    // ends the test if the icon never comes to rest.
    EXPECT_GE (frames, 15 + 11);
    EXPECT_LE (frames, 15 + 13);
    EXPECT_EQ (stereo.begin(), stereo.end());

    // Silence: once the smoothed powers fall below -54 dB, nothing spawns.
    for (int frame = 0; frame < 60; ++frame)
    {
        publish (rig.readouts(), 0.0f, 0.0f, 0.0f);
        icon->advance (1.0f / 60.0f);
    }
    EXPECT_EQ (stereo.image().loudness, 0.0f);
    publish (rig.readouts(), 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));

    auto outside = rig.makeFor (9);
    for (int frame = 0; frame < 10; ++frame)
    {
        publish (rig.readouts(), 0.1f, 0.05f, 0.0f);
        EXPECT_FALSE (outside->advance (1.0f / 60.0f));
    }
}

TEST (StereoIcon, TheSameSeedSpawnsTheSameDots)
{
    IconRig rig (pid::Utility);
    auto a = rig.make();
    auto b = rig.make();
    a->reseed (4);
    b->reseed (4);
    for (int frame = 0; frame < 5; ++frame)
    {
        publish (rig.readouts(), 0.2f, 0.1f, 0.05f);
        a->advance (1.0f / 60.0f);
        b->advance (1.0f / 60.0f);
    }
    auto& first = dynamic_cast<StereoIcon&> (*a);
    auto& second = dynamic_cast<StereoIcon&> (*b);
    // The lengths must match first, since std::equal with three iterators reads the second range
    // as far as the first one goes.
    ASSERT_EQ (std::distance (first.begin(), first.end()), std::distance (second.begin(), second.end()));
    EXPECT_TRUE (std::equal (first.begin(), first.end(), second.begin(), [] (const auto& p, const auto& q) { return p.x == q.x && p.y == q.y; }));
}
} // namespace
} // namespace tolvar::ui
