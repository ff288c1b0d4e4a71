/*
 * Tests the wave simulation behind the wave icons, from single modes up to whole strikes. A strike
 * sets a field moving, ring() turns and damps its modes by the medium's settings, and at() reads
 * the shape at a position. On top of that, advance() turns jumps of the input level into strikes,
 * holds them for the pre-delay and brings the field back to rest. The field functions are tested
 * directly, the rest through a small icon with settable medium and pre-delay.
 */
#include "ui/icons/WaveIcons.h"

#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
// Samples 401 points including both ends. On a tie the first point wins, and where is left
// untouched if the field is zero everywhere, so the caller must initialise it.
float largestOnGrid (const WaveField& field, float* where = nullptr)
{
    float largest = 0.0f;
    for (int i = 0; i <= 400; ++i)
    {
        const float x = (float) i / 400.0f;
        if (std::abs (field.at (x)) > largest)
        {
            largest = std::abs (field.at (x));
            if (where != nullptr)
                *where = x;
        }
    }
    return largest;
}

// A medium under test, struck by the slot's live input.
struct TestWave : WaveIcon
{
    TestWave (const ModulationEngine& engine, int slot) : WaveIcon (engine, slot) {}
    Medium medium() const override { return m; }
    float preDelaySeconds() const override { return preDelay; }
    // No knob ever moves here, so what advance() returns depends on the wave and its input alone.
    bool stepKnobs (float, float) override { return false; }
    void paint (juce::Graphics&, juce::Rectangle<float>, juce::Colour) const override {}
    int pendingCount() const
    {
        int n = 0;
        // A strength above zero marks an entry that is waiting; the others are free.
        for (const auto& p : pending)
            n += p.strength > 0.0f ? 1 : 0;
        return n;
    }
    Medium m { 0.5f, 2.0f, 0.0f, 0.0f };
    float preDelay = 0.0f;
};

TEST (WaveField, AStrikeOfOneMovesTheFieldByAtMostOneAndARestingFieldIsZero)
{
    WaveField field;
    for (float x : { -1.0f, 0.0f, 0.3f, 1.0f, 2.0f })
        EXPECT_EQ (field.at (x), 0.0f) << x;

    WaveIcon::strike (field, 1.0f);
    float where = 0.0f;
    EXPECT_NEAR (largestOnGrid (field, &where), 1.0f, 1e-5f);
    // The crest is at 0.0625 = 25/400, which is a point of the sampling grid, so the tight
    // tolerance is fair.
    EXPECT_NEAR (where, 0.0625f, 1e-6f);
    // Positions outside 0..1 read the value at the nearer end.
    EXPECT_EQ (field.at (-1.0f), field.at (0.0f));
    EXPECT_EQ (field.at (2.0f), field.at (1.0f));
    EXPECT_EQ (field.peak, 1.0f);

    // Ringing conserves nothing it should not: the field never exceeds its strike.
    for (int i = 0; i < 400; ++i)
    {
        WaveIcon::ring (field, { 0.3f, 1.0f, 0.0f, 0.0f }, 1.0f / 240.0f);
        ASSERT_LE (largestOnGrid (field), 1.0f + 1e-4f) << i;
    }
}

TEST (WaveField, ModesTurnAndDecayByTheMedium)
{
    // One substep from a field with only mode 1 or mode k displaced: the angle it turns and the
    // factor it shrinks by.
    struct Case
    {
        const char* name;
        WaveIcon::Medium m;
        int k;
        double angleOverMode1;   // of an undispersed mode 1
        double decayOverMode1;   // decay rate over an undamped mode's
    };
    // Expected values are ratios to mode 1 of a medium with half period 0.5 s and decay 2 s.
    // Dispersion -1 slows mode k by the factor 1 - 0.35 k/32, so mode 32 turns 20.8 times as fast
    // instead of 32. In the last case 0.01 is raised to 0.05 for the half period and 0.1 for the
    // decay, giving ratios of 10 and 20.
    const Case cases[] = {
        { "no dispersion: mode k turns k times as fast", { 0.5f, 2.0f, 0.0f, 0.0f }, 7, 7.0, 1.0 },
        { "dispersion 1: k squared over 5", { 0.5f, 2.0f, 1.0f, 0.0f }, 10, 100.0 / 5.0, 1.0 },
        { "dispersion -1, lowest mode", { 0.5f, 2.0f, -1.0f, 0.0f }, 1, 1.0 - 0.35 / 32.0, 1.0 },
        { "dispersion -1, highest mode", { 0.5f, 2.0f, -1.0f, 0.0f }, 32, 32.0 * 0.65, 1.0 },
        { "high damping of mode 20", { 0.5f, 2.0f, 0.0f, 1.0f }, 20, 20.0, 5.0 },
        { "floors of half period and decay", { 0.01f, 0.01f, 0.0f, 0.0f }, 1, 0.5 / 0.05, 2.0 / 0.1 },
    };
    // The step has to be short: atan2 can only tell angles below half a turn. Mode 1 turns 0.0063
    // rad in it, and the fastest case about 0.13 rad.
    const float h = 0.001f;
    const double mode1Angle = juce::MathConstants<double>::pi / 0.5 * h;
    // A decay time of 2 s means a fall by e^-4.6, about 1 percent, over those 2 s.
    const double mode1Decay = 4.6 / 2.0 * h;
    for (const auto& c : cases)
    {
        WaveField field;
        // The field is filled by hand and not by strike(), so the resting flag has to be cleared
        // by hand too.
        field.resting = false;
        field.displacement[(size_t) c.k] = 1.0;
        WaveIcon::ring (field, c.m, h);
        // Displacement and velocity are treated as the two coordinates of a rotating point: its
        // angle is the turn and its distance from the origin is the decay. This works because
        // velocity is stored in the same scale as displacement.
        const double a = field.displacement[(size_t) c.k], b = field.velocity[(size_t) c.k];
        EXPECT_NEAR (std::atan2 (b, a) / mode1Angle, c.angleOverMode1, 1e-3 * c.angleOverMode1) << c.name;
        EXPECT_NEAR (-std::log (std::hypot (a, b)) / mode1Decay, c.decayOverMode1, 1e-3 * c.decayOverMode1) << c.name;
    }
}

