/*
 * Checks the dub echo and the spring reverb as slot effects, each built through a rig that holds
 * its parameters. The echo tests start from makePlain, which pins the repeats to multiples of
 * 18000 samples so that they can be found by position. The expected output holds the echoes or the
 * reverb alone, without the dry input. A rig can still be changed after its effect is created, and
 * the freeze test relies on this to switch modes in the middle of a signal.
 */
#include "effects/Dub.h"

#include "effects/DivisionChoices.h"
#include "effects/MotionRig.h"
#include "effects/TailCases.h"
#include "support/Decay.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (DubEchoParameters, MatchTheStoredLayout)
{
    // Division 6 is 1/8D, counted from 0 in the shared list. At 120 BPM that lasts 375 ms, the
    // same as the default free time, so switching sync off at that tempo leaves the echo where it
    // was.
    const auto prefix = pid::effectPrefix (0, pid::DubEcho);
    expectParameters ([&] (auto& layout) { DubEchoEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("time", "Dub Echo Time", 20.0f, 2000.0f, 0.01f, 0.4f, 375.0f).withText (375.0f, "375.00"),
        switchRow ("sync", "Dub Echo Sync", true),
        choiceRow ("division", "Dub Echo Division", divisionItems, 6),
        floatRow ("feedback", "Dub Echo Feedback", 0.0f, 1.2f, 0.001f, 1.0f, 0.6f).withText (0.6f, "0.600"),
        floatRow ("lowCut", "Dub Echo Low Cut", 20.0f, 1000.0f, 0.1f, 0.4f, 150.0f).withText (150.0f, "150.0"),
        floatRow ("highCut", "Dub Echo High Cut", 500.0f, 12000.0f, 0.1f, 0.4f, 3500.0f).withText (3500.0f, "3500.0"),
        floatRow ("drive", "Dub Echo Drive", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f).withText (0.3f, "0.300"),
        floatRow ("wow", "Dub Echo Wow", 0.0f, 1.0f, 0.001f, 1.0f, 0.25f).withText (0.25f, "0.250"),
        switchRow ("pingpong", "Dub Echo Ping-Pong", false),
        switchRow ("freeze", "Dub Echo Freeze", false),
        floatRow ("duck", "Dub Echo Duck", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0").withLabel ("%"),
        switchRow ("enabled", "Dub Echo On", true),
    });
}

TEST (SpringReverbParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (1, pid::Spring);
    expectParameters ([&] (auto& layout) { SpringReverbEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("decay", "Spring Decay", 0.3f, 6.0f, 0.001f, 0.5f, 2.0f).withText (2.0f, "2.000"),
        floatRow ("tone", "Spring Tone", 1000.0f, 8000.0f, 0.1f, 0.5f, 4000.0f).withText (4000.0f, "4000.0"),
        floatRow ("drip", "Spring Drip", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f).withText (0.8f, "0.800"),
        floatRow ("length", "Spring Length", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        floatRow ("width", "Spring Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f).withText (0.7f, "0.700"),
        switchRow ("enabled", "Spring On", true),
    });
}

constexpr double rate = 48000.0;

MotionRig dubRig() { return { pid::DubEcho, test::parameterAdderOf (pid::DubEcho) }; }
MotionRig springRig() { return { pid::Spring, test::parameterAdderOf (pid::Spring) }; }

// A dub echo at 120 BPM synced to 1/8D (18000 samples at 48 kHz), with nothing moving the echo.
void makePlain (MotionRig& rig, float feedback)
{
    // Drive and the loop's low and high cut keep their defaults. Tests that build on this still
    // meet the saturation of drive 0.3 and repeats that the filters have spread out.
    setAll (rig, { { "wow", 0.0f }, { "feedback", feedback }, { "duck", 0.0f }, { "sync", 1.0f }, { "division", 6.0f } });
}

juce::AudioBuffer<float> clicks (int numSamples, float left, float right)
{
    // JUCE does not zero a new buffer, so it is cleared before the single sample is set on each
    // side.
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, 0, left);
    buffer.setSample (1, 0, right);
    return buffer;
}

TEST (DubEcho, AClickReturnsSaturatedOneEchoTimeLater)
{
    auto rig = dubRig();
    makePlain (rig, 0.0f);
    auto effect = rig.create (rate, 512);
    auto buffer = clicks (40000, 0.5f, 0.5f);
    processInBlocks (*effect, buffer, 512);
    // For a click of 0.5 this is tanh (1.1) / 2.2, about 0.364. The division by G undoes the gain
    // for small signals, so only louder ones are bent.
    const float expected = std::tanh (2.2f * 0.5f) / 2.2f;   // drive 0.3 gives G = 2.2
    // Apart from sample 18000 the tolerance is 0. The dry click must not appear, and the first
    // echo must be a single sample, which means the loop filters do not touch it.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_NEAR (buffer.getSample (c, i), i == 18000 ? expected : 0.0f, i == 18000 ? 1e-4f : 0.0f) << c << ", " << i;
    EXPECT_NEAR (expected, 0.3639f, 1e-4f);
}

TEST (DubEcho, PingPongStartsLeftAndAlternates)
{
    // The click enters on one side only, first left, then right. In both cases the first echo must
    // come out on the left.
    for (const auto& [left, right] : { std::pair { 0.5f, 0.0f }, { 0.0f, 0.5f } })
    {
        auto rig = dubRig();
        makePlain (rig, 0.8f);
        rig.set ("pingpong", 1.0f);
        auto effect = rig.create (rate, 512);
        auto buffer = clicks (4 * 18000 + 2000, left, right);
        processInBlocks (*effect, buffer, 512);
        for (int echo = 1; echo <= 4; ++echo)
        {
            // Echoes 1 and 3 belong to channel 0, echoes 2 and 4 to channel 1. The other side must
            // stay at least 60 dB lower.
            const int side = (echo - 1) % 2;
            // The loop filters spread each repeat over a few milliseconds.
            const float here = buffer.getRMSLevel (side, echo * 18000 - 10, 2000);
            EXPECT_GT (here, 1.0e-4f) << echo;
            EXPECT_LT (buffer.getRMSLevel (1 - side, echo * 18000 - 10, 2000), 1.0e-3f * here) << echo;
        }
    }
}

TEST (DubEcho, FreezeRepeatsThePatternAndShutsTheInputOut)
{
    auto rig = dubRig();
    makePlain (rig, 0.5f);
    auto effect = rig.create (rate, 512);
    // Exactly one echo time of noise, so the delay holds one full pattern when freeze is switched
    // on.
    auto buffer = noise (2, 18000, 4);
    processInBlocks (*effect, buffer, 512);
    rig.set ("freeze", 1.0f);
    // The frozen loop does not decay, so the tail is a very large number of seconds standing for
    // no end. It must change with the parameter itself, before another block is processed.
    EXPECT_EQ (effect->tailSeconds(), 1.0e6);

    // New noise plays on while frozen; after the 20 ms fade every pass repeats the one before.
    auto frozen = noise (2, static_cast<int> (10.0 * rate) + 2 * 18000, 5);
    processInBlocks (*effect, frozen, 512);
    // Comparison starts at the third pass, so the pass it looks back on lies after the fade as
    // well. With a tolerance of 1e-6, the loop may neither lose level nor let the new noise in
    // over ten seconds.
    for (int c = 0; c < 2; ++c)
        for (int i = 2 * 18000; i < frozen.getNumSamples(); i += 3)
            ASSERT_NEAR (frozen.getSample (c, i), frozen.getSample (c, i - 18000), 1e-6f) << c << ", " << i;
}

TEST (DubEcho, FeedbackAboveOneOscillatesWithinTheSaturation)
{
    auto rig = dubRig();
    makePlain (rig, 1.2f);
    auto effect = rig.create (rate, 512);
    auto buffer = noise (2, static_cast<int> (10.0 * rate), 6);
    // Only the first 4800 samples, a tenth of a second, carry noise. Whatever sounds later is kept
    // alive by the loop alone.
    for (int c = 0; c < 2; ++c)
        buffer.clear (c, 4800, buffer.getNumSamples() - 4800);
    processInBlocks (*effect, buffer, 512);
    // Without wow the echoes are the stored samples themselves.
    EXPECT_LE (buffer.getMagnitude (0, buffer.getNumSamples()), 1.0f / 2.2f);
    // The last second lies nearly ten seconds after the input stopped. With feedback below one the
    // echoes would have died away, so a remaining level shows that the loop sustains itself.
    EXPECT_GT (buffer.getRMSLevel (0, buffer.getNumSamples() - 48000, 48000), 0.01f);
}

TEST (DubEcho, WowSwingsTheDelayByItsDepth)
{
    auto rig = dubRig();
    makePlain (rig, 0.0f);
    rig.set ("wow", 1.0f);
    auto effect = rig.create (rate, 512);
    // Noise below about 800 Hz: its correlation peak is wide enough to stay the highest while the
    // delay moves by up to 25 samples within a window.
    auto input = noise (1, static_cast<int> (4.0 * rate), 7);
    // Coefficient of a one-pole low-pass at 800 Hz, about 0.1 at 48 kHz. It runs twice in a row
    // below for a steeper fall.
    const auto smoothing = static_cast<float> (1.0 - std::exp (-juce::MathConstants<double>::twoPi * 800.0 / rate));
    float once = 0.0f, twice = 0.0f;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        once += (input.getSample (0, i) - once) * smoothing;
        twice += (once - twice) * smoothing;
        input.setSample (0, i, twice);
    }
    auto buffer = input;
    processInBlocks (*effect, buffer, 512);

    // The lag of each 20 ms of the echo against the input, by cross-correlation.
    const int window = 960, reach = 260;
    double widest = 0.0;
    // The start leaves room for the longest lag: 20180 - 18260 = 1920, so the input is never read
    // before its first sample. It also skips the part where the first echo is just arriving.
    for (int start = 18000 + reach + 2 * window; start + window < buffer.getNumSamples(); start += window)
    {
        int best = 0;
        double bestScore = -1.0;
        // The lag whose product sum is largest is the delay in this window. Feedback is 0, so
        // there is one echo to find, and a reach of 260 leaves space beyond the expected swing of
        // about 206 samples.
        for (int lag = 18000 - reach; lag <= 18000 + reach; ++lag)
        {
            double score = 0.0;
            for (int i = 0; i < window; ++i)
                score += buffer.getSample (0, start + i) * input.getSample (0, start + i - lag);
            if (score > bestScore)
                bestScore = score, best = lag;
        }
        widest = std::max (widest, std::abs (best - 18000.0));
    }
    // The two swings are added because their peaks can coincide: 0.0043 s is 206.4 samples. The
    // measured maximum may exceed this by 2 samples, as lags are whole numbers, and must reach 90
    // percent of it, since a window seldom sits exactly on the peak.
    const double depth = (0.004 + 0.0003) * rate;
    EXPECT_LE (widest, depth + 2.0);
    EXPECT_GE (widest, 0.9 * depth);
}

TEST (DubEcho, DuckingLowersTheEchoesWhileInputPlaysAndLetsThemBack)
{
    // A click's repeats, with loud noise from 20000 to 40000 samples; the ducker acts on the output
    // only, so both runs hold the same loop.
    auto render = [] (float duck) {
        // Both renders use the same click and the same noise seed, so any difference between them
        // comes from the ducker.
        auto rig = dubRig();
        makePlain (rig, 0.9f);
        rig.set ("duck", duck);
        auto effect = rig.create (rate, 512);
        auto buffer = clicks (80000, 0.5f, 0.5f);
        auto loud = noise (2, 20000, 10);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 20000, loud, c, 0, 20000);
        processInBlocks (*effect, buffer, 512);
        return buffer;
    };
    const auto open = render (0.0f), ducked = render (100.0f);
    // The windows sit on repeats of the click: 17900 covers the first echo at 18000, 36000 the
    // second one in the middle of the noise, and 72000 the fourth, 32000 samples after the noise
    // has ended.
    const auto level = [] (const juce::AudioBuffer<float>& b, int start) { return b.getRMSLevel (0, start, 1000); };
    // The click itself ducked a little; 375 ms of release later most of it is back.
    EXPECT_GT (level (ducked, 17900), 0.85f * level (open, 17900));
    EXPECT_LT (level (ducked, 36000), 0.1f * level (open, 36000));
    EXPECT_GT (level (ducked, 72000), 0.9f * level (open, 72000));
}

