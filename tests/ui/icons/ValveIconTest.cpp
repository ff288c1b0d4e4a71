/*
 * Tests how the valve icon keeps its modelled waveform in step with knobs and meters while running
 * the model as seldom as it can. Knob and peak values go in through the rig, advance() moves the
 * icon on and says whether a repaint is due, and lastCycle() tells which inputs the current
 * waveform was computed from. The expected waveform comes from calling the effect's own cycle
 * function with those same inputs.
 */
#include "effects/Valve.h"
#include "icons/IconPictures.h"
#include "support/IconRig.h"
#include "ui/icons/ValveIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::IconRig;

// Works out the reference waveform. The effect takes linear gains, so decibels are converted
// first: +6 dB becomes 10^(6/20), about 1.995. The tests compare all 48 points for equality, so
// the icon has to pass the same arguments to the same function.
std::array<float, 48> directCycle (float level, float inputDb, float outputDb)
{
    std::array<float, 48> out {};
    ValveEffect::cycle (level, std::pow (10.0f, inputDb / 20.0f), std::pow (10.0f, outputDb / 20.0f), out.data(), 48);
    return out;
}

TEST (ValveIcon, DrawsTheEffectsOwnCycleAndRunsItAgainOnlyPastTheThresholds)
{
    IconRig rig (pid::Valve);
    rig.set ("input", 0.7f);    // +6 dB
    rig.set ("output", 0.4f);   // -3 dB
    auto icon = rig.make();
    auto& valve = dynamic_cast<ValveIcon&> (*icon);
    const float inputDb = ValveIcon::gainDb (rig.value ("input")), outputDb = ValveIcon::gainDb (rig.value ("output"));
    // The cycle is already right before any advance(), so an icon can be drawn as soon as it is
    // made.
    EXPECT_EQ (valve.modelCycle(), directCycle (0.5f, inputDb, outputDb));
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));   // the first frame always runs the model
    EXPECT_FLOAT_EQ (valve.lastCycle().inputDb, inputDb);
    EXPECT_FLOAT_EQ (valve.lastCycle().level, 0.5f);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));

    struct Step
    {
        float input;
        bool runs;
    };
    // 0.005 of the knob is 0.15 dB: a repaint with the old cycle; the model runs once the sum passes 0.2 dB.
    for (auto step : { Step { 0.705f, false }, Step { 0.709f, true }, Step { 0.710f, false }, Step { 0.6f, true } })
    {
        // This has to be a copy, since advance() may replace the stored cycle before the
        // comparison.
        const auto before = valve.lastCycle();
        rig.set ("input", step.input);
        EXPECT_TRUE (icon->advance (1.0f));   // a long frame lands the knob
        // Runs the icon until it asks for no more repaints, so the checks see a settled state.
        while (icon->advance (1.0f / 60.0f)) {}
        EXPECT_EQ (valve.lastCycle().inputDb != before.inputDb, step.runs) << step.input;
        EXPECT_NEAR (valve.lastCycle().inputDb, ValveIcon::gainDb (step.input), 0.2f);
        EXPECT_EQ (valve.modelCycle(), directCycle (0.5f, valve.lastCycle().inputDb, valve.lastCycle().outputDb)) << step.input;
    }

    // Turning "noisy" on changes the drawing only; its roughness is the same every frame.
    const auto before = valve.lastCycle();
    const auto clean = test::render (*icon, 120, 80);
    rig.set ("noisy", 1.0f);
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    EXPECT_EQ (valve.lastCycle().inputDb, before.inputDb);
    const auto rough = test::render (*icon, 120, 80);
    EXPECT_GT (test::differingPixels (clean, rough), 0);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    // Two renders of the same state must match pixel for pixel; roughness drawn from a running
    // random sequence would fail here.
    EXPECT_EQ (test::differingPixels (rough, test::render (*icon, 120, 80)), 0);
}

TEST (ValveIcon, ALiveSignalDrivesTheModelAndScrollsTheWave)
{
    IconRig rig (pid::Valve);
    auto icon = rig.make();
    auto& valve = dynamic_cast<ValveIcon&> (*icon);
    for (int frame = 0; frame < 120; ++frame)
    {
        // The input peak alternates by 0.01 dB so that no two frames in a row have the same
        // reading. -2 dB is a level of about 0.794, which the model level has to reach within
        // these two seconds.
        rig.setPeaks (-2.0f + (frame % 2) * 0.01f, -4.0f);
        EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    }
    EXPECT_NEAR (valve.modelLevel(), std::pow (10.0f, -2.0f / 20.0f), 0.03f);
    // The level used for the last cycle may trail the current one slightly, because small moves do
    // not run the model again.
    EXPECT_NEAR (valve.lastCycle().level, valve.modelLevel(), 0.021f);
    EXPECT_GT (valve.scrollPhase(), 1.0f);

    // A slot outside the chain never scrolls and models level 0.5.
    auto outside = rig.makeFor (9);
    for (int frame = 0; frame < 60; ++frame)
    {
        rig.setPeaks (-2.0f + (frame % 2) * 0.01f, -4.0f);
        outside->advance (1.0f / 60.0f);
    }
    auto& still = dynamic_cast<ValveIcon&> (*outside);
    EXPECT_EQ (still.scrollPhase(), 0.0f);
    EXPECT_EQ (still.modelLevel(), 0.5f);
    EXPECT_EQ (still.modelCycle(), directCycle (0.5f, -15.0f, -15.0f));   // absent knobs are 0: -15 dB
}

TEST (ValveIcon, GainsAndFillStrength)
{
    struct Case
    {
        float input, output, inputDb, strength;
    };
    // The strengths fit 0.22 + 0.18 x (input dB + output dB + 6) / 36 with the fraction held to
    // 0..1. Both at 15 dB give 36/36 and 0.40; both at -15 dB give less than 0 and so 0.22. The
    // last case shows that knobs outside 0..1 are clamped before the conversion.
    for (auto c : { Case { 0.5f, 0.5f, 0.0f, 0.25f }, Case { 1.0f, 1.0f, 15.0f, 0.40f }, Case { 0.0f, 0.0f, -15.0f, 0.22f },
                    Case { -0.3f, 2.0f, -15.0f, 0.22f + 0.18f * 6.0f / 36.0f } })
    {
        EXPECT_FLOAT_EQ (ValveIcon::gainDb (c.input), c.inputDb) << c.input;
        EXPECT_NEAR (ValveIcon::fillStrength (ValveIcon::gainDb (c.input), ValveIcon::gainDb (c.output)), c.strength, 1e-6f) << c.input;
    }
}
} // namespace
} // namespace tolvar::ui
