/*
 * Tests the wobble effect as it sits in an engine slot, from its parameter table to its sound. The
 * audio tests build an instance through one helper, run buffers through it in place and compare
 * with an exact delay or with a delay worked out from the wow and flutter laws. Copies of the
 * input are therefore taken before processing. The effect's phases start at zero and run on from
 * block to block, which the sweep and readout tests count on.
 */
#include "effects/Wobble.h"

#include "support/EffectRig.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"
#include "support/RegisteredTypes.h"

#include <cmath>
#include <map>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (WobbleParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Wobble);
    // As range skews, the two odd factors put a round rate at mid travel: (0.7 / 3.9)^0.4035 = 0.5
    // for 0.8 Hz of wow, and (4 / 14)^0.5533 = 0.5 for 10 Hz of flutter.
    expectParameters ([&prefix] (auto& layout) { WobbleEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("amount", "Wobble Amount", 0, 100, 0.1f, 1, 10).withText (10, "10.0").withLabel ("%"),
        floatRow ("balance", "Wobble Wow/Flutter", 0, 100, 0.1f, 1, 10).withText (100, "100.0").withLabel ("%"),
        floatRow ("wowRate", "Wobble Wow Rate", 0.1f, 4, 0.001f, 0.40354353f, 0.4f).withText (0.8f, "0.800").withLabel ("Hz"),
        floatRow ("flutterRate", "Wobble Flutter Rate", 6, 20, 0.01f, 0.5532948f, 8).withText (10, "10.00").withLabel ("Hz"),
        switchRow ("stereo", "Wobble Stereo", false),
        switchRow ("enabled", "Wobble On", true),
    });
}
constexpr int slot = 6;

// Values are given in the parameters' own units, per cent and Hz, not normalised to 0..1.
SlotEffect makeWobble (const std::map<juce::String, float>& values, double sampleRate = 48000.0)
{
    return makeSlotEffect (pid::Wobble, test::parameterAdderOf (pid::Wobble), slot, values, sampleRate);
}

TEST (Wobble, AtAmountZeroIsAPureDelayOfTwentyOneMilliseconds)
{
    // The latency is 21 ms rounded up to whole samples: 44100 x 0.021 = 926.1 becomes 927, while
    // 48 kHz gives 1008 exactly.
    for (const auto& [rate, latency] : { std::pair { 44100.0, 927 }, std::pair { 48000.0, 1008 }, std::pair { 96000.0, 2016 } })
    {
        auto run = makeWobble ({ { "amount", 0.0f } }, rate);
        EXPECT_EQ (run.effect->latencySamples(), latency);
        auto buffer = noise (2, 4096, 5);
        const auto in = buffer;
        // Blocks of 37 samples make the delay run across many uneven block borders. The comparison
        // is exact, so at amount zero the read may not interpolate or scale.
        processInBlocks (buffer, 37, [&] (auto& view) { run.effect->process (view); });
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ (buffer.getSample (c, i), i >= latency ? in.getSample (c, i - latency) : 0.0f) << rate << " at " << i;
    }
}

TEST (Wobble, DepthLawsMeetTheirEndPoints)
{
    // The wow depth is flat up to 1 Hz and then loses 0.9 ms per octave at the points listed. The
    // largest wow and flutter depths here add up to 19.92 ms, less than the 21 ms base delay, so
    // the read stays behind the write.
    for (const auto& [rate, ms] : { std::pair { 0.1f, 16.5f }, std::pair { 1.0f, 16.5f }, std::pair { 2.0f, 15.6f }, std::pair { 4.0f, 14.7f } })
        EXPECT_NEAR (WobbleCore::wowDepthMs (rate), ms, 1.0e-4f) << rate;
    for (const auto& [rate, ms] : { std::pair { 6.0f, 3.42f }, std::pair { 10.0f, 2.83f }, std::pair { 20.0f, 1.78f } })
        EXPECT_NEAR (WobbleCore::flutterDepthMs (rate), ms, 1.0e-4f) << rate;
}

