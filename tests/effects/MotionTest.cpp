#include "effects/Motion.h"

#include "SlotEffectRig.h"
#include "effects/DivisionChoices.h"
#include "support/ParameterLayoutFixture.h"

#include <cmath>
#include <tuple>

namespace tolvar
{
namespace
{
using namespace test;

TEST (ShuffleParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (3, pid::Shuffle);
    expectParameters ([&] (auto& layout) { ShuffleEffect::addParameters (layout, prefix); }, prefix, {
        choiceRow ("division", "Shuffle Division", divisionItems, 2),
        choiceRow ("length", "Shuffle Length", "1/2 bar|1 bar|2 bars", 1),
        floatRow ("chance", "Shuffle Chance", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        floatRow ("reverse", "Shuffle Reverse", 0.0f, 1.0f, 0.001f, 1.0f, 0.25f).withText (0.25f, "0.250"),
        floatRow ("seed", "Shuffle Seed", 0.0f, 99.0f, 1.0f, 1.0f, 0.0f).withText (0.0f, "0"),
        switchRow ("enabled", "Shuffle On", true),
    });

    const double beats[] = { 2.0, 4.0, 8.0 };
    for (size_t i = 0; i < std::size (beats); ++i)
        EXPECT_EQ (ShuffleEffect::lengths[i].beats, beats[i]) << ShuffleEffect::lengths[i].name;
}

TEST (RotaryParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (4, pid::Rotary);
    expectParameters ([&] (auto& layout) { RotaryEffect::addParameters (layout, prefix); }, prefix, {
        switchRow ("fast", "Rotary Fast", false),
        floatRow ("ramp", "Rotary Ramp", 0.05f, 4.0f, 0.001f, 0.5f, 0.8f).withText (0.8f, "0.800"),
        floatRow ("drive", "Rotary Drive", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        floatRow ("balance", "Rotary Balance", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("width", "Rotary Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f).withText (0.8f, "0.800"),
        switchRow ("enabled", "Rotary On", true),
    });
}

constexpr double twoPi = juce::MathConstants<double>::twoPi;

SlotEffectRig rotaryRig() { return { pid::Rotary, RotaryEffect::addParameters }; }

// Readouts are written at the start of a block, so an empty block brings them up to date.
void refreshReadouts (Effect& effect)
{
    juce::AudioBuffer<float> empty (2, 0);
    effect.process (empty);
}

TEST (RotaryEffect, RotorsStartAtTheirSettingsSpeedAndTurn)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        float fast;
        double horn, drum;
    };
    for (const auto& c : { Case { 0.0f, 0.8, 0.67 }, Case { 1.0f, 6.8, 5.9 } })
    {
        auto rig = rotaryRig();
        rig.set ({ { "fast", c.fast } });
        auto effect = rig.create (rate, 512);
        juce::AudioBuffer<float> buffer (2, 10000);
        buffer.clear();
        runInBlocks (*effect, buffer, 512);
        refreshReadouts (*effect);
        EXPECT_NEAR (rig.readout (2), c.horn, 1.0e-5) << c.fast;
        EXPECT_NEAR (rig.readout (3), c.drum, 1.0e-5) << c.fast;
        EXPECT_NEAR (rig.readout (0), std::fmod (twoPi * c.horn * 10000 / rate, twoPi), 1.0e-3) << c.fast;
        EXPECT_NEAR (rig.readout (1), std::fmod (juce::MathConstants<double>::halfPi + twoPi * c.drum * 10000 / rate, twoPi), 1.0e-3)
            << c.fast;
    }
}

TEST (RotaryEffect, SpeedsGlideWithTheDrumFourTimesSlower)
{
    constexpr double rate = 48000.0;
    auto rig = rotaryRig();
    rig.set ({ { "fast", 0.0f }, { "ramp", 0.8f } });
    auto effect = rig.create (rate, 480);
    juce::AudioBuffer<float> buffer (2, 480);
    buffer.clear();
    effect->process (buffer);
    rig.set ({ { "fast", 1.0f } });
    // 10 ms blocks: 63 % of the way after one ramp time for the horn and four for the drum.
    int played = 0;
    for (const auto& [blocks, horn, drum] : { std::tuple { 80, 6.8 - 6.0 * std::exp (-1.0), 5.9 - 5.23 * std::exp (-0.25) },
                                              std::tuple { 320, 6.8 - 6.0 * std::exp (-4.0), 5.9 - 5.23 * std::exp (-1.0) } })
    {
        for (; played < blocks; ++played)
            effect->process (buffer);
        refreshReadouts (*effect);
        EXPECT_NEAR (rig.readout (2), horn, 1.0e-3) << blocks;
        EXPECT_NEAR (rig.readout (3), drum, 1.0e-3) << blocks;
    }
}

TEST (RotaryEffect, BalanceChoosesTheRotor)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        float balance;
        double hz;
        bool heard;
    };
    const Case cases[] = {
        { -1.0f, 5000.0, false }, { -1.0f, 80.0, true },  { 1.0f, 80.0, false },
        { 1.0f, 5000.0, true },   { 0.0f, 80.0, true },   { 0.0f, 5000.0, true },
    };
    for (const auto& c : cases)
    {
        auto rig = rotaryRig();
        rig.set ({ { "balance", c.balance }, { "drive", 0.0f } });
        auto effect = rig.create (rate, 512);
        juce::AudioBuffer<float> buffer (2, 24000);
        fillSine (buffer, c.hz, rate, 0.1f);
        runInBlocks (*effect, buffer, 512);
        const float level = rmsDb (buffer, 0, 12000, 12000) - 20.0f * std::log10 (0.1f / std::sqrt (2.0f));
        if (c.heard)
            EXPECT_GT (level, -12.0f) << c.balance << " " << c.hz;
        else
            EXPECT_LT (level, -40.0f) << c.balance << " " << c.hz;
    }
}

TEST (RotaryEffect, WidthZeroPutsBothMicrophonesInOnePlace)
{
    auto rig = rotaryRig();
    rig.set ({ { "width", 0.0f }, { "fast", 1.0f } });
    auto effect = rig.create (44100.0, 37);
    auto buffer = noise (2, 8000, 4);
    runInBlocks (*effect, buffer, 37);
    for (int i = 0; i < 8000; ++i)
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << i;
}

TEST (RotaryEffect, StaysFiniteAndBoundedWithoutAllocating)
{
    auto rig = rotaryRig();
    expectFiniteAndBoundedOverRandomSettings (rig, 8.0f);
}
} // namespace
} // namespace tolvar
