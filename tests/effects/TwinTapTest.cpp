/*
 * Checks the two-head delay at three levels: its parameter table and value texts, the sound and
 * tail length of TwinTapCore, and the whole effect in a rig. The core tests start from a Settings
 * value, change a few fields and render a buffer in blocks of 128 samples, then compare echo
 * positions, levels or signs with worked times. A core keeps its line between renders, so tests
 * that need a build-up or a held loop pass the same core again, while the others get a fresh one.
 */
#include "effects/TwinTap.h"

#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (TwinTapParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::TwinTap);
    expectParameters ([&prefix] (auto& layout) { TwinTapEffect::parameters().addTo (layout, prefix); }, prefix, {
        switchRow ("unitA", "Twin Tap A in Beats", true),
        floatRow ("timeA", "Twin Tap Time A", 0, 1, 0.001f, 1, 0.66f).withText (0.66f, "172 ms"),
        floatRow ("beatsA", "Twin Tap Beats A", 0, 1, 0.001f, 1, 0.125f).withText (0.125f, "0.50 beats"),
        switchRow ("unitB", "Twin Tap B in Beats", true),
        floatRow ("timeB", "Twin Tap Time B", 0, 1, 0.001f, 1, 0.72f).withText (0, "0.0 ms"),
        floatRow ("beatsB", "Twin Tap Beats B", 0, 1, 0.001f, 1, 0.1875f).withText (1, "4.00 beats"),
        switchRow ("link", "Twin Tap Link", false),
        floatRow ("adjust", "Twin Tap Adjust", 0, 1, 0.001f, 1, 0).withText (1, "0.500"),
        choiceRow ("multiply", "Twin Tap Multiply", "1x|2x|4x|8x", 0),
        floatRow ("inLevel", "Twin Tap In", 0, 1, 0.001f, 1, 0.11f).withText (1, "28.5 dB"),
        switchRow ("autoGain", "Twin Tap Auto Gain", false),
        choiceRow ("algorithm", "Twin Tap Algorithm", "Classic|Parallel|Reverb|Series|CrissCross|Ping-Pong", 5),
        floatRow ("fbA", "Twin Tap Feedback A", 0, 1, 0.001f, 1, 0.55f).withText (0.8f, "80.0 %"),
        floatRow ("fbB", "Twin Tap Feedback B", 0, 1, 0.001f, 1, 0.55f).withText (0, "0.0 %"),
        floatRow ("outA", "Twin Tap Output A", 0, 1, 0.001f, 1, 1).withText (1, "0.0 dB"),
        floatRow ("outB", "Twin Tap Output B", 0, 1, 0.001f, 1, 1).withText (0, "-40.0 dB"),
        floatRow ("depth", "Twin Tap Depth", 0, 1, 0.001f, 1, 0).withText (0, "0.000"),
        floatRow ("rate", "Twin Tap Rate", 0, 1, 0.001f, 1, 0.3f).withText (1, "256.0 Hz"),
        switchRow ("freeze", "Twin Tap Freeze", false),
        choiceRow ("rolloff", "Twin Tap Rolloff", "Feedback|Output", 0),
        floatRow ("highCut", "Twin Tap High Cut", 0, 1, 0.001f, 1, 1).withText (0.5f, "3.5 kHz"),
        floatRow ("lowCut", "Twin Tap Low Cut", 0, 1, 0.001f, 1, 0.3f).withText (0.3f, "1.6 Hz"),
        floatRow ("panA", "Twin Tap Pan A", 0, 1, 0.001f, 1, 0.125f).withText (0.5f, "C"),
        floatRow ("panB", "Twin Tap Pan B", 0, 1, 0.001f, 1, 0.875f).withText (0, "L 60"),
        switchRow ("phaseA", "Twin Tap VCO A Invert", false),
        switchRow ("phaseB", "Twin Tap VCO B Invert", false),
        floatRow ("vcoA", "Twin Tap VCO A", 0, 1, 0.001f, 1, 1).withText (1, "1.00"),
        floatRow ("vcoB", "Twin Tap VCO B", 0, 1, 0.001f, 1, 1).withText (0.5f, "0.09"),
        choiceRow ("shape", "Twin Tap VCO Shape", "Triangle|Square|Sine|Ramp Up|Ramp Down", 2),
        switchRow ("flipA", "Twin Tap Output A Invert", false),
        switchRow ("flipB", "Twin Tap Output B Invert", false),
        switchRow ("enabled", "Twin Tap On", true),
    });
}
TEST (TwinTapParameters, ShowTheirValuesAsTheirTextsSay)
{
    const auto prefix = pid::effectPrefix (3, pid::TwinTap);
    // Some of these texts can be checked against the timing cases below. Adjust reads as the
    // factor on the delay time, 0.707 at 0.5 and 0.500 at 1, the same as the division by the
    // square root of 2 and by 2 there.
    expectTexts ([&prefix] (auto& layout) { TwinTapEffect::parameters().addTo (layout, prefix); }, prefix, {
        { "timeA", 1, "8000 ms" },
        { "timeB", 0.72f, "339 ms" },
        { "timeA", 0.3f, "2.9 ms" },
        { "panA", 1, "R 60" },
        { "highCut", 0, "Off" },
        { "highCut", 0.998f, "14.9 kHz" },
        { "lowCut", 0, "Off" },
        { "lowCut", 1, "1.0 kHz" },
        { "rate", 0.5f, "5.06 Hz" },
        { "rate", 0.3f, "1.05 Hz" },
        { "fbA", 1, "125.0 %" },
        { "depth", 1, "1.000" },
        { "depth", 0.5f, "0.031" },
        { "vcoA", 0, "0.00" },
        { "vcoA", 0.75f, "0.34" },
        { "vcoA", 0.9f, "0.66" },
        { "adjust", 0.5f, "0.707" },
        { "inLevel", 0, "-3.5 dB" },
    });
}