TEST (DubEcho, TailIsTheEchoTimeTimesItsRepeats)
{
    // The number of repeats until the level has fallen to a thousandth, 60 dB, plus one for the
    // first echo: about 13.5 + 1 at feedback 0.6, times 0.375 s.
    const double defaults = 0.375 * (std::log (0.001) / std::log (0.6) + 1.0);
    EXPECT_NEAR (defaults, 5.45, 0.005);
    // Feedback above one and freeze both count as endless. Without feedback a single echo remains,
    // so the tail is just the echo time of 0.5 s.
    expectTails (pid::DubEcho, test::parameterAdderOf (pid::DubEcho), {
        { {}, defaults },
        { { { "feedback", 1.1f } }, 1.0e6 },
        { { { "freeze", 1.0f } }, 1.0e6 },
        { { { "sync", 0.0f }, { "time", 500.0f }, { "feedback", 0.0f } }, 0.5 },
    });
}

TEST (DubEcho, StaysFiniteWithoutAllocatingOverRandomParameters)
{
    expectFiniteOverRandomParameters (pid::DubEcho, test::parameterAdderOf (pid::DubEcho), 2.0f, false);
}

TEST (SpringReverb, StretchFollowsTheRate)
{
    // The stretch is a whole number of samples and does not scale exactly with the rate: 48 kHz
    // gives 6, while twice the rate gives 11, not 12. The test below relies on the 6.
    for (const auto& [sampleRate, stretch] : { std::pair { 44100.0, 5 }, { 48000.0, 6 }, { 96000.0, 11 } })
    {
        SpringReverbCore core;
        core.prepare (sampleRate, 512, {});
        EXPECT_EQ (core.stretch(), stretch) << sampleRate;
    }
}

