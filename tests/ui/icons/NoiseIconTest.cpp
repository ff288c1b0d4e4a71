/*
 * Checks the noise icon from its static parts up to the running animation. A profile and a tone
 * give a texture, a texture and a random generator give a trace, and the icon redraws that trace
 * while readout 1, the effect's counter, keeps changing. Readout 0 carries the live gain, which
 * scales the swing only while the counter runs. Several tests rely on the generator being
 * repeatable from its seed.
 */
#include "effects/Noise.h"
#include "icons/IconPictures.h"
#include "support/IconRig.h"
#include "ui/icons/NoiseIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::IconRig;

// Indices into NoiseEffect::profiles, and equally the values of the "type" parameter.
constexpr int white = 11, mainsHum = 5, vinyl = 0;

bool hasSpike (const NoiseIcon::Trace& trace)
{
    // Exact equality works because a spike is stored as this very value rather than added to the
    // noise.
    return std::any_of (trace.begin(), trace.end(), [] (float v) { return std::abs (v) == 2.4f; });
}

TEST (NoiseIcon, TexturesFollowTheProfilesBandsLinesAndCrackle)
{
    const auto& hum = NoiseEffect::profiles[mainsHum];
    const auto tilted = NoiseIcon::textureOf (mainsHum, 6.0f);
    // Without tilt, band j is the profile's gain x sqrt(2)^j. The tone turns the ends by its full
    // amount, -6 dB at band 0 and +6 dB at band 9. In between the tilt is not linear in the index:
    // band 5 gets 0.2818 of it, 1.69 dB, where a straight line would give 0.11.
    EXPECT_NEAR (tilted.bands[0], hum.bands[0] * std::pow (10.0f, -6.0f / 20.0f), 1e-6f);
    EXPECT_NEAR (tilted.bands[9], hum.bands[9] * std::pow (std::sqrt (2.0f), 9.0f) * std::pow (10.0f, 6.0f / 20.0f), 1e-5f);
    EXPECT_NEAR (tilted.bands[5], hum.bands[5] * std::pow (std::sqrt (2.0f), 5.0f) * std::pow (10.0f, 6.0f * 0.281835f / 20.0f), 1e-5f);
    EXPECT_NEAR (tilted.tonal, std::pow (10.0f, -6.4f / 20.0f), 1e-5f);   // the loudest of its eight lines

    struct Case
    {
        int profile;
        float tonal, crackle;
    };
    // Profile numbers out of range are held to the ends: -3 reads as vinyl at 0, and 40 as profile
    // 15.
    for (auto c : { Case { white, 0.0f, 0.0f }, Case { vinyl, 0.0f, 2.36f }, Case { -3, 0.0f, 2.36f }, Case { 40, NoiseIcon::textureOf (15, 0).tonal, NoiseEffect::profiles[15].crackleRate } })
    {
        const auto t = NoiseIcon::textureOf (c.profile, 0.0f);
        EXPECT_FLOAT_EQ (t.tonal, c.tonal) << c.profile;
        EXPECT_FLOAT_EQ (t.crackleRate, c.crackle) << c.profile;
    }
}

TEST (NoiseIcon, TraceLayersDrawTheirSegmentsAndThePhaseInOrder)
{
    const std::array<int, 10> segments { 1, 2, 3, 4, 6, 8, 13, 19, 28, 43 };
    for (int j = 0; j < 10; ++j)
    {
        EXPECT_EQ (NoiseIcon::segmentsOf (j), segments[(size_t) j]) << j;
        // One band alone takes its control values and then the phase: n + 3 draws.
        NoiseIcon::Texture texture;
        // The other nine bands have no gain and must take no draws, or the count below would not
        // match.
        texture.bands[(size_t) j] = 1.0f;
        juce::Random random (5), reference (5);
        NoiseIcon::Trace trace {};
        NoiseIcon::makeTrace (texture, random, trace);
        for (int d = 0; d < segments[(size_t) j] + 3; ++d)
            reference.nextFloat();
        // Equal next values show that both generators stand at the same place. Band 0 with 1
        // segment takes 4 draws, band 9 with 43 takes 46; one draw more or less would put them out
        // of step.
        EXPECT_EQ (random.nextInt(), reference.nextInt()) << j;
        // Normalised by 0.75 of the band's gain, the smooth value noise stays within 4/3.
        for (float v : trace)
            EXPECT_LE (std::abs (v), 4.0f / 3.0f + 1e-5f);
    }

    // No bands: the hum's sine alone, five whole cycles across; nothing at all gives a flat line.
    NoiseIcon::Texture hum;
    hum.tonal = 0.5f;
    juce::Random random (1);
    NoiseIcon::Trace trace {};
    NoiseIcon::makeTrace (hum, random, trace);
    EXPECT_NEAR (trace[0], trace[48], 1e-5f);
    EXPECT_NEAR (trace[0], -trace[24], 1e-5f);   // half way: two and a half cycles
    EXPECT_LE (*std::max_element (trace.begin(), trace.end()), 0.5f + 1e-6f);
    NoiseIcon::makeTrace (NoiseIcon::Texture {}, random, trace);
    for (float v : trace)
        EXPECT_EQ (v, 0.0f);
}

