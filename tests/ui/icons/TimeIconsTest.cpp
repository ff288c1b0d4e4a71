/*
 * Checks the onset detector and the beat clock that time-based icons rely on, apart from any icon
 * or painting. The detector reads its level through a pointer to an atomic float, so the tests
 * store decibels there and call step with a time in seconds. Most expectations sit in tables whose
 * rows run on a fresh detector or a fresh beat count, so that no row inherits a smoothed level, a
 * repeat count or a position from the one before.
 */
#include "ui/icons/TimeIcons.h"

#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tolvar::ui::timefx
{
namespace
{
struct Step
{
    float dt, db;
};

struct Outcome
{
    int onsets;             // recorded over the whole run
    bool lastWasOnset;
    bool live;
    float newestStrength;
};

// The level is stored before each step, because step reads it through the pointer at that moment.
// lastWasOnset is overwritten on every round and ends up describing the final step, while onsets
// adds up over the run.
Outcome run (const std::vector<Step>& steps)
{
    std::atomic<float> level { -120.0f };
    Hits hits;
    hits.level = &level;
    Outcome o { 0, false, false, 0.0f };
    for (const auto& s : steps)
    {
        level.store (s.db);
        o.lastWasOnset = hits.step (s.dt);
        o.onsets += o.lastWasOnset ? 1 : 0;
    }
    o.live = hits.live;
    o.newestStrength = hits.newest().strength;
    return o;
}

TEST (Hits, OnsetsNeedLevelRiseAndSpacing)
{
    constexpr float frame = 1.0f / 60.0f;
    // The first of the n steps is the rise itself, so n steps hold n - 1 repeats. That is why 15
    // steps still sound and 16 have stopped.
    const auto repeated = [] (float db, int n) { return std::vector<Step> ((size_t) n, Step { frame, db }); };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        Outcome expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The expected strengths follow (dB + 40) / 34, held between 0.25 and 1: -30 dB gives 10/34,
    // -5 dB would give 35/34 and becomes 1, and -44.9 dB would be negative and becomes 0.25. A
    // rise that comes too soon leaves the newest strength at that of the first onset.
    const Case cases[] = {
        { "exactly -45 dB is no onset", { { frame, -45.0f } }, { 0, false, true, 0.0f } },
        { "-44.9 dB over a low smoothed level, weakest strength", { { frame, -44.9f } }, { 1, true, true, 0.25f } },
        { "a loud onset is full strength", { { frame, -6.0f } }, { 1, true, true, 1.0f } },
        { "a second rise 0.05 s later is too soon", { { frame, -30.0f }, { 0.05f, -10.0f } }, { 1, false, true, 10.0f / 34.0f } },
        { "one 0.07 s later counts", { { frame, -30.0f }, { 0.05f, -10.0f }, { 0.02f, -5.0f } }, { 2, true, true, 1.0f } },
        { "a steady level makes no second onset", repeated (-20.0f, 10), { 1, false, true, 20.0f / 34.0f } },
        { "-60 dB is silence", { { frame, -60.0f } }, { 0, false, false, 0.0f } },
        { "NaN is silence", { { frame, nan } }, { 0, false, false, 0.0f } },
        { "14 repeats still sound", repeated (-20.0f, 15), { 1, false, true, 20.0f / 34.0f } },
        { "15 repeats are a stopped slot", repeated (-20.0f, 16), { 1, false, false, 20.0f / 34.0f } },
    };
    for (const auto& c : cases)
    {
        const auto o = run (c.steps);
        EXPECT_EQ (o.onsets, c.expected.onsets) << c.name;
        EXPECT_EQ (o.lastWasOnset, c.expected.lastWasOnset) << c.name;
        EXPECT_EQ (o.live, c.expected.live) << c.name;
        EXPECT_NEAR (o.newestStrength, c.expected.newestStrength, 1e-6f) << c.name;
    }
}

TEST (Hits, SilenceAfterRepeatsAndTheRingOfSixteen)
{
    std::atomic<float> level { -120.0f };
    Hits hits;
    hits.level = &level;

    // Stopped publishing: loudness 0 and the smoothed level releases toward -120 over 0.3 s.
    level = -9.0f;
    // One new value and 15 repeats, just enough for the detector to treat the slot as stopped.
    for (int i = 0; i < 16; ++i)
        hits.step (0.01f);
    EXPECT_FALSE (hits.live);
    EXPECT_EQ (hits.loudness, 0.0f);
    const float before = hits.smoothedDb;
    hits.step (0.3f);
    // A step as long as the 0.3 s release covers 1 - 1/e, about 63 percent, of the way to -120.
    // The atomic still holds -9, so this also shows that a stale level is no longer followed.
    EXPECT_NEAR (hits.smoothedDb, before + (1.0f - std::exp (-1.0f)) * (-120.0f - before), 1e-3f);

    // Seventeen onsets: the newest overwrote the oldest record.
    Hits ring;
    ring.level = &level;
    // Each round lasts 0.6 s, a long quiet step and then a short loud one, so onset number i,
    // counted from zero, falls at 0.6 * (i + 1) seconds.
    for (int i = 0; i < 17; ++i)
    {
        level = -100.0f;
        ring.step (0.5f);   // falls back below the next rise
        level = -10.0f - (float) i * 0.01f;
        ASSERT_TRUE (ring.step (0.1f)) << i;
    }
    // head is the place the next onset will take. After 17 records in 16 places it is 17 - 16 = 1,
    // so the newest sits at 0 and the oldest at 1.
    EXPECT_EQ (ring.head, 1);
    EXPECT_FLOAT_EQ (ring.hits[0].time, ring.now);
    EXPECT_FLOAT_EQ (ring.newest().time, ring.now);
    EXPECT_NEAR (ring.hits[1].time, 1.2f, 1e-4f);   // the second onset is now the oldest

    // Without a level the clock runs and nothing else happens.
    Hits none;
    EXPECT_FALSE (none.step (0.25f));
    EXPECT_FLOAT_EQ (none.now, 0.25f);
    EXPECT_FALSE (none.live);
}

TEST (Hits, ListensOnlyToSlotsBelowNine)
{
    test::ModulationTrees trees;
    Hits hits;
    hits.listen (*trees.engine, 3);
    EXPECT_EQ (hits.level, &trees.engine->peakMeters (3)[0]);
    // The same object listened to slot 3 just before, so a slot out of range must clear the
    // pointer and not merely leave it alone.
    hits.listen (*trees.engine, 9);
    EXPECT_EQ (hits.level, nullptr);
    hits.listen (*trees.engine, -1);
    EXPECT_EQ (hits.level, nullptr);
}

TEST (BeatClock, FollowsTheHostOrRunsOnlyWhileTheInputSounds)
{
    TempoProvider tempo;
    struct Case
    {
        const char* name;
        double bpm;
        bool playing, valid, live;
        double expected;   // beats after 0.5 s from 1
    };
    // A free-running clock adds 0.5 * bpm / 60 beats: 120 BPM gives 1 beat, and the clamped 20 BPM
    // gives 20/120. The host's position replaces the count instead of adding to it, even when the
    // input is silent, but only if the host is playing and the position is valid.
    const Case cases[] = {
        { "silent input stands still", 120.0, false, false, false, 1.0 },
        { "live input at 120", 120.0, false, false, true, 2.0 },
        { "slow tempo clamped to 20", 10.0, false, false, true, 1.0 + 20.0 / 120.0 },
        { "fast tempo clamped to 999", 2000.0, false, false, true, 1.0 + 999.0 / 120.0 },
        { "playing host gives its position", 120.0, true, true, false, 7.5 },
        { "playing without a position runs freely", 120.0, true, false, true, 2.0 },
    };
    for (const auto& c : cases)
    {
        tempo.bpm = c.bpm;
        tempo.playing = c.playing;
        tempo.positionValid = c.valid;
        tempo.ppq = 7.5;
        double beats = 1.0;
        advanceBeats (beats, &tempo, c.live, 0.5f);
        EXPECT_NEAR (beats, c.expected, 1e-9) << c.name;
    }
    double beats = 0.0;
    advanceBeats (beats, nullptr, true, 0.5f);
    EXPECT_NEAR (beats, 1.0, 1e-9);   // 120 BPM without a provider
    // Four beats at the fallback tempo of 120 BPM last 4 * 0.5 = 2 s.
    EXPECT_NEAR (noteSeconds (4.0f, nullptr), 2.0, 1e-9);
}
} // namespace
} // namespace tolvar::ui::timefx
