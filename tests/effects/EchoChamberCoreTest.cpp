/*
 * Measures the echo core through its impulse response: the helpers build settings, render an
 * impulse in blocks of 128 and then look for echoes by position, peak level or spectrum. Expected
 * positions come from delay times at 48 kHz, where 1 ms is 48 samples, and expected spectra from
 * the response functions of the effect class, which ties the sound to the drawn curves. Further
 * tests cover the delay modes, reset, mono buffers, real-time behaviour and the reported tail.
 */
#include "effects/EchoChamberCore.h"

#include "effects/EchoChamber.h"
#include "effects/EchoChamberStyles.h"
#include "support/RealtimeGuard.h"
#include "support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar
{
namespace
{
using Settings = EchoChamberCore::Settings;
constexpr double rate = 48000.0;
// The usual impulse level and also the reference in dbAt, so an echo at unity gain reads 0 dB
// there. A test using dbAt has to keep its left impulse at this level.
constexpr float quiet = 0.01f; // -40 dBFS

Settings plainSingle()
{
    Settings s;
    // 100 ms puts the echoes 4,800 samples apart. Decay knobs at 0.5 are flat, so the loop gain
    // alone sets how fast they fade.
    s.time = 100.0f;
    s.feedback = 0.5f;
    s.lowDecay = s.midDecay = s.highDecay = 0.5f;
    return s;
}

// Flat EQ everywhere, so an impulse stays an impulse through the loop and the output.
Settings flat (Settings s)
{
    s.lowGain = s.midGain = s.highGain = 0.5f;
    s.lowDecay = s.midDecay = s.highDecay = 0.5f;
    return s;
}

// A style's writes into the settings, as a pick leaves them.
Settings withStyle (int index, Settings s = {})
{
    const auto& declared = EchoChamberEffect::parameters();
    const auto& names = EchoChamberEffect::styleParameterNames();
    // Declarations and fields run in parallel, so d finds the settings field behind a parameter's
    // suffix. A parameter the style doesn't list gives -1 and keeps the value passed in.
    for (size_t d = 0; d < declared.declarations().size(); ++d)
    {
        const int i = names.indexOf (declared.declarations()[d].suffix);
        if (i >= 0)
            declared.fields()[d].in (s) = echochamber::styleParameterValue (echochamber::styles[static_cast<size_t> (index)], i);
    }
    s.style = static_cast<float> (index);
    return s;
}

void render (EchoChamberCore& core, juce::AudioBuffer<float>& buffer, const Settings& s)
{
    for (int start = 0; start < buffer.getNumSamples(); start += 128)
    {
        // The block refers to the buffer's own memory, so the response replaces the input in
        // place. The last block may be shorter: 10,000 samples make 78 full blocks and one of 16.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        std::min (128, buffer.getNumSamples() - start));
        core.process (block, s);
    }
}

// The response to an impulse on each input, rendered in blocks of 128.
juce::AudioBuffer<float> impulse (const Settings& s, int samples, float leftIn = quiet, float rightIn = quiet)
{
    EchoChamberCore core;
    core.prepare (rate, 128, s);
    juce::AudioBuffer<float> out (2, samples);
    out.clear();
    out.setSample (0, 0, leftIn);
    out.setSample (1, 0, rightIn);
    render (core, out, s);
    return out;
}

float peakNear (const juce::AudioBuffer<float>& b, int channel, int at, int radius = 2)
{
    float peak = 0.0f;
    // The window includes both ends and is cut to the buffer, so a wide radius near the start or
    // end is allowed.
    for (int i = std::max (0, at - radius); i <= std::min (b.getNumSamples() - 1, at + radius); ++i)
        peak = std::max (peak, std::abs (b.getSample (channel, i)));
    return peak;
}

int loudestIn (const juce::AudioBuffer<float>& b, int channel, int from, int to)
{
    // The end is exclusive. Ties keep the earliest sample, so a silent window returns its own
    // start.
    int best = from;
    for (int i = from; i < to; ++i)
        if (std::abs (b.getSample (channel, i)) > std::abs (b.getSample (channel, best)))
            best = i;
    return best;
}

double dbAt (const juce::AudioBuffer<float>& b, int start, int length, double hz)
{
    return 20.0 * std::log10 (std::abs (test::dftAt (b.getReadPointer (0) + start, length, hz, rate)) / quiet);
}

TEST (EchoChamberCore, SingleEchoesFallOnTheGridAndDecayByTheLoopGain)
{
    const auto out = impulse (plainSingle(), 4800 * 5 + 100);
    float previous = 0.0f;
    for (int k = 1; k <= 5; ++k)
    {
        EXPECT_EQ (loudestIn (out, 0, 4800 * k - 400, 4800 * k + 400), 4800 * k) << k;
        const float level = std::abs (out.getSample (0, 4800 * k));
        if (k > 1)
        {
            // Half feedback is a loop gain of about 0.8, which is -1.94 dB per repeat.
            EXPECT_NEAR (20.0f * std::log10 (level / previous), -1.94f, 0.05f) << k;
        }
        previous = level;
    }
    // Silence from sample 0 on also shows that the core's output leaves out the dry impulse.
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;
}

TEST (EchoChamberCore, AccentMovesOddEchoesFromTheFirstPassOnly)
{
    auto s = plainSingle();
    const auto even = impulse (s, 10000);
    s.accent = 1.0f;
    const auto odd = impulse (s, 10000);
    // Full accent cuts the first echo to a tenth. The second keeps its level, so the cut is
    // applied outside the loop; inside it, the later echoes would inherit it.
    EXPECT_NEAR (20.0f * std::log10 (peakNear (odd, 0, 4800) / peakNear (even, 0, 4800)), -20.0f, 0.01f);
    EXPECT_NEAR (peakNear (odd, 0, 9600), peakNear (even, 0, 9600), 1.0e-7f);
}

TEST (EchoChamberCore, SyncedTimesFollowTheTempo)
{
    Settings s = plainSingle();
    s.sync = 1.0f;
    s.bpm = 120.0;
    s.division = 6.0f;
    // Division 6 is three quarters of a beat, so at 120 BPM it takes 0.75 x 0.5 s = 0.375 s, the
    // 18,000 samples expected further down.
    EXPECT_FLOAT_EQ (EchoChamberCore::timeOne (s), 0.375f);
    s.division = 16.0f;
    EXPECT_FLOAT_EQ (EchoChamberCore::timeOne (s), 0.09375f * 0.5f);
    s.sync = 0.0f;
    // An unsynced time of 6,000 ms is held to the 5 s maximum.
    s.time = 6000.0f;
    EXPECT_EQ (EchoChamberCore::timeOne (s), 5.0f);

    s.sync = 1.0f;
    s.division = 6.0f;
    const auto out = impulse (s, 18000 * 3 + 100);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR (loudestIn (out, 0, 18000 * k - 500, 18000 * k + 500), 18000 * k, 1) << k;
}

// The first echo passes the output EQ once, designed as the response function draws it.
TEST (EchoChamberCore, TheFirstEchoHasTheResponseTheEditorDraws)
{
    Settings s;
    s.time = 1000.0f;
    s.feedback = 0.0f;
    for (auto* knob : { &s.lowFreq, &s.lowGain, &s.lowDecay, &s.midFreq, &s.midRes, &s.midDecay, &s.highFreq, &s.highGain, &s.highDecay })
        *knob = 0.5f;
    s.midGain = 1.0f;
    // The values are positional and have to mirror the settings: the sixth is the mid gain, and
    // the third, seventh and tenth are the decays. The flag passed to eqResponseDb picks the
    // output curve when false and the Decay curve when true.
    const EchoChamberEffect::EqKnobs knobs { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f };

    // The second echo, at 2 s, is outside the window.
    const auto out = impulse (s, 48000 + 32768);
    for (double hz = 20.0; hz <= 20000.0; hz *= 1.1)
        EXPECT_NEAR (dbAt (out, 48000, 32768, hz), EchoChamberEffect::eqResponseDb (knobs, false, hz, 0.0), 0.1) << hz;
}

// Each trip around the loop adds the Decay curve, the loop gain and the compensation of the
// largest Decay boost.
TEST (EchoChamberCore, EachRepeatAddsTheDecayCurveTheEditorDraws)
{
    Settings s = flat ({});
    s.time = 1000.0f;
    s.feedback = 0.5f;
    s.lowFreq = s.midFreq = s.midRes = s.highFreq = 0.5f;
    s.lowDecay = 0.45f;
    s.midDecay = 0.7f;
    s.highDecay = 0.3f;
    const EchoChamberEffect::EqKnobs knobs { 0.5f, 0.5f, 0.45f, 0.5f, 0.5f, 0.5f, 0.7f, 0.5f, 0.5f, 0.3f };
    // The mid decay of 0.7 is the largest boost, 0.2 above flat on a 36 dB scale, so the loop is
    // turned down by 7.2 dB. With a loop gain near 0.8 that makes about -9.1 dB. Changing midDecay
    // means changing the 0.2 as well.
    const double loopDb = 20.0 * std::log10 (EchoChamberEffect::feedbackGain (0.5f)) - 0.2 * 36.0;

    // The second echo is compared with the first, so the output EQ, which both pass once, cancels
    // out and one trip around the loop remains.
    const auto out = impulse (s, 96000 + 32768);
    for (double hz = 20.0; hz <= 20000.0; hz *= 1.1)
        EXPECT_NEAR (dbAt (out, 96000, 32768, hz) - dbAt (out, 48000, 32768, hz),
                     loopDb + EchoChamberEffect::eqResponseDb (knobs, true, hz, 0.0), 0.1) << hz;
}

TEST (EchoChamberCore, AmRadioAddsItsOutputFiltersWhileItsOwnModelIsChosen)
{
    auto s = withStyle (20);
    s.time = 1000.0f;
    s.feedback = 0.0f;
    const auto own = impulse (s, 48000 + 16384);
    s.satType = 0; // a model of another style: the row's filters drop out
    const auto other = impulse (s, 48000 + 16384);
    // The 75.7 Hz resonance and the 4.86 kHz low-pass.
    EXPECT_GT (dbAt (own, 48000, 16384, 75.7) - dbAt (other, 48000, 16384, 75.7), 3.0);
    EXPECT_LT (dbAt (own, 48000, 16384, 12000.0) - dbAt (other, 48000, 16384, 12000.0), -6.0);

    // Automating the style alone switches them on and off as well.
    s.satType = 7;
    // The filters need both the style's row and its model. The model is back at 7 here and only
    // the row differs; the other settings remain as style 20 wrote them.
    s.style = 0;
    const auto masterRow = impulse (s, 48000 + 16384);
    EXPECT_GT (dbAt (own, 48000, 16384, 75.7) - dbAt (masterRow, 48000, 16384, 75.7), 3.0);
}

TEST (EchoChamberCore, PingPongAlternatesFromAMonoSum)
{
    auto s = plainSingle();
    s.mode = 2.0f;
    s.time = 300.0f;
    s.time2 = 200.0f;
    const auto out = impulse (s, 48000, quiet, 0.0f);
    // The first echo comes after 300 ms on the left, the next 200 ms later on the right, 14,400 +
    // 9,600 = 24,000, and then another 300 ms later on the left at 38,400.
    EXPECT_EQ (loudestIn (out, 0, 0, 20000), 14400);
    EXPECT_EQ (loudestIn (out, 1, 0, 30000), 24000);
    EXPECT_EQ (loudestIn (out, 0, 20000, 45000), 38400);
    // An impulse on the left alone has to match one of half the level on both inputs, since either
    // way the mono sum halves to the same value.
    EXPECT_NEAR (peakNear (out, 0, 14400), peakNear (impulse (s, 20000, 0.5f * quiet, 0.5f * quiet), 0, 14400), 1.0e-7f);
}

TEST (EchoChamberCore, FullCrossFeedbackRepeatsOnlyFromTheOtherSide)
{
    auto s = flat (plainSingle());
    s.mode = 1.0f;
    s.fbMix = 1.0f;
    // A right time of 7,200 samples keeps the crossed repeat at 12,000 clear of the left's own
    // repeat at 9,600.
    s.time2 = 150.0f;
    const auto out = impulse (s, 20000, quiet, 0.0f);
    // Left's own repeat would fall at 9600; the right's first repeat comes across from the left,
    // one right time after the left's first echo, with the opposite sign. (The self share is the
    // float cosine of a right angle, not quite 0.)
    EXPECT_LT (peakNear (out, 0, 9600, 100), 1.0e-6f * out.getSample (0, 4800));
    EXPECT_EQ (peakNear (out, 1, 7200, 100), 0.0f);
    EXPECT_GT (out.getSample (0, 4800), 0.0f);
    EXPECT_LT (out.getSample (1, 4800 + 7200), 0.0f);
    EXPECT_EQ (loudestIn (out, 1, 0, 16000), 4800 + 7200);
}

TEST (EchoChamberCore, DualAtWidthZeroIsTheScaledMid)
{
    auto s = plainSingle();
    s.mode = 1.0f;
    s.time2 = 150.0f;
    s.width = 0.75f; // side 1: each output is its own channel
    const auto wide = impulse (s, 12000, quiet, 0.4f * quiet);
    s.width = 0.0f;
    const auto narrow = impulse (s, 12000, quiet, 0.4f * quiet);
    for (int i = 0; i < 12000; ++i)
    {
        ASSERT_EQ (narrow.getSample (0, i), narrow.getSample (1, i)) << i;
        // An echo present on one side only comes out of both channels at sqrt(2) / 2, about 0.707
        // of its level.
        ASSERT_NEAR (narrow.getSample (0, i), std::sqrt (2.0f) * (wide.getSample (0, i) + wide.getSample (1, i)) / 2.0f, 1.0e-7f) << i;
    }
}

TEST (EchoChamberCore, RhythmPlaysItsTapsAlternatingSides)
{
    auto s = flat (plainSingle());
    s.mode = 3.0f;
    s.repeats = 16.0f;
    s.rhythmLength = 1000.0f;
    // 16 taps over 1,000 ms are 62.5 ms or 3,000 samples apart. The buffer ends before the
    // sixteenth at 48,000, so the loop checks fifteen, starting on the right, and expects exact
    // silence on the opposite side.
    s.time = 62.5f;
    s.panShape = 6.0f; // Alt 1
    s.feedback = 0.0f;
    const auto out = impulse (s, 46000);
    for (int j = 0; j < 15; ++j)
    {
        const int at = 3000 * (j + 1);
        const int side = j % 2 == 0 ? 1 : 0;
        EXPECT_NEAR (loudestIn (out, side, at - 1000, at + 1000), at, 1) << j;
        EXPECT_EQ (peakNear (out, 1 - side, at, 10), 0.0f) << j;
    }
}

TEST (EchoChamberCore, FullFeedbackStaysBelowTheLimitersCeiling)
{
    auto s = plainSingle();
    s.feedback = 1.0f;
    // At 20 ms the loop goes round about a hundred times in the two seconds rendered, enough for
    // growth to reach the limiter.
    s.time = 20.0f;
    const auto out = impulse (s, 96000, 0.9f, 0.9f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i)) && std::abs (out.getSample (c, i)) < 1.6f) << i;
    EXPECT_GT (peakNear (out, 0, 95000, 1000), 0.5f); // the loop grew instead of dying away
}

