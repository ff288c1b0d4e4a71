#include "ui/icons/ClipperIcon.h"
#include "ui/icons/DuckIcon.h"
#include "ui/icons/GainIcon.h"

#include "support/IconProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr float frame = 1.0f / 60.0f;

TEST (ClipperIcon, ClipLawAndRestingAmplitude)
{
    struct Case
    {
        const char* name;
        float v, ceiling, softness, expected;
    };
    const Case cases[] = {
        { "below the knee passes", 0.3f, 1.0f, 0.3f, 0.3f },
        { "hard clip at the ceiling", 1.4f, 0.8f, 0.0f, 0.8f },
        { "hard clip, negative", -1.4f, 0.8f, 0.0f, -0.8f },
        { "soft 1 saturates all", 0.5f, 1.0f, 1.0f, std::tanh (0.5f) },
        { "soft knee above 0.7", 1.0f, 1.0f, 0.3f, 0.7f + 0.3f * std::tanh (1.0f) },
        { "ceiling 0 flattens", 0.7f, 0.0f, 0.3f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ClipperIcon::clip (c.v, c.ceiling, c.softness), c.expected, 1e-6f) << c.name;
    EXPECT_EQ (ClipperIcon::amplitudeOf (-100.0f), 0.0f);

    test::IconProcessorRig rig;
    auto resting = rig.make<ClipperIcon>();   // a silent slot
    EXPECT_NEAR (resting->amplitude(), 1.6f * std::pow (10.0f, -0.3f / 20.0f), 1e-5f);   // about 1.546
    EXPECT_FALSE (resting->advance (frame));
    auto unbound = rig.make<ClipperIcon> (9);   // no parameters: the ceiling reads 0 dB
    EXPECT_NEAR (unbound->amplitude(), 1.6f, 1e-6f);
}

TEST (ClipperIcon, TheWaveJumpsWithALoudInputAndShrinksOver150Milliseconds)
{
    test::IconProcessorRig rig;
    auto clipper = rig.make<ClipperIcon>();
    const auto live = [&] (int frames, float db) {
        for (int i = 0; i < frames; ++i)
        {
            rig.levels (0, db + 0.001f * (float) (i % 2), 0.0f);
            clipper->advance (0.02f);
        }
    };
    live (30, 6.0f);   // fully faded in, the dot on the level
    EXPECT_NEAR (clipper->amplitude(), 2.0f, 0.01f);   // +6 dB at 0 dB input gain
    rig.set (0, pid::Clipper, "input", 12.0f);
    rig.levels (0, 0.0f, 0.0f);
    clipper->advance (0.5f);
    EXPECT_EQ (clipper->amplitude(), 2.5f);   // up at once, and capped

    // Back to silence: the live weight fades over 0.3 s and the wave shrinks to its resting size.
    rig.levels (0, -80.0f, -80.0f);
    EXPECT_GE (test::framesToSettle (*clipper), 0);
    EXPECT_NEAR (clipper->amplitude(), 1.6f * std::pow (10.0f, -0.3f / 20.0f), 0.003f);
}

TEST (GainIcon, WedgeHeightAndLevelTerm)
{
    const std::pair<float, float> heights[] = { { 0.0f, 0.08f + 0.37f * 60.0f / 84.0f }, { -60.0f, 0.08f },
                                                { -90.0f, 0.08f }, { 24.0f, 0.45f }, { 40.0f, 0.45f } };
    for (auto [db, half] : heights)
        EXPECT_NEAR (GainIcon::halfHeight (db), half, 1e-6f) << db;
    EXPECT_NEAR (GainIcon::totalDb (6.0f, 0.0f), 6.0f - 60.0f, 1e-4f);
    EXPECT_NEAR (GainIcon::totalDb (0.0f, 0.5f), 20.0f * std::log10 (0.5f), 1e-4f);
    EXPECT_NEAR (GainIcon::totalDb (0.0f, 3.0f), 0.0f, 1e-6f);
}

TEST (GainIcon, TheMeterFillsWithTheLiveOutputAndDrainsWhenItFreezes)
{
    test::IconProcessorRig rig;
    rig.levels (0, 0.0f, 0.0f);
    auto gain = rig.make<GainIcon>();
    EXPECT_FALSE (gain->advance (frame));   // the level has not changed since construction
    EXPECT_EQ (gain->meterLevel(), 0.0f);

    float out = 0.0f;
    for (int i = 0; i < 10; ++i)
    {
        out = i % 2 == 0 ? 0.0f : -0.001f;   // a live output near 0 dBFS
        rig.levels (0, 0.0f, out);
        gain->advance (0.05f);
    }
    EXPECT_NEAR (gain->meterLevel(), 1.0f, 0.001f);
    for (int i = 0; i < 15; ++i)
        gain->advance (frame);   // 15 identical frames still show it
    EXPECT_NEAR (gain->meterLevel(), 1.0f, 0.001f);
    gain->advance (0.12f);   // the 16th drains with 120 ms
    EXPECT_NEAR (gain->meterLevel(), std::exp (-1.0f), 0.002f);
    EXPECT_GE (test::framesToSettle (*gain), 0);
    EXPECT_EQ (gain->meterLevel(), 0.0f);

    // -60 dBFS and below leave it empty.
    for (int i = 0; i < 10; ++i)
    {
        rig.levels (0, 0.0f, -60.0f - (float) i);
        gain->advance (0.05f);
    }
    EXPECT_EQ (gain->meterLevel(), 0.0f);
}

TEST (DuckIcon, CurveLawAndPeriod)
{
    EXPECT_EQ (DuckIcon::gainAt (0.0f, 1.0f, 0.0f, 200.0f), 0.0f);      // hold 0: no ducking drawn
    EXPECT_EQ (DuckIcon::gainAt (300.0f, 1.0f, 0.0f, 200.0f), 0.0f);
    EXPECT_NEAR (DuckIcon::gainAt (1.0f, 1.0f, 30.0f, 200.0f), 1.0f - std::exp (-1.0f), 1e-6f);
    EXPECT_NEAR (DuckIcon::gainAt (230.0f, 1.0f, 30.0f, 200.0f), (1.0f - std::exp (-30.0f)) * std::exp (-1.0f), 1e-6f);
    EXPECT_NEAR (DuckIcon::gainAt (0.05f, 0.0f, 30.0f, 0.0f), 1.0f - std::exp (-0.5f), 1e-6f);   // attack floor 0.1 ms
    EXPECT_EQ (DuckIcon::phaseOfEnvelope (0.0f, 500.0f, 1.0f, 30.0f, 200.0f), 1.0f);   // every point reaches 0

    test::IconProcessorRig rig;
    struct Case
    {
        double bpm;
        float division, periodMs;
    };
    const Case cases[] = { { 120.0, 8.0f, 500.0f }, { 10.0, 8.0f, 3000.0f }, { 2000.0, 8.0f, 60000.0f / 999.0f },
                           { 120.0, 13.0f, 2000.0f }, { 120.0, 0.0f, 62.5f } };
    for (const auto& c : cases)
    {
        rig.processor.tempo.bpm = c.bpm;
        rig.set (0, pid::Duck, "division", c.division);
        auto duck = rig.make<DuckIcon>();
        duck->advance (frame);
        EXPECT_NEAR (duck->periodMs(), c.periodMs, 1e-3f) << c.bpm << " " << c.division;
    }
}

TEST (DuckIcon, TheDotFollowsTheReadoutsAndFadesWhenTheyFreeze)
{
    test::IconProcessorRig rig;
    rig.processor.tempo.bpm = 120.0;
    auto duck = rig.make<DuckIcon>();
    rig.readout (0, 0, 0.5f);
    rig.readout (0, 1, 0.75f);   // Beat mode position
    EXPECT_TRUE (duck->advance (frame));
    EXPECT_EQ (duck->dotPhase(), 0.75f);
    for (int i = 0; i < 40; ++i)
        duck->advance (0.05f);   // frozen readouts fade the dot out
    EXPECT_EQ (duck->dotVisibility(), 0.0f);
    EXPECT_FALSE (duck->advance (frame));

    // Sidechain mode: the latest point whose ducking reaches the envelope.
    rig.readout (0, 0, 0.0f);
    rig.readout (0, 1, -1.0f);
    duck->advance (frame);
    EXPECT_EQ (duck->dotPhase(), 1.0f);

    // Slot 9: readouts that never change show the dot briefly, then hide it for good.
    auto unbound = rig.make<DuckIcon> (9);
    EXPECT_TRUE (unbound->advance (0.05f));
    EXPECT_GT (unbound->dotVisibility(), 0.0f);
    for (int i = 0; i < 40; ++i)
        unbound->advance (0.05f);
    EXPECT_EQ (unbound->dotVisibility(), 0.0f);
    EXPECT_FALSE (unbound->advance (0.05f));
}
} // namespace
} // namespace tolvar::ui