using Settings = TwinTapCore::Settings;
constexpr double rate = 48000.0;
constexpr int block = 128;
// The line samples the delay targets add back to the memory's latencies.
constexpr double latencyAllowance = 8.3;

// A plain two-head delay: no feedback or sweep, head A alone on the left, head B alone on the right.
Settings plainHeads()
{
    // At 120 BPM a beat lasts half a second, which is the 0.5 in the expected beat times. The hard
    // pans let a test read one head from each channel without the other mixed in.
    Settings s;
    s.fbA = s.fbB = 0.0f;
    s.depth = 0.0f;
    s.algorithm = TwinTapCore::parallel;
    s.panA = 0.0f;
    s.panB = 1.0f;
    s.transport.bpm = 120.0;
    return s;
}

// The buffer comes in by value, so the caller's input stays as it was and can be compared with the
// result. The core carries its line and loop on to the next call.
juce::AudioBuffer<float> render (TwinTapCore& core, const Settings& s, juce::AudioBuffer<float> buffer)
{
    processInBlocks (buffer, block, [&] (auto& view) { core.process (view, s); });
    return buffer;
}

juce::AudioBuffer<float> render (const Settings& s, juce::AudioBuffer<float> buffer)
{
    // Preparing with the same settings that are then processed means that no setting changes
    // during the render.
    TwinTapCore core;
    core.prepare (rate, block, s);
    return render (core, s, std::move (buffer));
}

// A burst of noise on both channels at the start of a silent buffer.
juce::AudioBuffer<float> noiseBurst (int burst, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    const auto source = noise (1, burst, 5);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, source, 0, 0, burst);
    return buffer;
}