TEST (EchoChamberCore, AfterResetTheFirstEchoIsTheFirstSound)
{
    auto s = flat (plainSingle());
    s.feedback = 0.95f;
    EchoChamberCore core;
    core.prepare (rate, 128, s);
    juce::AudioBuffer<float> noise (2, 24000);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, random.nextFloat() - 0.5f);
    // Fills the delay lines with noise at high feedback, so anything that reset leaves behind
    // would break the exact zeros checked below.
    render (core, noise, s);

    core.reset (s);
    // One sample longer than the delay, so the last sample is the first echo.
    juce::AudioBuffer<float> out (2, 4801);
    out.clear();
    out.setSample (0, 0, quiet);
    out.setSample (1, 0, quiet);
    render (core, out, s);
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;
    EXPECT_GT (std::abs (out.getSample (0, 4800)), 0.0f);
}

TEST (EchoChamberCore, AMonoBufferGetsTheLeftOfAStereoOne)
{
    auto s = plainSingle();
    s.mode = 1.0f;
    s.offset = 3.0f;
    const auto stereo = impulse (s, 6000);
    EchoChamberCore core;
    core.prepare (rate, 128, s);
    juce::AudioBuffer<float> mono (1, 6000);
    mono.clear();
    mono.setSample (0, 0, quiet);
    render (core, mono, s);
    for (int i = 0; i < 6000; ++i)
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
}