TEST (SpringReverb, WithoutDripTheChainIsAPureDelay)
{
    // 80 stages of R = 6 samples, then the loop delay of 2520 samples at length 0.5.
    auto rig = springRig();
    // Width 1 keeps each spring on its own side, so the left channel shows one chain alone. The
    // expected arrival is 80 * 6 + 2520 = 3000 samples.
    setAll (rig, { { "drip", 0.0f }, { "width", 1.0f } });
    auto effect = rig.create (rate, 512);
    auto buffer = clicks (6000, 1.0f, 1.0f);
    processInBlocks (*effect, buffer, 512);
    int loudest = 0;
    // The search ends at 3400, well before a second trip through the loop could arrive.
    for (int i = 0; i < 3400; ++i)
        if (std::abs (buffer.getSample (0, i)) > std::abs (buffer.getSample (0, loudest)))
            loudest = i;
    EXPECT_NEAR (loudest, 3000, 2);
    for (int i = 0; i < 2990; ++i)
        ASSERT_EQ (buffer.getSample (0, i), 0.0f) << i;
}

TEST (SpringReverb, TheLoopGainSetsTheDecay)
{
    for (const float decay : { 1.0f, 2.0f, 4.0f })
    {
        auto rig = springRig();
        setAll (rig, { { "decay", decay }, { "width", 0.0f } });
        auto effect = rig.create (rate, 512);
        // The length grows with the decay, for example 2.1 s for a decay of 2 s. That is enough to
        // measure the slope without waiting for the tail to vanish.
        auto buffer = clicks (static_cast<int> ((0.8 * decay + 0.5) * rate), 1.0f, 1.0f);
        processInBlocks (*effect, buffer, 512);
        // The 250 Hz band lies far below the default tone of 4000 Hz, so the decay heard there
        // comes from the loop gain and hardly from the damping of the highs. Dividing by the decay
        // lets one tolerance of 10 percent serve all three settings.
        EXPECT_NEAR (t30Seconds (octaveBand (buffer, 0, 250.0, rate), rate) / decay, 1.0, 0.1) << decay;
    }
}