// The lag at which a channel of the output best matches the input burst.
int echoLag (const juce::AudioBuffer<float>& input, int burst, const juce::AudioBuffer<float>& output, int channel)
{
    // This is a plain cross-correlation against the left input. The sum is signed, so an inverted
    // echo would score low, and of equal sums the earliest lag wins. The bound on the lag keeps
    // the last read, lag + burst - 1, inside the output. The result is a true echo time only if
    // the echo is the strongest copy of the burst, so the settings need feedback off and one head
    // on the channel.
    int best = 0;
    double bestSum = -1.0;
    const float* in = input.getReadPointer (0);
    const float* out = output.getReadPointer (channel);
    for (int lag = 0; lag + burst <= output.getNumSamples(); ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i < burst; ++i)
            sum += in[i] * out[lag + i];
        if (sum > bestSum)
        {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

// The first echo lands at the head's time, lengthened by Multiply and shortened by Adjust, plus the
// latency allowance (in line samples).
TEST (TwinTapTiming, TheFirstEchoSitsAtTheHeadsTimeScaledByMultiplyAndAdjust)
{
    struct Case { const char* name; float unit, time, beats, multiply, adjust; double expectedSeconds; };
    // The ms rows share two base times, 0.17195529 s at 0.66 and 0.0281458 s at 0.5. Beats 0.125
    // gives 0.125 * 4.072 = 0.509 beats, or 0.2545 s at 120 BPM. In the last row 4x and a halving
    // by Adjust leave twice the base time.
    const Case cases[] = {
        { "ms mode, time 0.66", 0, 0.66f, 0, 0, 0, 0.17195529 },
        { "beats 0.125 at 120 BPM", 1, 0, 0.125f, 0, 0, 0.125 * 4.072 * 0.5 },
        { "2x", 0, 0.5f, 0, 1, 0, 2 * 0.0281458 },
        { "4x", 0, 0.5f, 0, 2, 0, 4 * 0.0281458 },
        { "8x", 0, 0.5f, 0, 3, 0, 8 * 0.0281458 },
        { "8x, adjust 0.5", 0, 0.5f, 0, 3, 0.5f, 8 * 0.0281458 / std::sqrt (2.0) },
        { "4x, adjust 1", 0, 0.5f, 0, 2, 1, 2 * 0.0281458 },
    };
    for (const auto& c : cases)
    {
        auto s = plainHeads();
        s.unitA = c.unit;
        s.timeA = c.time;
        s.beatsA = c.beats;
        s.multiply = c.multiply;
        s.adjust = c.adjust;
        // Multiply is a choice index, so 0, 1, 2 and 3 become the factors 1, 2, 4 and 8.
        const int factor = 1 << static_cast<int> (c.multiply);
        constexpr int burst = 2048;
        // Four bursts of room after the expected time hold the whole echo and the latency, which
        // reaches 8.3 * 8 = 66.4 samples at 8x.
        const auto input = noiseBurst (burst, static_cast<int> (c.expectedSeconds * rate) + 4 * burst);
        const double lag = echoLag (input, burst, render (s, input), 0);
        // One line sample lasts as many output samples as the factor, so both the allowance and
        // the tolerance grow with it. At 2x the echo is expected at 2702.0 + 16.6 samples, give or
        // take 4.
        EXPECT_NEAR (lag, c.expectedSeconds * rate + latencyAllowance * factor, 2.0 * factor + (factor == 1 ? 1.0 : 0.0)) << c.name;
    }
}

TEST (TwinTapTiming, OutputInvertNegatesItsHeadAlone)
{
    auto s = plainHeads();   // head A alone on the left, head B alone on the right
    // The length must reach past both heads. With the default beats, head A's echo starts near
    // sample 12224 and is complete, and head B's starts near 18332, so 20000 samples hold most of
    // it.
    const auto input = noiseBurst (2048, 20000);
    const auto plain = render (s, input);
    s.flipA = 1.0f;
    const auto flipped = render (s, input);
    for (int i = 0; i < plain.getNumSamples(); ++i)
    {
        // The signs are compared exactly, so the invert may only negate the finished sample and
        // must not alter what the line stores or how it rounds.
        ASSERT_EQ (flipped.getSample (0, i), -plain.getSample (0, i)) << i;
        ASSERT_EQ (flipped.getSample (1, i), plain.getSample (1, i)) << i;
    }
    // Two silent renders would also pass the comparisons above, so the echo has to be shown to be
    // there.
    EXPECT_GT (plain.getMagnitude (0, 0, 20000), 0.1f);
}

TEST (TwinTapTiming, PingPongAlternatesTheHeadsPansAtTimeAThenAPlusB)
{
    Settings s;   // the defaults: Ping-Pong, pans 0.125 and 0.875, feedback 0.55
    s.unitA = s.unitB = 0.0f;
    // In samples head A's time is about 8254 and head B's about 16293, which puts the three echoes
    // near 8254, 24547 and 32801.
    const double timeA = 0.17195529 * rate, timeB = 0.33944 * rate;
    auto input = noiseBurst (512, static_cast<int> (2.0 * timeA + timeB) + 4096);
    const auto output = render (s, input);

    // The loudest sample within 20 ms of each expected echo, and its side.
    for (const auto& [at, leftLouder] : { std::pair { timeA, true }, { timeA + timeB, false }, { 2.0 * timeA + timeB, true } })
    {
        // The sides are compared by energy, summed over the 512 samples of the burst and 96 more
        // for the latency, and not by a single peak.
        double left = 0.0, right = 0.0;
        for (int i = static_cast<int> (at); i < static_cast<int> (at) + 512 + 96; ++i)
        {
            left += output.getSample (0, i) * output.getSample (0, i);
            right += output.getSample (1, i) * output.getSample (1, i);
        }
        EXPECT_GT (left + right, 1.0) << at;
        EXPECT_EQ (left > right, leftLouder) << at;
        // Nothing comes before the echo.
        EXPECT_LT (output.getRMSLevel (0, static_cast<int> (at) - 2000, 1900) + output.getRMSLevel (1, static_cast<int> (at) - 2000, 1900), 1.0e-3f) << at;
    }
}

// Head A feeding itself through Classic with Link off: an echo train of a low sine.
Settings classicLoop (float feedback)
{
    // Starting from plainHeads keeps head B's feedback at zero, so the level of the train depends
    // on head A's feedback alone.
    auto s = plainHeads();
    s.algorithm = TwinTapCore::classic;
    s.unitA = 0.0f;
    s.timeA = 0.66f;
    s.panA = 0.5f;
    s.fbA = feedback;
    return s;
}

TEST (TwinTapLoop, FeedbackNinetyTenthsGrowsEachPassByItsGainUpToTheLimit)
{
    // The gains expected in these tests fit 1.25 times the square of the setting: 0.8 gives 0.8,
    // and 0.9 gives 1.0125, just above one. A loop at 0.9 therefore grows slowly until the limit
    // holds it.
    auto s = classicLoop (0.9f);
    s.lowCut = 0.0f;   // off, so that the burst's lowest partials pass as its tone does
    const int period = static_cast<int> (0.17195529 * rate);
    juce::AudioBuffer<float> input (2, 11 * period);
    input.clear();
    // At 60 Hz, 4800 samples are exactly six cycles, so the burst starts and ends at a zero
    // crossing and adds no click of its own.
    for (int i = 0; i < 4800; ++i)
        for (int c = 0; c < 2; ++c)
            input.setSample (c, i, 0.01f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 60.0 * i / rate)));
    const auto output = render (s, input);
    // Pass n begins near n * 8253 samples and slips later by the latency of each pass. Starting
    // 600 samples early and measuring 6000 leaves room for that around the 4800 of the burst. From
    // pass 2 to pass 10 the gain applies eight times, which makes about 1.104.
    const auto echo = [&] (int n) { return output.getRMSLevel (0, n * period - 600, 6000); };
    EXPECT_NEAR (echo (10) / echo (2), std::pow (1.0125, 8.0), 0.01);

    TwinTapCore core;
    core.prepare (rate, block, s);
    // The rounds share one core and differ in their noise seed, so the loop keeps filling for
    // 120000 samples, more than fourteen passes, and is driven into its limit.
    for (int round = 0; round < 20; ++round)
        render (core, s, noise (2, 6000, static_cast<unsigned> (round)));
    // The upper bound shows that the limit holds, and the lower one that the noise did drive the
    // line up to it.
    EXPECT_LE (core.linePeak(), 0.636f);
    EXPECT_GT (core.linePeak(), 0.6f);
}

