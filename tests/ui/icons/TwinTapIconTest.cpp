/*
 * Checks the list of echo taps that TwinTapIcon computes from its knobs, without drawing anything.
 * A fixture sets the tempo and the exact default values, then writes a test's knobs into a rig and
 * has an icon made from them. The resulting taps are compared with times, gains, sides and heads
 * worked out by hand. Knob values stay in the rig between calls within a test, so later steps
 * build on earlier ones and their order matters.
 */
#include "ui/icons/TwinTapIcon.h"

#include "support/IconRig.h"

#include <gtest/gtest.h>

#include <map>

namespace tolvar::ui
{
namespace
{
using Tap = EchoTrainIcon::Tap;

struct TwinTap
{
    // The effect's defaults (both heads in beats, ping-pong) at 120 bpm.
    TwinTap()
    {
        rig.tempo.bpm = 120.0;
        // The knobs' steps round the defaults; the modulated values carry them exactly.
        for (auto [name, value] : { std::pair { "beatsA", 0.125f }, { "beatsB", 0.1875f }, { "fbA", 0.55f }, { "fbB", 0.55f } })
            rig.modulate (name, value);
    }

    // Only the named knobs are written; whatever earlier calls set stays in force for the icon
    // made here. The map hands them over in key order, so the order in a test's braces has no
    // effect.
    std::vector<Tap> train (const std::map<juce::String, float>& values)
    {
        for (const auto& [name, value] : values)
            rig.set (name, value);
        return rig.makeAs<TwinTapIcon>()->train();
    }