TEST (EchoChamberCore, EveryModeRunsWithoutAllocatingOrLocking)
{
    auto busy = withStyle (20);
    busy.diffAmount = 0.6f;
    busy.diffSize = 0.7f;
    busy.wobDepth = 0.5f;
    busy.wobFB = busy.wobOut = 1.0f;
    busy.fbMix = 0.6f;
    busy.panShape = 1.0f;
    busy.repeats = 16.0f;
    // 40 ms is 1,920 samples and the run lasts 2,560, so the first delay time passes before the
    // final block is checked.
    busy.time = 40.0f;
    for (const float mode : { 0.0f, 1.0f, 2.0f, 3.0f })
    {
        busy.mode = mode;
        for (const float loop : { 0.0f, 1.0f })
        {
            busy.diffLoop = loop;
            EchoChamberCore core;
            core.prepare (rate, 128, busy);
            juce::AudioBuffer<float> buffer (2, 128);
            for (int block = 0; block < 20; ++block)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 128; ++i)
                        buffer.setSample (c, i, std::sin (0.01f * static_cast<float> (block * 128 + i)));
                // Created after the buffer is filled, so the guard watches the process call and
                // not the test's own work.
                test::RealtimeGuard guard;
                core.process (buffer, busy);
                ASSERT_TRUE (guard.isClean()) << "mode " << mode << ": " << guard.describe();
            }
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i))) << mode;
        }
    }
}