TEST (SpringReverb, WidthCrossMixesTheSprings)
{
    // The noise seed is fixed, so the renders differ only in width and block size. Blocks of one
    // sample leave nothing to group and serve as the reference for the grouped processing.
    auto render = [] (float width, int blockSize) {
        auto rig = springRig();
        setAll (rig, { { "width", width } });
        auto effect = rig.create (rate, blockSize);
        auto buffer = noise (2, 9000, 8);
        processInBlocks (*effect, buffer, blockSize);
        return buffer;
    };
    const auto centred = render (0.0f, 512), apart = render (1.0f, 512), oneByOne = render (1.0f, 1);
    for (int i = 0; i < centred.getNumSamples(); ++i)
    {
        // Width 0 puts y1 + y2 on both sides, width 1 twice each spring on its own side.
        ASSERT_EQ (centred.getSample (0, i), centred.getSample (1, i)) << i;
        // Half of 2 * y1 + 2 * y2 is y1 + y2 again. Doubling and halving are exact in floating
        // point, so the samples can be compared for equality.
        ASSERT_EQ (centred.getSample (0, i), 0.5f * (apart.getSample (0, i) + apart.getSample (1, i))) << i;
        // Running a group of samples side by side changes nothing against one at a time.
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (apart.getSample (c, i), oneByOne.getSample (c, i)) << c << ", " << i;
    }
}

TEST (SpringReverb, TailIsTheDecayAndTheLongestLoop)
{
    // The fraction is the float nearest to 101.6 ms, written in seconds. With a tolerance of
    // 1e-12, a plain 0.1016 would be about 1.5e-9 off and fail.
    expectTails (pid::Spring, test::parameterAdderOf (pid::Spring), { { { { "decay", 2.0f } }, 2.0 + 0.1015999984741211 } }, 1e-12);
}

TEST (SpringReverb, StaysFiniteWithoutAllocatingOverRandomParameters)
{
    expectFiniteOverRandomParameters (pid::Spring, test::parameterAdderOf (pid::Spring), 20.0f, false);
}
} // namespace
} // namespace tolvar
