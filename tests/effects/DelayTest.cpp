/*
 * Tests the delay in three layers: the static lookups between knob positions, note divisions and
 * seconds; DelayCore driven with plain DelayControls; and the Delay effect reading its parameters
 * and the host tempo. The core tests mostly send an impulse through and add up the samples around
 * the spot where an echo is due, since the filters spread an echo without changing its sum.
 * Expected positions come from time * 48 samples per millisecond, or from beats and tempo when
 * synced. A core must be prepared before it processes, and the allocation and lock tests do so
 * before they start counting.
 */
#include "EffectFactory.h"
#include "effects/Delay.h"

#include "support/AllocationCounter.h"
#include "support/EffectRig.h"
#include "support/LockCounter.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

// Division numbers used in the other tests are positions in this table, for instance 7 for "1/4T",
// 8 for "1/4" and 13 for "1/1". The order is not by length: "1/8D" with 0.75 beats stands before
// "1/4T" with 0.667, so sorting the table would change what each number means.
TEST (DelayDivisions, RowsStandInTheirStoredOrder)
{
    const std::pair<const char*, float> rows[] = {
        { "1/32", 0.125f }, { "1/16T", 0.16666667f }, { "1/16", 0.25f }, { "1/16D", 0.375f },
        { "1/8T", 0.33333334f }, { "1/8", 0.5f }, { "1/8D", 0.75f }, { "1/4T", 0.6666667f },
        { "1/4", 1.0f }, { "1/4D", 1.5f }, { "1/2T", 1.3333334f }, { "1/2", 2.0f },
        { "1/2D", 3.0f }, { "1/1", 4.0f },
    };
    ASSERT_EQ (Delay::divisions.size(), std::size (rows));
    for (size_t i = 0; i < Delay::divisions.size(); ++i)
    {
        EXPECT_STREQ (Delay::divisions[i].name, rows[i].first) << i;
        EXPECT_EQ (Delay::divisions[i].beats, rows[i].second) << i;
    }
}

// Sorting by length only swaps neighbours: 3 with 4, 6 with 7 and 9 with 10. That makes the table
// its own inverse, so one array serves both to turn a division into its place by length and to
// turn a place back into a division. A new row that breaks this pairing would break one of the two
// directions.
TEST (DelayDivisions, ByLengthIsASelfInverseSortByBeats)
{
    const auto& order = Delay::divisionsByLength;
    for (size_t place = 0; place < order.size(); ++place)
    {
        const auto division = static_cast<size_t> (order[place]);
        ASSERT_LT (division, Delay::divisions.size());
        // Looking up twice must lead back to the start, for example place 3 to division 4 and
        // division 4 to place 3.
        EXPECT_EQ (static_cast<size_t> (order[division]), place);
        if (place > 0)
        {
            // Strictly less, so two divisions of equal length would fail as well.
            EXPECT_LT (Delay::divisions[static_cast<size_t> (order[place - 1])].beats, Delay::divisions[division].beats);
        }
    }
}

TEST (DelayDivisions, KnobZonesMapToDivisions)
{
    // The knob position is p = ((value - 1) / 1999)^0.4, and 13 p is rounded to the nearest place
    // by length, then mapped to a division. 350 gives 6.47, place 6, division 7. Values outside
    // the range hold at the ends, and NaN falls to the first division.
    const std::pair<float, int> cases[] = {
        { 1.0f, 0 },     { 0.0f, 0 },     { -50.0f, 0 },   { std::nanf (""), 0 },
        { 2000.0f, 13 }, { 2500.0f, 13 }, { INFINITY, 13 },
        { 350.0f, 7 },   // the default time: 13 p = 6.47, length place 6
        { 70.93f, 4 },   // 13 p = 3.4, length place 3
    };
    for (const auto& [value, division] : cases)
        EXPECT_EQ (Delay::divisionAt (value), division) << value;
}