// A slow ramp comes out delayed; the cubic read is exact on it, so the delay of every sample shows.
TEST (Wobble, SweepsTheDelayByWowAndFlutter)
{
    const double rate = 48000.0, pi = juce::MathConstants<double>::pi;
    // At balance 50 both parts have their full depth. In the last row, amount 50 halves the 14.7
    // ms of wow at 4 Hz to 7.35, and balance 25 halves the flutter once more: 3.42 x 0.5 x 0.5 =
    // 0.855.
    const struct { float amount, balance, wowRate, flutterRate, stereo; double wowMs, flutterMs, wowHz, flutterHz; } rows[] = {
        { 100, 0, 0.5f, 8, 0, 16.5, 0, 0.5, 8 },
        { 100, 100, 0.5f, 20, 0, 0, 1.78, 0.5, 20 },
        { 100, 50, 4, 10, 1, 14.7, 2.83, 4, 10 },
        { 50, 25, 9, 3, 1, 7.35, 0.855, 4, 6 },   // rates out of range are clamped first
    };
    for (const auto& row : rows)
    {
        auto run = makeWobble ({ { "amount", row.amount }, { "balance", row.balance }, { "wowRate", row.wowRate },
                                 { "flutterRate", row.flutterRate }, { "stereo", row.stereo } }, rate);
        const int length = 48000;
        constexpr double slope = 1.0e-4;
        juce::AudioBuffer<float> buffer (2, length);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, (float) (slope * i));
        processInBlocks (buffer, 512, [&] (auto& view) { run.effect->process (view); });
        double worst = 0.0;
        // The longest delay in the table is about 1850 samples, so from 2048 on no read reaches
        // back before the start of the ramp.
        for (int i = 2048; i < length; i += 7)
            for (int c = 0; c < 2; ++c)
            {
                // Stereo moves the right channel's wow ahead by 0.8 pi, or 144 degrees; the
                // flutter has the same phase in both channels.
                const double wowPhase = 2.0 * pi * row.wowHz * i / rate + (c == 1 && row.stereo > 0.5f ? 0.8 * pi : 0.0);
                const double expected = 1008.0 + row.wowMs * 48.0 * std::sin (wowPhase)
                                      + row.flutterMs * 48.0 * std::sin (2.0 * pi * row.flutterHz * i / rate);
                // The output is slope x (i - delay), so dividing by the slope and subtracting from
                // i gives back the delay in samples.
                worst = std::max (worst, std::abs (i - buffer.getSample (c, i) / slope - expected));
            }
        EXPECT_LT (worst, 0.2) << "amount " << row.amount << " balance " << row.balance;
    }
}

TEST (Wobble, MonoBufferCarriesTheLeftChannelOnly)
{
    auto stereo = makeWobble ({ { "amount", 80.0f }, { "balance", 50.0f }, { "stereo", 1.0f } }, 48000.0);
    auto mono = makeWobble ({ { "amount", 80.0f }, { "balance", 50.0f }, { "stereo", 1.0f } }, 48000.0);
    auto both = noise (2, 4096, 9);
    juce::AudioBuffer<float> one (1, 4096);
    // Has to come before the stereo run, which overwrites its buffer.
    one.copyFrom (0, 0, both, 0, 0, 4096);
    processInBlocks (both, 512, [&] (auto& view) { stereo.effect->process (view); });
    processInBlocks (one, 512, [&] (auto& view) { mono.effect->process (view); });
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (one.getSample (0, i), both.getSample (0, i));
}

TEST (Wobble, PublishesBothPhasesAtTheStartOfEachBlock)
{
    auto run = makeWobble ({ { "wowRate", 0.5f }, { "flutterRate", 12.0f } }, 48000.0);
    auto& readouts = run.rig->rig.engine().readouts (slot);
    // The marker value shows afterwards which readouts the effect left alone: the last two must
    // still hold it.
    fillReadouts (readouts, -1.0f);
    juce::AudioBuffer<float> buffer (2, 480);
    run.effect->process (buffer);
    EXPECT_EQ (readouts.get (0), 0.0f);
    EXPECT_EQ (readouts.get (1), 0.0f);
    run.effect->process (buffer);
    // A block of 480 samples lasts 10 ms, so the second one starts 0.5 x 0.01 = 0.005 turns into
    // the wow and 12 x 0.01 = 0.12 turns into the flutter.
    EXPECT_NEAR (readouts.get (0), juce::MathConstants<float>::twoPi * 0.005f, 1.0e-5f);
    EXPECT_NEAR (readouts.get (1), juce::MathConstants<float>::twoPi * 0.12f, 1.0e-4f);
    EXPECT_EQ (readouts.get (2), -1.0f);
    EXPECT_EQ (readouts.get (3), -1.0f);
}

TEST (Wobble, StaysFiniteBoundedAndAllocationFree)
{
    expectFiniteOverRandomParameters (pid::Wobble, test::parameterAdderOf (pid::Wobble), 2.0f, true);
}
} // namespace
} // namespace tolvar