TEST (WaveIcon, OnsetsStrikeAfterThePreDelayAndTheFieldComesToRest)
{
    test::ModulationTrees trees;
    // A reference into the engine's meters, so assigning to it is how the test feeds the icon its
    // input.
    auto& level = trees.engine->peakMeters (0)[0];

    TestWave wave (*trees.engine, 0);
    wave.preDelay = 0.1f;
    level = -10.0f;
    wave.advance (1.0f / 60.0f);
    EXPECT_EQ (wave.pendingCount(), 1);
    EXPECT_TRUE (wave.waveField().resting);
    for (int i = 0; i < 6; ++i)
        wave.advance (1.0f / 60.0f);   // 0.117 s: struck
    EXPECT_FALSE (wave.waveField().resting);
    EXPECT_EQ (wave.pendingCount(), 0);

    // Without a pre-delay the strike lands in the onset's own frame.
    TestWave now (*trees.engine, 1);
    trees.engine->peakMeters (1)[0] = -10.0f;
    now.advance (1.0f / 60.0f);
    EXPECT_FALSE (now.waveField().resting);
    // The expected peak is about 0.882 x 0.846 = 0.747.
    EXPECT_NEAR (now.waveField().peak, 30.0f / 34.0f * std::exp (-1.0f / 6.0f), 1e-4f);   // and a frame's decay

    // It rings, then snaps to rest and reports nothing more once peak and pickup are gone.
    int frames = 0;
    // The frame limit turns a field that never settles into a failed check rather than an endless
    // loop.
    while (now.advance (1.0f / 60.0f) && frames < 2000)
        ++frames;
    EXPECT_LT (frames, 2000);
    EXPECT_TRUE (now.waveField().resting);
    // Exactly zero, not just small: coming to rest clears what is left of the ringing.
    EXPECT_EQ (now.waveField().at (0.3f), 0.0f);
    EXPECT_FALSE (now.advance (1.0f / 60.0f));
}

TEST (WaveIcon, NineOnsetsWithinThePreDelayKeepEightStrikes)
{
    test::ModulationTrees trees;
    auto& level = trees.engine->peakMeters (0)[0];
    TestWave wave (*trees.engine, 0);
    wave.preDelay = 5.0f;
    // Each round takes 0.55 s, with half a second of silence so that the next jump counts as a new
    // onset. The ninth onset comes at 4.95 s, before the first strike is due at 5.55 s, so nothing
    // leaves the queue during the test.
    for (int i = 0; i < 9; ++i)
    {
        level = -100.0f;
        wave.advance (0.5f);
        level = -10.0f;
        wave.advance (0.05f);
    }
    EXPECT_EQ (wave.pendingCount(), 8);
    EXPECT_TRUE (wave.waveField().resting);
}

TEST (WaveIcon, SubstepsPerFrame)
{
    // Substeps run at 240 a second with at least one per frame: 0.1 s gives 24, while 0.001 s and
    // even 0 give 1.
    for (auto [dt, substeps] : { std::pair { 1.0f / 60.0f, 4 }, { 0.001f, 1 }, { 0.0f, 1 }, { 0.1f, 24 } })
        EXPECT_EQ (WaveIcon::substepsFor (dt), substeps) << dt;
}
} // namespace
} // namespace tolvar::ui