TEST (DelayDivisions, TimeForDivisionSitsInsideItsZone)
{
    // The round trip is what lets a synced time be stored in the ordinary time parameter: the
    // value written for a division must be read back as that same division.
    for (int division = 0; division < 14; ++division)
        EXPECT_EQ (Delay::divisionAt (Delay::timeForDivision (division)), division) << division;

    // Length place p of 13 gives 1 + 1999 (p / 13)^2.5; an unknown index gives mid-travel.
    const std::pair<int, float> cases[] = {
        { 0, 1.0f }, { 13, 2000.0f }, { 8, 594.85f }, { 3, 1.0f + 1999.0f * std::pow (4.0f / 13.0f, 2.5f) },
        { 4, 1.0f + 1999.0f * std::pow (3.0f / 13.0f, 2.5f) }, { -1, 354.377f }, { 14, 354.377f },
    };
    // Divisions go through their place by length first, so 3 uses place 4 and 4 uses place 3. For
    // 8 the sum is 1 + 1999 * (8 / 13)^2.5 = 594.85.
    for (const auto& [division, time] : cases)
        EXPECT_NEAR (Delay::timeForDivision (division), time, 0.01f) << division;
}

// Seconds are beats * 60 / tempo, with the tempo raised to at least 20. A quarter at 0, 10 or -5
// beats per minute therefore gives 60 / 20 = 3 s. Unlike timeForDivision(), an index out of range
// is held at the nearest end: -3 counts as "1/32" and 99 as "1/1".
TEST (DelayDivisions, SecondsFollowTheTempoFlooredAtTwenty)
{
    struct Case
    {
        int division;
        double tempo;
        double seconds;
    };
    const Case cases[] = {
        { 8, 120.0, 0.5 },   { 8, 0.0, 3.0 },    { 8, 10.0, 3.0 },         { 8, -5.0, 3.0 },
        { 13, 60.0, 4.0 },   { 0, 300.0, 0.025 }, { 7, 120.0, 1.0 / 3.0 }, { 6, 120.0, 0.375 },
        { -3, 120.0, 0.0625 }, { 99, 120.0, 2.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Delay::secondsForDivision (c.division, c.tempo), c.seconds, 1e-7) << c.division << " at " << c.tempo;
}

TEST (DelayDivisions, LookupsDoNotAllocate)
{
    // The first calls set up the lookups' ranges; later ones are what the audio thread makes.
    const int first = Delay::divisionAt (350.0f);
    const float time = Delay::timeForDivision (8);

    // Counting starts only after both lookups have run once, so their one-time set-up is not
    // charged.
    test::AllocationCounter allocations;
    EXPECT_EQ (Delay::divisionAt (350.0f), first);
    EXPECT_EQ (Delay::timeForDivision (8), time);
    float sum = 0.0f;
    // Runs past both ends on purpose: indexes -2 to 15 for 14 divisions, and knob values from -300
    // to 2250 for a range of 1 to 2000.
    for (int i = -2; i < 16; ++i)
        sum += static_cast<float> (Delay::divisionAt (static_cast<float> (i * 150)) + Delay::timeForDivision (i)
                                   + Delay::secondsForDivision (i, 120.0));
    // Using the sum keeps the calls in the loop from being optimised away.
    EXPECT_GT (sum, 0.0f);
    EXPECT_EQ (allocations.count(), 0u);
}

// The order of the mode names gives the mode numbers used below: 0 is "Ping-pong", 1 "Stereo", 2
// "Wide", up to 7 for "1/4".
TEST (DelayParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (0, pid::Delay);
    expectParameters ([&] (auto& layout) { Delay::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("time", "Delay Time", 1.0f, 2000.0f, 0.01f, 0.4f, 350.0f).withText (350.0f, "350.00"),
        switchRow ("sync", "Delay Sync", false),
        floatRow ("feedback", "Delay Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.35f).withText (0.35f, "0.350"),
        floatRow ("lowpass", "Delay LPF", 200.0f, 20000.0f, 0.01f, 0.3f, 8000.0f).withText (8000.0f, "8000.00"),
        floatRow ("tone", "Delay Tone", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        switchRow ("toneOn", "Delay Tone On", false),
        choiceRow ("mode", "Delay Stereo Mode", "Ping-pong|Stereo|Wide|3/4|2/3|1/2|1/3|1/4", 1),
        switchRow ("enabled", "Delay On", true),
    });
}

// 48 samples per millisecond, so most of the times used here fall on whole samples.
constexpr double rate = 48000.0;

// Controls for a plain delay: stereo mode unless told otherwise, and the loop low-pass at the top
// of its range, where it leaves an echo unspread. Fields not set here keep their defaults.
DelayControls delayAt (float time, float feedback, float mode = 1.0f)
{
    DelayControls c;
    c.time = time;
    c.feedback = feedback;
    c.mode = mode;
    c.lowpass = 20000.0f;
    return c;
}

// Runs a prepared core over a signal in 256-sample blocks.
juce::AudioBuffer<float> delayed (const DelayControls& controls, juce::AudioBuffer<float> signal)
{
    // Each call gets a core of its own, so no echo carries over from one run to the next. The
    // signal is taken by value, overwritten in place and returned, which leaves the caller's
    // buffer as it was.
    DelayCore core;
    core.prepare (rate, 256, controls);
    for (int start = 0; start < signal.getNumSamples(); start += 256)
    {
        // This buffer only points into the signal at the given offset, so processing it writes
        // straight into the result. The last block is shorter when the length is no multiple of
        // 256.
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start,
                                        std::min (256, signal.getNumSamples() - start));
        core.process (block, controls);
    }
    return signal;
}

// A single 1.0 at sample 0. Leaving the right side silent lets a test tell the two sides apart, as
// ping-pong needs.
juce::AudioBuffer<float> impulse (int channels, int length, bool rightToo = true)
{
    juce::AudioBuffer<float> b (channels, length);
    b.clear();
    b.setSample (0, 0, 1.0f);
    if (channels > 1 && rightToo)
        b.setSample (1, 0, 1.0f);
    return b;
}

// The sum of a channel around a position: an echo's weight however the filters spread it.
double echoAt (const juce::AudioBuffer<float>& b, int channel, int position, int halfWidth = 64)
{
    double sum = 0.0;
    // The range is cut to the buffer, and its upper end is left out: a half width of 2 covers
    // position - 2 to position + 1, enough for an echo shared between a sample and the one after
    // it.
    for (int i = std::max (0, position - halfWidth); i < std::min (b.getNumSamples(), position + halfWidth); ++i)
        sum += b.getSample (channel, i);
    return sum;
}

TEST (DelayCore, A350MillisecondEchoLandsOnSample16800)
{
    const auto out = delayed (delayAt (350.0f, 0.0f), impulse (2, 40000));
    for (int ch = 0; ch < 2; ++ch)
    {
        // The read position may fall between two samples, so the echo's weight is taken over both.
        const float pair = out.getSample (ch, 16800) + out.getSample (ch, 16801);
        EXPECT_NEAR (pair, 1.0f, 1.0e-5f);
        EXPECT_NEAR (echoAt (out, ch, 16800, 2000), pair, 1.0e-6) << "one echo only";
        // The stretch from sample 0 is silent although the impulse went in there: the core puts
        // out only the delayed signal, without the input.
        EXPECT_EQ (out.getMagnitude (ch, 0, 16799), 0.0f);
        EXPECT_EQ (out.getMagnitude (ch, 16802, 40000 - 16802), 0.0f);
    }
}

TEST (DelayCore, FeedbackScalesEachRepeat)
{
    for (float feedback : { 0.5f, 0.9f })
    {
        auto controls = delayAt (350.0f, feedback);
        controls.lowpass = 8000.0f;   // the loop filter spreads repeats but keeps their weight
        const auto out = delayed (controls, impulse (2, 60000));
        // The second repeat has gone round the loop once more, at 2 * 16800. The ratio of the sums
        // gives the feedback alone, whatever the low-pass did to the shape.
        const double first = echoAt (out, 0, 16800), second = echoAt (out, 0, 33600);
        EXPECT_NEAR (first, 1.0, 1.0e-5);
        EXPECT_NEAR (second / first, feedback, 1.0e-3) << feedback;
    }
}

TEST (DelayCore, SyncedTimesFollowTheTempo)
{
    struct Case { int division; double bpm; int position; };
    // Division 8 at 10 beats per minute counts as 20, which gives 3 s, and division 13 at 60 gives
    // 4 s. Both are over the longest delay of 2.4 s, so their echoes land at 2.4 * 48000 = 115200.
    for (const auto& c : { Case { 8, 120.0, 24000 }, Case { 7, 120.0, 16000 }, Case { 8, 10.0, 115200 }, Case { 13, 60.0, 115200 } })
    {
        // With sync on, the time control is not read as milliseconds but picks a division, so the
        // test asks for the knob value that stands for it.
        auto controls = delayAt (Delay::timeForDivision (c.division), 0.0f);
        controls.sync = 1.0f;
        controls.bpm = c.bpm;
        const auto out = delayed (controls, impulse (2, c.position + 1000));
        EXPECT_NEAR (echoAt (out, 0, c.position, 2), 1.0, 1.0e-5) << c.division << " at " << c.bpm;
        EXPECT_NEAR (echoAt (out, 1, c.position, 2), 1.0, 1.0e-5) << c.division << " at " << c.bpm;
    }
}

TEST (DelayCore, StereoModesSetTheLeftTimeAsAShareOfTheRight)
{
    struct Case { float mode, time; int left, right; };
    // The right side keeps the set time and the left is scaled: "Wide" takes 1.08 times it, 19200
    // * 1.08 = 20736, and the fractions take their share. A mode of 7.9 is cut down to 7, not
    // rounded up. At 0.01 ms both sides would be under one sample and are held at 1.
    const Case cases[] = {
        { 1.0f, 400.0f, 19200, 19200 }, { 2.0f, 400.0f, 20736, 19200 }, { 3.0f, 400.0f, 14400, 19200 },
        { 4.0f, 400.0f, 12800, 19200 }, { 5.0f, 400.0f, 9600, 19200 },  { 6.0f, 400.0f, 6400, 19200 },
        { 7.0f, 400.0f, 4800, 19200 },  { 7.9f, 400.0f, 4800, 19200 },  { 2.0f, 2000.0f, 103680, 96000 },
        { 2.0f, 1.0f, 52, 48 },         { 7.0f, 0.01f, 1, 1 },
    };
    for (const auto& c : cases)
    {
        const auto out = delayed (delayAt (c.time, 0.0f, c.mode), impulse (2, std::max (c.left, c.right) + 8));
        EXPECT_NEAR (echoAt (out, 0, c.left, 2), 1.0, 1.0e-5) << c.mode << " at " << c.time;
        EXPECT_NEAR (echoAt (out, 1, c.right, 2), 1.0, 1.0e-5) << c.mode << " at " << c.time;
    }

    // The limit applies to each side after the share is taken. Limiting first would put the "Wide"
    // left side at 2.4 * 1.08 = 2.592 s, sample 124416, instead of 115200.
    auto held = delayAt (2000.0f, 0.0f, 2.0f);
    held.sync = 1.0f;
    held.time = Delay::timeForDivision (13);
    held.bpm = 60.0;   // 4 s, held at 2.4 s on both sides
    const auto out = delayed (held, impulse (2, 116000));
    EXPECT_NEAR (echoAt (out, 0, 115200, 2), 1.0, 1.0e-5);
    EXPECT_NEAR (echoAt (out, 1, 115200, 2), 1.0, 1.0e-5);
}

TEST (DelayCore, ToneDarkensWhatEntersTheLoopAndThinsWhatLeavesIt)
{
    auto controls = delayAt (100.0f, 0.5f);
    // The tone control has no say unless it is switched on, and delayAt() leaves it at its
    // default.
    controls.toneOn = 1.0f;

    controls.tone = 0.0f;   // low-pass at 739 Hz on the way in, no high-pass on the way out
    auto out = delayed (controls, impulse (2, 12000));
    // A low-pass passes a constant unchanged, so the sums stay at 1 and 0.5 even though the echoes
    // are smeared out.
    EXPECT_NEAR (echoAt (out, 0, 4800, 400), 1.0, 1.0e-3);
    EXPECT_NEAR (echoAt (out, 0, 9600, 400), 0.5, 1.0e-3);
    const float first = out.getMagnitude (0, 4700, 400), second = out.getMagnitude (0, 9500, 400);
    EXPECT_LT (first, 0.1f);
    // Feedback alone would make the second peak exactly half the first. The extra factor of 0.8
    // requires the repeat to have gone through the low-pass again.
    EXPECT_LT (second, 0.5f * first * 0.8f) << "each repeat darker than the last";

    controls.tone = 1.0f;   // high-pass at 997 Hz on the output, no low-pass
    out = delayed (controls, impulse (2, 12000));
    // A high-pass keeps most of the leading sample but lets no constant through, so the echo still
    // starts sharply while its sum comes to nothing.
    EXPECT_NEAR (out.getSample (0, 4800), 0.912f, 0.002f);
    EXPECT_NEAR (echoAt (out, 0, 4800, 400), 0.0, 1.0e-3);
}

TEST (DelayCore, PingPongCrossesEachRepeatToTheOtherSide)
{
    // The impulse goes in on the left only. The echoes are then expected at 4800 left, 9600 right,
    // 14400 left and 19200 right, each half as strong as the one before.
    const auto out = delayed (delayAt (100.0f, 0.5f, 0.0f), impulse (2, 20000, false));
    const char* expected = "LRLR";
    for (int k = 1; k <= 4; ++k)
    {
        const double l = echoAt (out, 0, 4800 * k), r = echoAt (out, 1, 4800 * k);
        EXPECT_NEAR (std::max (l, r), std::pow (0.5, k - 1), 1.0e-3) << k;
        EXPECT_EQ (std::abs (l) > std::abs (r) ? 'L' : 'R', expected[k - 1]) << k;
        // The other side must be silent at each repeat, so the signal crosses over whole instead
        // of being shared.
        EXPECT_NEAR (std::min (l, r), 0.0, 1.0e-6) << k;
    }
}

TEST (DelayCore, MonoWritesTheLeftAndFeedsBothLines)
{
    // Ping-pong is the case that needs both lines fed: its left output also carries what has come
    // back from the right line, so a mono input sent to the left line only would lose repeats.
    for (float mode : { 0.0f, 1.0f, 5.0f })
    {
        juce::AudioBuffer<float> mono (1, 30000), stereo (2, 30000);
        test::fillNoise (mono, 0.5f, 3);
        stereo.copyFrom (0, 0, mono, 0, 0, 30000);
        stereo.copyFrom (1, 0, mono, 0, 0, 30000);
        const auto a = delayed (delayAt (120.0f, 0.6f, mode), mono), b = delayed (delayAt (120.0f, 0.6f, mode), stereo);
        // Exact equality, over 30000 samples or about five repeats of 120 ms: mono has to go
        // through the same arithmetic as a stereo signal with equal sides.
        for (int i = 0; i < 30000; ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << mode << " " << i;
    }
}

TEST (DelayCore, TimeChangesGlideWhileSoundingAndJumpInSilence)
{
    // A slow ramp in, no feedback: the output shows the time the lines are read at.
    auto controls = delayAt (100.0f, 0.0f);
    DelayCore core;
    core.prepare (rate, 240, controls);
    juce::AudioBuffer<float> block (2, 240);
    constexpr float slope = 1.0e-5f;
    int n = 0;
    // Feeds a ramp whose value tells its own sample index, and returns the delay in force at the
    // last sample. The counter n is captured by reference, so the ramp runs on without a step from
    // one call to the next.
    const auto run = [&] (int blocks)
    {
        float readTime = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 240; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (ch, i, static_cast<float> (n + i) * slope);
            core.process (block, controls);
            n += 240;
            // The output is (index - delay) * slope, so dividing by the slope and subtracting from
            // the index leaves the delay. The index is n - 1 because n has already moved past the
            // block.
            readTime = static_cast<float> (n - 1) - block.getSample (0, 239) / slope;
        }
        return readTime;
    };
    // 40 blocks are 9600 samples, twice the delay, so the ramp has long reached the output when it
    // is measured.
    EXPECT_NEAR (run (40), 4800.0f, 0.5f);
    // The lines are full of signal here, so the time has to glide: after one time constant of 9600
    // samples it stands at about 4800 + 3034 = 7834, not yet at 9600.
    controls.time = 200.0f;
    // 9600 samples later the time has moved by 1 - 1/e of the step.
    EXPECT_NEAR (run (40), 4800.0f + 4800.0f * (1.0f - std::exp (-1.0f)), 10.0f);

    // The reset empties the lines, and with nothing sounding the new time holds at once. The 4800
    // samples that follow would be too few for a glide to reach 2400 within half a sample. The
    // ramp restarts at 0 to match the empty lines.
    core.reset();
    controls.time = 50.0f;
    n = 0;
    EXPECT_NEAR (run (20), 2400.0f, 0.5f);
}

TEST (DelayCore, ReportedTailCoversTheRingOut)
{
    // Noise long enough to fill the loop, then silence; the ring-out ends with the last 10 ms window
    // whose level is within 60 dB of the output's level over the last second of the noise.
    struct Case { float time, feedback, mode, lowpass; };
    const Case cases[] = {
        { 350.0f, 0.35f, 1.0f, 8000.0f }, { 100.0f, 0.9f, 1.0f, 20000.0f }, { 700.0f, 0.6f, 0.0f, 20000.0f },
        { 100.0f, 0.95f, 2.0f, 20000.0f }, { 500.0f, 0.0f, 5.0f, 20000.0f }, { 400.0f, 0.8f, 2.0f, 20000.0f },
    };
    constexpr int window = 480;
    for (const auto& c : cases)
    {
        auto controls = delayAt (c.time, c.feedback, c.mode);
        controls.lowpass = c.lowpass;
        DelayCore core;
        core.prepare (rate, 512, controls);
        // This core only reports the tail; the sound is made by the separate core inside
        // delayed(), prepared with the same controls.
        const double tail = core.tailSeconds (controls);
        // The noise lasts four passes of the longest possible side, 1.08 times the set time, and
        // then one second more for the reference level. At 100 ms that is 20736 + 48000 = 68736
        // samples. The half second after the tail leaves room to notice a ring-out that is longer
        // than reported.
        const int burst = 48000 + static_cast<int> (4 * 1.08 * c.time * 48), length = burst + static_cast<int> ((tail + 0.5) * rate);
        juce::AudioBuffer<float> signal (2, length);
        signal.clear();
        juce::AudioBuffer<float> noise (2, burst);
        test::fillNoise (noise, 1.0f, 8);
        for (int ch = 0; ch < 2; ++ch)
            signal.copyFrom (ch, 0, noise, ch, 0, burst);
        const auto out = delayed (controls, signal);

        // Mean power with both channels added together. The reference and the windows are measured
        // the same way, so the doubling cancels out.
        const auto power = [&] (int start, int count)
        {
            double sum = 0.0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = start; i < start + count; ++i)
                    sum += out.getSample (ch, i) * out.getSample (ch, i);
            return sum / count;
        };
        const double reference = power (burst - 48000, 48000);
        int end = burst;
        // Scans to the end and keeps the last loud window instead of stopping at the first quiet
        // one, since repeats can leave gaps between them. The factor 1.0e-6 is 60 dB in power. If
        // no window is loud enough, the end stays at the burst and the ring-out counts as zero.
        for (int start = burst; start + window <= length; start += window)
            if (power (start, window) > 1.0e-6 * reference)
                end = start + window;
        EXPECT_LT (static_cast<double> (end - burst) / rate, tail + 0.05) << c.time << " ms, feedback " << c.feedback
                                                                          << ", mode " << c.mode;
    }
}

TEST (DelayCore, TailIsOnePassPlusTheTimeToFallBySixtyDecibels)
{
    struct Case { float time, feedback, sync, mode; double bpm, tail; };
    // The tail is d * (ln 0.001 / ln feedback + 1), where d is the longer side after sync and the
    // 2.4 s limit. For 350 ms and 0.35 that is 0.35 * (6.58 + 1) = 2.653 s. Feedback of 0 or below
    // 0.001 leaves the single pass, as the first repeat is already under -60 dB, and feedback very
    // close to 1 reports 1.0e6 s.
    const Case cases[] = {
        { 350.0f, 0.35f, 0.0f, 1.0f, 120.0, 0.35 * (std::log (0.001) / std::log (0.35) + 1.0) },
        { 350.0f, 0.0f, 0.0f, 1.0f, 120.0, 0.35 },
        { 350.0f, 0.0005f, 0.0f, 1.0f, 120.0, 0.35 },
        { 350.0f, 0.95f, 0.0f, 0.0f, 120.0, 0.35 * (std::log (0.001) / std::log (0.95) + 1.0) },
        { 350.0f, 0.99995f, 0.0f, 1.0f, 120.0, 1.0e6 },
        { 350.0f, 0.0f, 1.0f, 1.0f, 120.0, 1.0 / 3.0 },
        { Delay::timeForDivision (13), 0.0f, 1.0f, 1.0f, 60.0, 2.4 },
        { 350.0f, 0.0f, 0.0f, 7.0f, 120.0, 0.35 },     // the right side is the longer one
        { 350.0f, 0.0f, 0.0f, 2.0f, 120.0, 0.378 },    // "Wide": the left side is
        { 2000.0f, 0.5f, 0.0f, 2.0f, 120.0, 2.16 * (std::log (0.001) / std::log (0.5) + 1.0) },
    };
    for (const auto& c : cases)
    {
        auto controls = delayAt (c.time, c.feedback, c.mode);
        controls.sync = c.sync;
        controls.bpm = c.bpm;
        DelayCore core;
        core.prepare (rate, 256, controls);
        // The tolerance scales with the tail, because the cases run from a third of a second to a
        // million.
        EXPECT_NEAR (core.tailSeconds (controls), c.tail, 1.0e-4 * c.tail) << c.feedback;
    }
    // The tail depends on the controls only, so a core that was never prepared can answer too. The
    // defaults give the same result as the first row.
    EXPECT_NEAR (DelayCore().tailSeconds (DelayControls()), 2.653, 1.0e-3);
}

TEST (DelayCore, ProcessAllocatesAndLocksNothing)
{
    DelayCore core;
    auto controls = delayAt (350.0f, 0.5f);
    core.prepare (rate, 128, controls);
    juce::AudioBuffer<float> buffer (2, 128);
    // The counters start after prepare() and the buffer's own allocation. The helper that fills in
    // the noise runs inside the counted stretch, so it must not allocate either.
    test::AllocationCounter allocations;
    test::LockCounter locks;
    for (int b = 0; b < 300; ++b)
    {
        test::fillNoise (buffer, 0.5f, static_cast<unsigned> (b));
        // The controls move at each block, so gliding, mode switches, sync and tone changes are
        // all covered by the count. The different cycle lengths of 8, 5, 2 and 11 blocks keep
        // changing which settings meet.
        controls.time = 10.0f + static_cast<float> (b);
        controls.mode = static_cast<float> (b % 8);
        controls.sync = static_cast<float> (b % 5 == 0);
        controls.toneOn = static_cast<float> (b % 2);
        controls.tone = static_cast<float> (b % 11) / 10.0f;
        controls.lowpass = 200.0f + 50.0f * static_cast<float> (b);
        core.process (buffer, controls);
    }
    core.reset();
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (locks.count(), 0u);
}

// Slot 0 here has to agree with the slot passed to rig.create(), or the effect would look for its
// parameters under another prefix.
const auto delayPrefix = pid::effectPrefix (0, pid::Delay);

test::EffectRig delayRig()
{
    return test::EffectRig ([] (auto& layout) { Delay::parameters().addTo (layout, delayPrefix); });
}

TEST (DelayEffect, ReadsItsRecordsAndTheHostTempo)
{
    auto rig = delayRig();
    rig.tempo.bpm = 120.0;
    const std::pair<const char*, float> settings[] = {
        { "time", Delay::timeForDivision (8) }, { "sync", 1.0f }, { "feedback", 0.5f }, { "lowpass", 20000.0f }, { "mode", 0.0f },
    };
    for (auto [name, value] : settings)
        rig.set (delayPrefix + name, value);
    // Goes through the factory, so this also shows that the type ID leads to a Delay.
    auto built = rig.create (0, pid::Delay);
    ASSERT_NE (dynamic_cast<Delay*> (built.get()), nullptr);
    auto& effect = *built;
    effect.prepare (rate, 512);

    // "1/4" at 120 beats per minute: half a second; ping-pong sends the second repeat right.
    auto signal = impulse (2, 50000, false);
    for (int start = 0; start < 50000; start += 512)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, std::min (512, 50000 - start));
        effect.process (block);
    }
    EXPECT_NEAR (echoAt (signal, 0, 24000, 2), 1.0, 1.0e-5);
    // The second repeat has crossed to the right at half strength. Its window is wider than the
    // first one's, because it has been through the loop filter again.
    EXPECT_NEAR (echoAt (signal, 1, 48000, 64), 0.5, 1.0e-3);
    EXPECT_NEAR (effect.tailSeconds(), 0.5 * (std::log (0.001) / std::log (0.5) + 1.0), 1.0e-4);

    rig.tempo.bpm = 60.0;
    // Only the tempo has changed, with no prepare() or process() in between, so the tail must
    // follow the host tempo as it is at the call. A quarter now lasts 1 s, and the tail doubles
    // from 5.48 s to 10.97 s.
    EXPECT_NEAR (effect.tailSeconds(), 1.0 * (std::log (0.001) / std::log (0.5) + 1.0), 1.0e-4);
}

TEST (DelayEffect, ProcessAllocatesAndLocksNothing)
{
    auto rig = delayRig();
    rig.set (delayPrefix + "toneOn", 1.0f);
    // Built directly instead of through the factory, with the rig declared first so that the
    // engine and tempo it hands over outlive the effect.
    Delay effect (rig.engine(), delayPrefix, rig.tempo);
    effect.prepare (rate, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    test::fillNoise (buffer, 0.5f, 1);
    test::AllocationCounter allocations;
    test::LockCounter locks;
    for (int b = 0; b < 16; ++b)
        effect.process (buffer);
    // Asking for the tail and resetting happen while the counters still run, so both are held to
    // the same rule as process(), and so is the reading of the parameters.
    EXPECT_GT (effect.tailSeconds(), 0.0);
    effect.reset();
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (locks.count(), 0u);
}
} // namespace
} // namespace tolvar
