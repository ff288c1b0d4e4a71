/*
 * Checks the phaser and swirl icons against known frequencies, drawn heights and the swirl
 * effect's own response. Both icons take knob values from the rig's parameters and a moving sweep
 * from readout 0, which the tests write by hand in place of a running effect. Time passes only
 * through advance, so fades and the count of still frames are exact. A new icon starts on the
 * current knob values, which is why many cases make one after setting a parameter.
 */
#include "ui/icons/PhaserIcon.h"
#include "ui/icons/SwirlIcon.h"

#include "effects/Swirl.h"
#include "support/IconRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

TEST (PhaserIcon, TheNotchSweepsAboutTheCentreOnTheAxis)
{
    test::IconRig rig (pid::Phaser);
    auto icon = rig.makeAs<PhaserIcon>();
    ASSERT_NE (icon, nullptr);
    // The sweep is symmetric in octaves: a quarter cycle either way multiplies or divides the
    // centre by about 3.98, as in 1200 * 3.98 = 4777 and 1200 / 3.98 = 301.4. The low end comes at
    // half pi, the high end at one and a half.
    const std::pair<float, float> cases[] = { { pi, 1200.0f }, { 1.5f * pi, 4777.0f }, { 0.5f * pi, 301.4f } };
    for (auto [phase, hz] : cases)
        EXPECT_NEAR (icon->notchHz (phase), hz, hz * 2e-4f) << phase;

    // Full depth pushes the notch off the axis at both ends.
    rig.set ("depth", 1.0f);
    rig.set ("center", 8000.0f);
    icon = rig.makeAs<PhaserIcon>();
    // The notch is held at the axis limits, 20000 Hz here and 20 Hz below.
    EXPECT_NEAR (icon->notchHz (1.5f * pi), 20000.0f, 1.0f);
    rig.set ("center", 100.0f);
    icon = rig.makeAs<PhaserIcon>();
    EXPECT_EQ (icon->notchHz (0.5f * pi), 20.0f);
}

TEST (PhaserIcon, LevelsOfTheAllPassChain)
{
    const struct
    {
        int stages;
        bool notch;
        float feedback;
        // 1.0 is fc itself; at 1e-6 the wet signal is practically in phase with the dry one.
        double ratio;
        float expected;
    } cases[] = {
        { 2, false, 0.0f, 1.0, 0.95f },      // the single notch at fc, drawn at the bottom
        { 2, false, 0.0f, 1e-6, 0.3f },      // flat: 0 dB at 30 %
        { 2, true, 0.0f, 1e-6, 0.16755f },   // notch mode: +6.02 dB
        { 4, true, 0.0f, 1.0, 0.16755f },    // four stages turn a whole cycle at fc: in phase again
        { 2, true, 0.5f, 1e-6, 0.3f - 0.022f * 20.0f * std::log10 (1.0f + 1.0f / 1.5f) },
    };
    // Heights grow downwards at 0.022 per dB from 0.3, so +6.02 dB gives 0.3 - 0.1325 = 0.1675,
    // and a cancelled signal stops at 0.95. In the feedback case the wet part shrinks to 1 / 1.5,
    // which leaves a gain of 1.667 or about 4.4 dB.
    for (const auto& c : cases)
        EXPECT_NEAR (PhaserIcon::level (c.stages, c.notch, c.feedback, c.ratio), c.expected, 2e-4f)
            << c.stages << " " << c.notch << " " << c.feedback << " " << c.ratio;
}

TEST (PhaserIcon, AStageChangeCrossFadesAlongTheSmoothWeight)
{
    test::IconRig rig (pid::Phaser);
    rig.set ("stages", 1.0f);   // four stages
    auto icon = rig.makeAs<PhaserIcon>();
    // The same argument is used for all three snapshots, so only the stage count can make them
    // differ.
    const auto four = icon->levels (1.0f);
    rig.set ("stages", 3.0f);   // eight
    icon->advance (0.08f);      // half-way through 160 ms
    const auto mid = icon->levels (1.0f);
    EXPECT_FLOAT_EQ (icon->stagesMorph.progress, 0.5f);
    for (int i = 0; i < 160; ++i)
        icon->advance (1.0f / 60.0f);
    const auto eight = icon->levels (1.0f);
    for (size_t i = 0; i < four.size(); i += 20)
        EXPECT_NEAR (mid[i], four[i] + (eight[i] - four[i]) * 0.5f, 1e-5f) << i;
    // Without a real difference between the two curves the blend check above would prove nothing.
    EXPECT_NE (four, eight);
}

TEST (PhaserIcon, RepaintsWhenThePublishedPhaseMoves)
{
    test::IconRig rig (pid::Phaser);
    auto icon = rig.make();
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    rig.readouts().set (0, 2.0f);
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    // The readout still holds 2.0, and an unchanged phase needs no repaint.
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    rig.set ("notch", 1.0f);
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    // Switching notch mode is a gradual change, not a jump within one frame.
    EXPECT_GT (test::framesToSettle (*icon), 5);
}