TEST (NoiseIcon, RetracesEveryThirdFrameWhileTheCounterRunsAndFreezesWhenItStops)
{
    IconRig rig (pid::Noise);
    rig.set ("type", (float) white);
    auto icon = rig.make();
    auto& noise = dynamic_cast<NoiseIcon&> (*icon);
    auto previous = noise.currentTrace();
    std::vector<int> retraced;
    for (int frame = 0; frame < 12; ++frame)
    {
        rig.readouts().set (1, (float) frame + 1.0f);
        rig.readouts().set (0, 1.0f);
        icon->advance (1.0f / 60.0f);
        if (noise.currentTrace() != previous)
            retraced.push_back (frame);
        previous = noise.currentTrace();
    }
    // Three frames of 1/60 s make one retrace every 0.05 s, the interval behind the crackle chance
    // further down.
    EXPECT_EQ (retraced, (std::vector<int> { 2, 5, 8, 11 }));

    // A frozen counter: after 16 frames nothing changes, until the tone moves by more than 0.05 dB.
    for (int frame = 0; frame < 20; ++frame)
        icon->advance (1.0f / 60.0f);
    const auto frozen = noise.currentTrace();
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    EXPECT_EQ (noise.currentTrace(), frozen);
    rig.modulate ("tone", 0.04f);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    // Just 0.02 dB beyond the previous frame, yet it retraces: the tone is compared with the one
    // the trace was drawn with, so slow drifts add up.
    rig.modulate ("tone", 0.06f);
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    EXPECT_NE (noise.currentTrace(), frozen);
}

TEST (NoiseIcon, CracklesMarkAboutTheirShareOfRetracesOnlyForCracklingProfiles)
{
    struct Case
    {
        int profile;
        int lowest, highest;   // spikes in 400 retraces; vinyl's chance is 2.36 x 0.05 = 11.8 %
    };
    // 1200 frames give 400 retraces, so vinyl is expected to show about 47 spikes; the limits
    // leave wide room on both sides.
    for (auto c : { Case { vinyl, 25, 75 }, Case { white, 0, 0 } })
    {
        IconRig rig (pid::Noise);
        rig.set ("type", (float) c.profile);
        auto icon = rig.make();
        auto& noise = dynamic_cast<NoiseIcon&> (*icon);
        int spikes = 0;
        for (int frame = 0; frame < 1200; ++frame)
        {
            rig.readouts().set (1, (float) (frame % 60000));
            const auto before = noise.currentTrace();
            icon->advance (1.0f / 60.0f);
            // The trace has to have changed too, so a spike that stays on screen until the next
            // retrace counts once.
            if (noise.currentTrace() != before && hasSpike (noise.currentTrace()))
                ++spikes;
        }
        EXPECT_GE (spikes, c.lowest) << c.profile;
        EXPECT_LE (spikes, c.highest) << c.profile;
    }
}

TEST (NoiseIcon, LevelAndLiveGainSetTheSwing)
{
    struct Case
    {
        float levelDb, liveGain;
        bool running;
        float amplitude;
    };
    // The swing is 0.42 x (dB + 54) / 60, from nothing at -54 dB to 0.42 at +6 dB: -18 dB gives
    // 0.252. A live gain of 0.5 takes off another 6.02 dB, which leaves about 0.21.
    for (auto c : { Case { -18.0f, 1.0f, false, 0.252f }, Case { -54.0f, 1.0f, true, 0.0f }, Case { 6.0f, 1.0f, true, 0.42f },
                    Case { -18.0f, 0.5f, true, 0.42f * (-18.0f - 6.0206f + 54.0f) / 60.0f },
                    Case { -18.0f, 0.5f, false, 0.252f } })   // a stopped effect's gain is not shown
    {
        IconRig rig (pid::Noise);
        rig.set ("level", c.levelDb);
        auto icon = rig.make();
        for (int frame = 0; frame < 120; ++frame)
        {
            if (c.running)
                rig.readouts().set (1, (float) frame + 1.0f);
            // Published for stopped cases as well, so the last row shows that a gain without a
            // moving counter is ignored.
            rig.readouts().set (0, c.liveGain);
            icon->advance (1.0f / 60.0f);
        }
        EXPECT_NEAR (dynamic_cast<NoiseIcon&> (*icon).amplitude(), c.amplitude, 0.002f) << c.levelDb << " " << c.liveGain;
    }
}

TEST (NoiseIcon, TheSameSeedDrawsTheSameTracesUntilReseeded)
{
    IconRig rig (pid::Noise);
    auto a = rig.make();
    auto b = rig.make();
    auto& first = dynamic_cast<NoiseIcon&> (*a);
    auto& second = dynamic_cast<NoiseIcon&> (*b);
    // Both icons start from the same seed and settings, so their first traces match point for
    // point.
    EXPECT_EQ (first.currentTrace(), second.currentTrace());
    b->reseed (99);
    // The counter stands still here, so it takes a change of tone to make both icons draw a new
    // trace and bring out the different seeds.
    rig.set ("tone", 3.0f);
    a->advance (1.0f / 60.0f);
    b->advance (1.0f / 60.0f);
    EXPECT_NE (first.currentTrace(), second.currentTrace());
}
} // namespace
} // namespace tolvar::ui
