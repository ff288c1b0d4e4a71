/*
 * Tests the motion of three icons that react to a slot's level: grains that spawn and die, doubler
 * voices that drift, and shifter lines that slide. A test sets knobs on a rig, makes the icon,
 * then alternates between writing levels and calling advance() with a chosen frame time. Frame
 * times are often far longer than a real frame, so that a rate can be read from a few steps.
 * Motion depends on the level changing or being loud enough, so the order of level writes and
 * advances matters.
 */
#include "ui/icons/DoublerIcon.h"
#include "ui/icons/FreqShiftIcon.h"
#include "ui/icons/GranularIcon.h"

#include "support/IconProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr float frame = 1.0f / 60.0f;

// Goes through the whole pool by age, so an entry that was never used must have a birth time at
// least one life in the past, or it would count as living.
int livingGrains (const GranularIcon& icon)
{
    int n = 0;
    for (const auto& grain : icon.pool())
        n += icon.detector().now - grain.birth < icon.lifeSeconds() ? 1 : 0;
    return n;
}

// Levels that change every frame, as a running slot's do.
void liveFrames (test::IconProcessorRig& rig, AnimatedIcon& icon, int frames, float dt = frame, float db = -12.0f)
{
    for (int i = 0; i < frames; ++i)
    {
        // The first level alternates between db and db + 0.01. An even number of frames ends on
        // the higher value, so a following call, which starts at db again, still begins with a
        // change.
        rig.levels (0, db + 0.01f * (float) (i % 2), db);
        icon.advance (dt);
    }
}

TEST (GranularIcon, SpawnsAtTheDensityWhileLiveOrFrozen)
{
    struct Case
    {
        const char* name;
        float density, size;
        bool frozen, live;
        int grainsAfter2100ms;
        float life;
    };
    const Case cases[] = {
        { "density 1 spawns one a second", 1.0f, 100.0f, false, true, 2, 0.3f },
        { "20 a second", 20.0f, 100.0f, false, true, 42, 0.3f },
        { "silent spawns nothing", 20.0f, 100.0f, false, false, 0, 0.3f },
        { "frozen spawns in silence", 5.0f, 500.0f, true, false, 10, 0.5f },
    };
    for (const auto& c : cases)
    {
        test::IconProcessorRig rig;
        rig.set (0, pid::Granular, "density", c.density);
        rig.set (0, pid::Granular, "size", c.size);
        rig.set (0, pid::Granular, "freeze", c.frozen ? 1.0f : 0.0f);
        auto granular = rig.make<GranularIcon>();
        EXPECT_FLOAT_EQ (granular->lifeSeconds(), c.life) << c.name;
        // 84 frames of 0.025 s make 2.1 s. Density 20 adds half a grain a frame and gives 42;
        // density 5 comes to 10.5, of which 10 whole grains have spawned.
        liveFrames (rig, *granular, 84, 0.025f, c.live ? -12.0f : -90.0f);
        // Counts every entry used so far, dead grains included. This equals the number of spawns
        // only while no entry is used twice, so the pool needs room for at least 42.
        int spawned = 0;
        for (const auto& grain : granular->pool())
            spawned += grain.birth >= 0.0f ? 1 : 0;
        EXPECT_EQ (spawned, c.grainsAfter2100ms) << c.name;
    }
}

TEST (GranularIcon, GrainsLiveTheirLifeThenTheIconRests)
{
    test::IconProcessorRig rig;
    rig.set (0, pid::Granular, "reverse", 1.0f);
    auto granular = rig.make<GranularIcon>();
    liveFrames (rig, *granular, 30);
    ASSERT_GT (livingGrains (*granular), 0);
    for (const auto& grain : granular->pool())
    {
        // Entries that have not spawned have a negative birth time and say nothing about the
        // reverse knob.
        if (grain.birth >= 0.0f)
        {
            EXPECT_TRUE (grain.reversed);
        }
    }

    // Silence: no new grains; advance keeps reporting until the last grain has lived its life.
    rig.levels (0, -90.0f, -90.0f);
    int frames = 0;
    while (granular->advance (frame))
        ++frames;
    EXPECT_EQ (livingGrains (*granular), 0);
    // The youngest grain was born shortly before the silence, so the icon stays busy for about one
    // full life. Two frames of slack cover the spawn time and the frame rounding.
    EXPECT_NEAR ((float) frames * frame, granular->lifeSeconds(), 2.0f * frame);

    // Two icons show the same grains for the same input; reseeding changes the sequence.
    auto a = rig.make<GranularIcon>(), b = rig.make<GranularIcon>(), c = rig.make<GranularIcon>();
    // Reseeding has to come before the first frames, because the comparison below looks at the
    // first grain in the pool.
    c->reseed (99);
    for (auto* icon : { a.get(), b.get(), c.get() })
        liveFrames (rig, *icon, 10);
    EXPECT_EQ (a->pool()[0].height, b->pool()[0].height);
    EXPECT_NE (a->pool()[0].height, c->pool()[0].height);
}

