/*
 * Checks the gain and pan effects: their parameter rows, the static functions that turn settings
 * into factors, and the cores that glide towards those factors. A core takes its starting settings
 * in prepare and new ones with each process call, and it keeps its place in a glide between calls.
 * The buffers hold constant values, so the output shows the gain curve directly, except for one
 * block of noise that must pass unchanged.
 */
#include "effects/GainPan.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (Gain, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (4, pid::Gain);
    expectParameters ([&] (auto& layout) { Gain::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("gain", "Gain", -60.0f, 24.0f, 0.01f, 2.0f, 0.0f),
        switchRow ("enabled", "Gain On", true),
        floatRow ("level", "Gain Level", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f),
    });
}

TEST (Gain, QuarterTravelReachesMinusEighteenDecibels)
{
    const auto prefix = pid::effectPrefix (4, pid::Gain);
    ParameterLayoutFixture fixture ([&] (auto& layout) { Gain::parameters().addTo (layout, prefix); });
    // With a skew of 2, a quarter of the travel maps to the square root of 0.25, half the range:
    // -60 + 84 * 0.5 = -18 dB.
    EXPECT_FLOAT_EQ (fixture.tree().getParameter (prefix + "gain")->convertFrom0to1 (0.25f), -18.0f);
}

TEST (Pan, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (4, pid::Pan);
    expectParameters ([&] (auto& layout) { Pan::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("pan", "Pan", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("enabled", "Pan On", true),
    });
}

TEST (Gain, TargetFactor)
{
    // The bottom of the range, -60 dB, counts as silence, while -59.99 dB still gives a factor of
    // about 0.001. Level multiplies the factor and is held to 0 .. 1, so 1.5 acts as 1 and -0.5 as
    // 0.
    const std::tuple<float, float, float> cases[] = {
        { 0.0f, 1.0f, 1.0f }, { -60.0f, 1.0f, 0.0f }, { -59.99f, 1.0f, juce::Decibels::decibelsToGain (-59.99f) },
        { 0.0f, 0.0f, 0.0f }, { -6.0f, 0.5f, 0.5f * juce::Decibels::decibelsToGain (-6.0f) }, { 0.0f, 1.5f, 1.0f },
        { 24.0f, -0.5f, 0.0f },
    };
    for (const auto& [db, level, expected] : cases)
        EXPECT_FLOAT_EQ (GainCore::targetFactor ({ db, level }), expected) << db << " dB, level " << level;
}

TEST (Gain, ZeroDecibelsIsBitExactAndChangesFadeInFiveMilliseconds)
{
    GainCore core;
    core.prepare (44100.0, 1024, {});
    juce::AudioBuffer<float> buffer (2, 1024);
    fillNoise (buffer, 1.0f, 2);
    const auto in = buffer;
    core.process (buffer, {});
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (buffer.getSample (1, i), in.getSample (1, i)) << i;

    // 0 to -6 dB in a straight line over 220 samples; a second change restarts from where it got to.
    juce::AudioBuffer<float> ones (1, 330);
    juce::FloatVectorOperations::fill (ones.getWritePointer (0), 1.0f, 330);
    core.process (ones, { -6.0f, 1.0f });
    const float target = juce::Decibels::decibelsToGain (-6.0f);
    // 5 ms at 44.1 kHz is 220.5 samples, cut to 220 steps. Index 109 is the 110th step, halfway,
    // at about 0.75; index 219 is the last step and must land on the target exactly.
    EXPECT_NEAR (ones.getSample (0, 109), 1.0f + (target - 1.0f) * 110.0f / 220.0f, 1.0e-5f);
    EXPECT_GT (ones.getSample (0, 218), target);
    EXPECT_EQ (ones.getSample (0, 219), target);
    EXPECT_EQ (ones.getSample (0, 329), target);

    juce::AudioBuffer<float> half (1, 110);
    juce::FloatVectorOperations::fill (half.getWritePointer (0), 1.0f, 110);
    core.process (half, { 0.0f, 1.0f });
    // The core works in place, so the buffer has to be refilled with ones before it can show the
    // next gain.
    juce::FloatVectorOperations::fill (half.getWritePointer (0), 1.0f, 110);
    core.process (half, { -12.0f, 1.0f });
    const float reached = target + (1.0f - target) * 0.5f;   // halfway back to 1
    // The second fade sets off from about 0.75, not from 1 or from the old target, and again takes
    // 220 steps; this is its first.
    EXPECT_NEAR (half.getSample (0, 0), reached + (juce::Decibels::decibelsToGain (-12.0f) - reached) / 220.0f, 1.0e-4f);
}

TEST (Pan, ConstantPowerNormalisedToTheCentre)
{
    // The centre has a gain of 1 on both sides, so the power sum is 2, and a hard turn puts all of
    // it on one side as sqrt (2). A position of -3 is held to -1.
    const std::tuple<float, float, float> extremes[] = {
        { -1.0f, juce::MathConstants<float>::sqrt2, 0.0f }, { 0.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, juce::MathConstants<float>::sqrt2 },
        { -3.0f, juce::MathConstants<float>::sqrt2, 0.0f },
    };
    for (const auto& [pan, left, right] : extremes)
    {
        const auto [gainL, gainR] = PanCore::channelGains (pan);
        EXPECT_EQ (gainL, left) << pan;
        EXPECT_EQ (gainR, right) << pan;
    }
    // Adding up 0.01f need not hit 1 exactly, so the ends are left to the table above.
    for (float pan = -1.0f; pan <= 1.0f; pan += 0.01f)
    {
        const auto [gainL, gainR] = PanCore::channelGains (pan);
        EXPECT_NEAR (gainL * gainL + gainR * gainR, 2.0f, 1.0e-6f) << pan;
    }
}

TEST (Pan, PositionSweepsOverTwentyMillisecondsAndMonoIsUntouched)
{
    PanCore core;
    core.prepare (48000.0, 2048, { -1.0f });
    juce::AudioBuffer<float> buffer (2, 2048);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 2048);
    core.process (buffer, { 1.0f });
    // 20 ms at 48 kHz is 960 samples, and index 479 is the 480th step, where the position is 0 and
    // both gains are 1. Fading the two gains in a straight line would give about 0.71 here, so
    // this shows that the position is what glides.
    const auto middle = PanCore::channelGains (-1.0f + 2.0f * 480.0f / 960.0f);
    EXPECT_NEAR (buffer.getSample (0, 479), middle.first, 1.0e-4f);
    EXPECT_NEAR (buffer.getSample (1, 479), middle.second, 1.0e-4f);
    EXPECT_EQ (buffer.getSample (0, 959), 0.0f);
    EXPECT_EQ (buffer.getSample (1, 2047), juce::MathConstants<float>::sqrt2);

    juce::AudioBuffer<float> mono (1, 16);
    juce::FloatVectorOperations::fill (mono.getWritePointer (0), 0.5f, 16);
    // A lone channel has no partner to balance against, so its samples must come out as they went
    // in whatever the position.
    core.process (mono, { -1.0f });
    EXPECT_EQ (mono.getSample (0, 15), 0.5f);
}
} // namespace
} // namespace tolvar