TEST (EchoChamberCore, TailsFollowTheLoopGainAndTheLongestTap)
{
    Settings s;
    s.feedback = 1.0f;
    EXPECT_DOUBLE_EQ (EchoChamberCore::tailSeconds (s), 1000000.1);
    s.feedback = 0.0f;
    // Zero feedback still leaves a loop gain of 0.05. Falling by 60 dB takes ln 0.001 / ln 0.05 =
    // 2.31 trips, plus one for the first echo, and 3.31 x 0.625 + 0.1 gives the 2.166 s checked
    // below.
    const double repeats = std::log (0.001) / std::log (0.05) + 1.0;
    EXPECT_NEAR (EchoChamberCore::tailSeconds (s), 0.625 * repeats + 0.1, 1.0e-3);
    EXPECT_NEAR (EchoChamberCore::tailSeconds (s), 2.166, 0.001);

    // Synced Rhythm at 30 BPM over 4 beats: taps every 1.5 s; the one at 7.5 s is past the lines,
    // so the latest kept tap, at 6 s, sets the tail.
    s.mode = 3.0f;
    s.sync = 1.0f;
    s.bpm = 30.0;
    s.lengthBeats = 3.0f;
    s.division = 6.0f;
    EXPECT_NEAR (EchoChamberCore::tailSeconds (s), (6.0 + 0.25) * repeats + 0.1, 1.0e-3);
    s.bpm = 120.0;
    EXPECT_NEAR (EchoChamberCore::tailSeconds (s), (4.0 + 0.25) * repeats + 0.1, 1.0e-3);
}
} // namespace
} // namespace tolvar