TEST (SwirlIcon, CornerScaleAndPublishedSweep)
{
    test::IconRig rig (pid::Swirl);
    // The scale is exponential, 5 * 4000^knob: the middle gives 5 * 63.25 = 316.23 Hz.
    const std::pair<float, float> scales[] = { { 0.0f, 5.0f }, { 0.5f, 316.23f }, { 1.0f, 20000.0f } };
    for (auto [knob, hz] : scales)
    {
        rig.set ("frequency", knob);
        auto icon = rig.makeAs<SwirlIcon>();
        ASSERT_NE (icon, nullptr);
        EXPECT_NEAR (icon->cornerHz(), hz, hz * 1e-4f) << knob;
    }

    rig.set ("frequency", 0.5f);
    auto icon = rig.makeAs<SwirlIcon>();
    rig.readouts().set (0, 1.0f);   // one octave up: twice the scale while the sweep runs
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    EXPECT_NEAR (icon->cornerHz(), 632.46f, 0.1f);
    int frames = 0;
    // The call that ends this loop is the first still frame; the 14 below make 15, and the one
    // after them is the sixteenth, which drops the sweep.
    while (icon->advance (1.0f / 60.0f))
        ++frames;
    EXPECT_EQ (frames, 0);   // a still sweep asks for nothing
    for (int i = 0; i < 14; ++i)
        icon->advance (1.0f / 60.0f);
    EXPECT_NEAR (icon->cornerHz(), 632.46f, 0.1f);   // 15 still frames: still live
    icon->advance (1.0f / 60.0f);
    EXPECT_NEAR (icon->cornerHz(), 316.23f, 0.05f);  // 16: the effect stopped, no sweep

    // Slot 9 has no readout to follow and no knob to read, so the corner falls back to that of a
    // knob at 0.5.
    auto outside = std::make_unique<SwirlIcon> (9, rig.tree(), rig.engine());
    EXPECT_EQ (outside->phaseFeed.source, nullptr);
    EXPECT_NEAR (outside->cornerHz(), 316.23f, 0.05f);
}

TEST (SwirlIcon, HeightsOfResponses)
{
    // The height is 0.5 - 0.02 * dB, held between +18 dB (0.14) and -23.4 dB (0.968), so 24 dB and
    // -30 dB land on the limits.
    const std::pair<float, float> cases[] = {
        { 0.0f, 0.5f }, { 18.0f, 0.14f }, { 24.0f, 0.14f }, { -18.0f, 0.86f }, { -23.4f, 0.968f }, { -30.0f, 0.968f },
    };
    for (auto [db, height] : cases)
        EXPECT_NEAR (SwirlIcon::heightOf (db), height, 1e-5f) << db;
    EXPECT_NEAR (SwirlIcon::pointHz (0), 30.0f, 1e-4f);
    EXPECT_NEAR (SwirlIcon::pointHz (SwirlIcon::numPoints - 1), 16000.0f, 0.1f);
}

TEST (SwirlIcon, TheCurveIsTheEffectsOwnResponseAndFadesBetweenStyles)
{
    test::IconRig rig (pid::Swirl);
    const struct
    {
        int style;
        float frequency, resonance;
    } settings[] = { { 35, 0.5f, 0.2f }, { 0, 0.1f, 0.9f }, { 70, 0.9f, 0.0f }, { 12, 0.3f, 0.6f } };
    for (const auto& s : settings)
    {
        rig.set ("style", (float) s.style);
        rig.set ("frequency", s.frequency);
        rig.set ("resonance", s.resonance);
        auto icon = rig.makeAs<SwirlIcon>();
        const auto db = icon->responses();
        // Taken from the icon rather than recomputed from the knobs, so the effect gets identical
        // floats and the comparison can be exact.
        const float corner = icon->cornerHz(), resonance = icon->resonanceKnob.current();
        EXPECT_NEAR (resonance, s.resonance, 1e-6f);
        for (int i : { 0, 17, 60, 93, 120 })
            EXPECT_EQ (db[(size_t) i], SwirlEffect::responseDb (s.style, corner, resonance, SwirlIcon::pointHz (i)))
                << s.style << " at " << i;
    }

    auto icon = rig.makeAs<SwirlIcon>();   // style 12
    rig.set ("style", 40.0f);
    icon->advance (0.08f);
    // The smooth weight p * p * (3 - 2 * p) at p = 0.08 / 0.16 = 0.5; the fade mixes the two
    // responses in dB.
    const float m = 0.5f * 0.5f * 2.0f;
    const float corner = icon->cornerHz(), resonance = icon->resonanceKnob.current();
    for (int i : { 5, 50, 110 })
    {
        const float from = SwirlEffect::responseDb (12, corner, resonance, SwirlIcon::pointHz (i));
        const float to = SwirlEffect::responseDb (40, corner, resonance, SwirlIcon::pointHz (i));
        EXPECT_NEAR (icon->responses()[(size_t) i], from + (to - from) * m, 1e-4f) << i;
    }
}
} // namespace
} // namespace tolvar::ui