TEST (DoublerIcon, VoicesDriftByTheirCentsWhileTheInputIsLive)
{
    struct Case
    {
        const char* name;
        float detune;
        float style;
        float speed0, speed1;   // rad/s at full presence
    };
    // Speed is proportional to cents, with 9 cents giving 0.6 rad/s: 5 cents give 0.333 and -4
    // cents give -0.267.
    const Case cases[] = {
        { "detune 0.5: +-9 cents", 0.5f, 0.0f, 0.6f, -0.6f },
        { "detune 0: +5 and -4", 0.0f, 0.0f, 0.6f * 5.0f / 9.0f, -0.6f * 4.0f / 9.0f },
        { "style III swaps the voices", 0.5f, 2.0f, -0.6f, 0.6f },
    };
    for (const auto& c : cases)
    {
        test::IconProcessorRig rig;
        rig.set (0, pid::Doubler, "detune", c.detune);
        rig.set (0, pid::Doubler, "style", c.style);
        auto doubler = rig.make<DoublerIcon>();
        EXPECT_FALSE (doubler->advance (frame)) << c.name;   // silent: still
        liveFrames (rig, *doubler, 10, 0.01f);                // fully present after 0.1 s
        // The expected speeds hold at full presence only, so the phases are not sampled until the
        // fade-in is over.
        ASSERT_EQ (doubler->presence(), 1.0f) << c.name;
        const auto before = doubler->voicePhases();
        // One frame of half a second turns a voice of 0.6 rad/s by 0.3 rad, large enough to
        // measure well within the tolerance.
        liveFrames (rig, *doubler, 1, 0.5f);
        EXPECT_NEAR (doubler->voicePhases()[0] - before[0], 0.5f * c.speed0, 1e-4f) << c.name;
        EXPECT_NEAR (doubler->voicePhases()[1] - before[1], 0.5f * c.speed1, 1e-4f) << c.name;
    }
    // Each expected phase is the mean of two sums, taken as a fraction of 50 and scaled so that 50
    // is pi. Here the mean is 27.035, which gives about 1.699 rad.
    EXPECT_NEAR (DoublerIcon::windowPhase (0, 0, 0.5f), ((1.19 + 16.01) + (0.95 + 35.92)) / 2.0 / 50.0 * juce::MathConstants<double>::pi, 1e-5);
    EXPECT_NEAR (DoublerIcon::windowPhase (2, 1, -1.0f), ((1.5 + 3.0) + (1.5 + 22.73)) / 2.0 / 50.0 * juce::MathConstants<double>::pi, 1e-5);
}

TEST (FreqShiftIcon, LinesDriftWithTheShiftAndStopWithTheLevel)
{
    // The speed is logarithmic in the shift and keeps its sign: 0.15 + 0.55 x log10(1 + |shift|) /
    // log10(8001). For 99 that is 0.15 + 0.55 x 2 / 3.903, about 0.432. Zero is a case of its own,
    // without the 0.15 base.
    const std::pair<float, float> speeds[] = { { 0.0f, 0.0f }, { 8000.0f, 0.7f }, { -8000.0f, -0.7f },
                                               { 99.0f, 0.15f + 0.55f * 2.0f / 3.9031444f } };
    for (auto [shift, speed] : speeds)
        EXPECT_NEAR (FreqShiftIcon::speedOf (shift), speed, 1e-5f) << shift;

    struct Case
    {
        const char* name;
        float shift, spread;
        float upper, lower;   // drift per second
    };
    const Case cases[] = {
        { "no shift, no spread: still", 0.0f, 0.0f, 0.0f, 0.0f },
        { "negative shift runs the other way", -99.0f, 0.0f, -FreqShiftIcon::speedOf (99.0f), -FreqShiftIcon::speedOf (99.0f) },
        { "spread 0.5 stops the lower band", 99.0f, 0.5f, FreqShiftIcon::speedOf (99.0f), 0.0f },
        { "spread 1 reverses it", 99.0f, 1.0f, FreqShiftIcon::speedOf (99.0f), -FreqShiftIcon::speedOf (99.0f) },
    };
    for (const auto& c : cases)
    {
        test::IconProcessorRig rig;
        rig.set (0, pid::FreqShift, "shift", c.shift);
        rig.set (0, pid::FreqShift, "spread", c.spread);
        auto shifter = rig.make<FreqShiftIcon>();
        EXPECT_FALSE (shifter->advance (frame)) << c.name;   // still until the level changes
        // A single level change is enough to start the drift, and the whole 0.5 s step then
        // counts.
        rig.levels (0, -20.0f, -20.0f);
        shifter->advance (0.5f);
        EXPECT_NEAR (shifter->upperPhase(), 0.5f * c.upper, 1e-5f) << c.name;
        EXPECT_NEAR (shifter->lowerPhase(), 0.5f * c.lower, 1e-5f) << c.name;
    }

    // It keeps moving for 15 frames after the last level change, then stops.
    test::IconProcessorRig rig;
    auto shifter = rig.make<FreqShiftIcon>();
    rig.levels (0, -20.0f, -20.0f);
    EXPECT_TRUE (shifter->advance (frame));
    // The level is left alone in this loop, so these frames run purely on the hold. One more frame
    // ends it, and the lines stay where they are instead of jumping back.
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE (shifter->advance (frame)) << i;
    const float stoppedAt = shifter->upperPhase();
    EXPECT_FALSE (shifter->advance (frame));
    EXPECT_EQ (shifter->upperPhase(), stoppedAt);
}
} // namespace
} // namespace tolvar::ui