    test::IconRig rig { pid::TwinTap };
};

// The size check comes first because it leaves this helper on a mismatch, before the loop could
// index past the end of taps. It does not end the calling test, which goes on to its next check.
// The label tells the calls apart in a failure message.
void expectTaps (const std::vector<Tap>& taps, std::initializer_list<Tap> expected, const char* label)
{
    ASSERT_EQ (taps.size(), expected.size()) << label;
    size_t k = 0;
    for (const auto& e : expected)
    {
        EXPECT_NEAR (taps[k].delaySeconds, e.delaySeconds, 2e-4f) << label << " tap " << k;
        EXPECT_NEAR (taps[k].gain, e.gain, 6e-4f) << label << " tap " << k;
        EXPECT_EQ (taps[k].side, e.side) << label << " tap " << k;
        EXPECT_EQ (taps[k].secondHead, e.secondHead) << label << " tap " << k;
        ++k;
    }
}

TEST (TwinTapIcon, TrainsOfTheAlgorithmsAtTheDefaults)
{
    TwinTap t;
    // With head intervals A = 0.2545 s and B = 0.38175 s, ping-pong adds them in turn: A, A+B =
    // 0.63625, 2A+B = 0.89075, 2A+2B = 1.2725. Each tap has about 0.378 times the gain of the one
    // before, and the side flips with the head.
    expectTaps (t.train ({}),
                { { 0.2545f, 1.0f, 1, false }, { 0.63625f, 0.378f, -1, true }, { 0.89075f, 0.143f, 1, false },
                  { 1.2725f, 0.054f, -1, true }, { 1.527f, 0.0204f, 1, false } },
                "ping-pong");
    const std::initializer_list<Tap> aChain = { { 0.2545f, 1.0f, 0, false }, { 0.509f, 0.378f, 0, false },
                                                { 0.7635f, 0.143f, 0, false }, { 1.018f, 0.054f, 0, false },
                                                { 1.2725f, 0.0204f, 0, false } };
    auto parallel = t.train ({ { "algorithm", 1 } });
    // The taps are grouped by head, not sorted by time: A's five come first, so B's 0.38175 s
    // follows A's 1.2725 s. The slices here and below rely on that split at five.
    expectTaps (std::vector<Tap> (parallel.begin(), parallel.begin() + 5), aChain, "parallel A");
    expectTaps (std::vector<Tap> (parallel.begin() + 5, parallel.end()),
                { { 0.38175f, 0.8f, 0, true }, { 0.7635f, 0.3025f, 0, true }, { 1.14525f, 0.114f, 0, true },
                  { 1.527f, 0.043f, 0, true }, { 1.90875f, 0.0163f, 0, true } },
                "parallel B");
    auto classic = t.train ({ { "algorithm", 0 } });
    // In classic, B's first tap is at its own interval but its repeats step by A's: 0.38175 +
    // 0.2545 = 0.63625. A fifth B tap would have gain 0.7 x 0.0204 = 0.0143 and is left out, while
    // parallel B still keeps one of 0.0163.
    expectTaps (std::vector<Tap> (classic.begin() + 5, classic.end()),
                { { 0.38175f, 0.7f, 0, true }, { 0.63625f, 0.265f, 0, true }, { 0.89075f, 0.100f, 0, true },
                  { 1.14525f, 0.038f, 0, true } },
                "classic B");
    auto series = t.train ({ { "algorithm", 3 } });
    // In series B's taps are A+B = 0.63625 s apart, and each repeat loses both heads' feedback:
    // 0.8 x 0.378 x 0.378 = 0.114.
    expectTaps (std::vector<Tap> (series.begin() + 5, series.end()),
                { { 0.63625f, 0.8f, 0, true }, { 1.2725f, 0.114f, 0, true }, { 1.90875f, 0.0163f, 0, true } },
                "series B");
}

TEST (TwinTapIcon, HeadTimesUnitsMultiplyAdjustAndLink)
{
    TwinTap t;
    t.rig.set ("unitA", 0.0f);
    t.rig.set ("unitB", 0.0f);
    const struct
    {
        float time, seconds;
    } times[] = { { 0.66f, 0.17196f }, { 0.72f, 0.33868f }, { 1.0f, 8.0f }, { 0.0f, 0.0f } };
    for (const auto& c : times)
    {
        t.rig.set ("timeA", c.time);
        auto icon = t.rig.makeAs<TwinTapIcon>();
        // The tolerance scales with the expected time, so the last case, 0, has to match exactly.
        EXPECT_NEAR (icon->headSeconds (icon->unitAValue, icon->beatsAKnob, icon->timeAKnob), c.seconds, c.seconds * 1e-4f)
            << c.time;
    }

    // Multiply 2 and adjust 1: twice the interval. The choice stops at 8x.
    t.rig.set ("timeA", 0.66f);
    t.rig.set ("timeB", 0.72f);
    // Zero feedback leaves one tap per head, so index 0 is head A and index 1 is head B in the
    // checks that follow.
    auto plain = t.train ({ { "algorithm", 1 }, { "fbA", 0 }, { "fbB", 0 } });
    auto doubled = t.train ({ { "multiply", 2 }, { "adjust", 1 } });
    ASSERT_EQ (plain.size(), 2u);
    ASSERT_EQ (doubled.size(), 2u);
    EXPECT_NEAR (doubled[0].delaySeconds, 2.0f * plain[0].delaySeconds, 1e-5f);
    EXPECT_NEAR (doubled[1].delaySeconds, 2.0f * plain[1].delaySeconds, 1e-5f);

    // Link: head A takes B's interval, even across units.
    t.rig.set ("multiply", 0);
    t.rig.set ("adjust", 0);
    t.rig.set ("unitA", 1.0f);
    auto linked = t.train ({ { "link", 1 } });
    ASSERT_EQ (linked.size(), 2u);
    EXPECT_NEAR (linked[0].delaySeconds, 0.33868f, 1e-4f);
    EXPECT_EQ (linked[0].delaySeconds, linked[1].delaySeconds);
}

TEST (TwinTapIcon, FrozenAndEmptyTrains)
{
    TwinTap t;
    auto frozen = t.train ({ { "freeze", 1 } });   // ping-pong until 2 s
    // Frozen taps keep full gain, so time alone ends the train: the sixth is at 3A+3B = 1.90875 s
    // and a seventh would be at 2.16325 s.
    ASSERT_EQ (frozen.size(), 6u);
    for (const auto& tap : frozen)
        EXPECT_EQ (tap.gain, 1.0f);
    EXPECT_LE (frozen.back().delaySeconds, 2.0f);

    // Classic with no interval on head A: the B chain stops after 64 taps, all at Bt.
    t.rig.set ("unitA", 0.0f);
    // B's repeats step by A's interval, here 0, and freeze stops the gain from falling, so neither
    // time nor gain can end the chain. Without the limit on the count it would never finish. Head
    // A itself adds no taps.
    auto stuck = t.train ({ { "algorithm", 0 }, { "timeA", 0 }, { "freeze", 1 } });
    ASSERT_EQ (stuck.size(), 64u);
    for (const auto& tap : stuck)
        EXPECT_NEAR (tap.delaySeconds, 0.38175f, 1e-4f);

    // Ping-pong whose first tap lies past the icon: nothing to draw.
    auto late = t.train ({ { "algorithm", 5 }, { "timeA", 0.9f } });
    EXPECT_TRUE (late.empty());
}
} // namespace
} // namespace tolvar::ui