TEST (TwinTapLoop, FreezeShutsTheInputOutAndHoldsTheLoop)
{
    // With the feedback at zero a loop that is not frozen would die after one echo, so a level
    // that lasts can only come from freeze.
    auto s = classicLoop (0.0f);
    s.timeA = 0.8f;   // 836 ms: a dozen passes in ten seconds
    TwinTapCore core;
    core.prepare (rate, block, s);
    // One second of sine is longer than the head's 836 ms, so the stretch that freeze repeats is
    // filled before it is switched on. A peak of 0.1414 has an RMS of 0.1, which is -20 dB.
    juce::AudioBuffer<float> fill (2, 48000);
    fillSine (fill, 300.0, rate, 0.1f * std::sqrt (2.0f));   // -20 dBFS
    render (core, s, fill);

    s.freeze = 1.0f;
    for (int second = 0; second < 10; ++second)
    {
        // Fresh noise goes in every second while the loop is held. If any of it got into the line,
        // the level would drift from -20 dB as the seconds pass.
        const auto out = render (core, s, noise (2, 48000, static_cast<unsigned> (second)));
        EXPECT_NEAR (rmsDb (out, 0, 0, 48000), -20.0f, 0.5f) << second;
    }
}

TEST (TwinTapLoop, TailsFollowFeedbackFreezeAndTheLongerHead)
{
    // The tail is worked out from the settings alone, without a core, so each case only has to
    // change the fields it is about.
    auto tailOf = [] (auto&& change) {
        Settings s;
        s.transport.bpm = 120.0;
        s.algorithm = static_cast<float> (TwinTapCore::parallel);
        change (s);
        return TwinTapCore::tailSeconds (s);
    };
    // A frozen loop does not decay, and neither does one whose gain is 1.0125, so both give the
    // 600 seconds that stand for an endless tail.
    EXPECT_EQ (tailOf ([] (Settings& s) { s.freeze = 1.0f; }), 600.0);
    EXPECT_EQ (tailOf ([] (Settings& s) { s.fbB = 0.9f; }), 600.0);
    // Feedback 0.8 on both heads (a gain of 0.8): 60 dB take 30.96 passes of head B's 381.75 ms.
    const double c = 1.0 - 60.0 / (20.0 * std::log10 (0.8));
    // The count c is 31.96: the 30.96 passes of decay and one more for the first echo. With the
    // fixed 0.1 s the tail is about 12.3 s. That 0.1 s is not stretched by Multiply or Adjust in
    // the case that follows.
    EXPECT_NEAR (tailOf ([] (Settings& s) { s.fbA = s.fbB = 0.8f; }), 0.38175 * c + 0.1, 1.0e-4);
    // Link gives head A head B's time; 8x and Adjust 1 stretch both by 4.
    EXPECT_NEAR (tailOf ([] (Settings& s) { s.fbA = s.fbB = 0.8f; s.link = 1.0f; s.multiply = 3.0f; s.adjust = 1.0f; }),
                 4.0 * 0.38175 * c + 0.1, 1.0e-4);
    // Ping-pong feeds back only after head A's 254.5 ms and head B's 381.75 ms in turn.
    EXPECT_NEAR (tailOf ([] (Settings& s) { s.fbA = s.fbB = 0.8f; s.algorithm = static_cast<float> (TwinTapCore::pingPong); }),
                 (0.2545 + 0.38175) * c + 0.1, 1.0e-4);
}

MotionRig twinTapRig() { return { pid::TwinTap, parameterAdderOf (pid::TwinTap) }; }

TEST (TwinTapEffect, AMonoBufferIsTheStereoLeftAndOnlyChannelZero)
{
    auto rig = twinTapRig();
    setAll (rig, { { "depth", 0.7f }, { "timeA", 0.2f }, { "unitA", 0.0f } });
    expectMonoIsTheStereoLeft (rig, 64);
}

TEST (TwinTapEffect, StaysFiniteOverRandomParametersWithoutAllocating)
{
    auto rig = twinTapRig();
    expectFiniteAndBoundedOverRandomSettings (rig, 40.0f, 0);
}
} // namespace
} // namespace tolvar
