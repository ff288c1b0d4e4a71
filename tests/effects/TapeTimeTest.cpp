/*
 * Checks effects that replay recent input at another speed or backwards, by comparing what they
 * play with positions worked out by hand. TapeRig registers the parameters of three effects in one
 * slot, sets values, then creates and prepares an effect; run passes a buffer through it in place,
 * block by block, and the effect keeps its state from one run to the next. The position tests feed
 * a line whose samples hold their own index, so frameOf turns an output sample back into the frame
 * that was played, and subtraction gives the lag. An impulse, a constant and noise serve where
 * level, channel match or bounds matter instead.
 */
#include "effects/TapeTime.h"

#include "effects/DivisionChoices.h"
#include "support/AllocationCounter.h"
#include "support/EffectRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>
#include <random>

namespace tolvar
{
namespace
{
using namespace test;

TEST (SlowParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (5, pid::Slow);
    expectParameters ([&] (auto& layout) { SlowEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("speed", "Slow Speed", 0.25f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        choiceRow ("length", "Slow Length", "1/4|1/2|1 bar|2 bars|4 bars", 2),
        floatRow ("ramp", "Slow Ramp", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        switchRow ("enabled", "Slow On", true),
    });

    // The stored choice is an index into lengths, so this table has to stay in the order of the
    // item text: index 2, "1 bar", must be 4 beats. Reordering one without the other would change
    // the length a saved setting plays.
    const double beats[] = { 1.0, 2.0, 4.0, 8.0, 16.0 };
    for (size_t i = 0; i < std::size (beats); ++i)
        EXPECT_EQ (SlowEffect::lengths[i].beats, beats[i]) << SlowEffect::lengths[i].name;
}

TEST (ReverseParameters, MatchTheStoredLayout)
{
    // The default of 8 is an index into divisionItems, the entry that plays as 1/4 in the slice
    // test below. Inserting an item before it would shift the default.
    const auto prefix = pid::effectPrefix (6, pid::Reverse);
    expectParameters ([&] (auto& layout) { ReverseEffect::parameters().addTo (layout, prefix); }, prefix, {
        choiceRow ("division", "Reverse Length", divisionItems, 8),
        floatRow ("feedback", "Reverse Feedback", 0.0f, 0.9f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        switchRow ("enabled", "Reverse On", true),
    });
}

TEST (VarispeedParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (7, pid::Varispeed);
    expectParameters ([&] (auto& layout) { VarispeedEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("speed", "Varispeed Speed", -2.0f, 2.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        floatRow ("inertia", "Varispeed Inertia", 0.0f, 4000.0f, 0.1f, 0.30102998f, 300.0f).withText (300.0f, "300.0"),
        switchRow ("enabled", "Varispeed On", true),
    });
}

// Parameters are registered, set and looked up under this one slot number. If the effect were
// created in another slot, it would not see the values the tests set.
constexpr int slot = 3;

// The three tape types of one slot over an engine, their values set by suffix.
struct TapeRig
{
    // The three parameter sets are registered together, so a test can pick its effect type at run
    // time and still address the right parameters.
    EffectRig rig { [] (auto& layout) {
        SlowEffect::parameters().addTo (layout, pid::effectPrefix (slot, pid::Slow));
        ReverseEffect::parameters().addTo (layout, pid::effectPrefix (slot, pid::Reverse));
        VarispeedEffect::parameters().addTo (layout, pid::effectPrefix (slot, pid::Varispeed));
    } };

    std::unique_ptr<Effect> make (pid::EffectType type, std::initializer_list<std::pair<const char*, float>> values,
                                  double sampleRate = 48000.0, int blockSize = 512)
    {
        // Values go in before create and prepare, so the effect starts from the requested
        // settings. A test that wants to see a change while audio runs calls set again afterwards.
        set (type, values);
        auto effect = rig.create (slot, type);
        effect->prepare (sampleRate, blockSize);
        return effect;
    }

    // Values are in the parameter's own units, not normalised to 0 .. 1: a speed of -1 is passed
    // as -1 and a choice as its index. An empty list changes nothing.
    void set (pid::EffectType type, std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [suffix, value] : values)
            rig.set (pid::effectPrefix (slot, type) + suffix, value);
    }
};


void run (Effect& effect, juce::AudioBuffer<float>& buffer, int blockSize = 512)
{
    // The buffer is both input and output, so a test that needs the input later keeps a copy. A
    // block size of 37 divides none of the segment or slice lengths used with it, which puts the
    // boundaries inside blocks.
    processInBlocks (buffer, blockSize, [&] (auto& view) { effect.process (view); });
}

TEST (TapeBuffer, ReadsStoredFramesExactlyAndClampsToTheWindow)
{
    // Positions count frames from the first append, not from the start of the storage. After 12
    // appends into 8 frames the newest is 11, so 20 clamps to 11 and 2 clamps up to 5. A position
    // before frame 0 is different: -3 reads silence, not the oldest frame.
    TapeBuffer tape;
    tape.setCapacity (8);
    EXPECT_EQ (tape.read (0, 3.0), 0.0f) << "nothing recorded";
    // The right channel holds the negated index, so reading the wrong channel flips the sign
    // instead of passing unnoticed.
    for (int k = 0; k < 12; ++k)
        tape.append (static_cast<float> (k), static_cast<float> (-k));

    // Frames 5 .. 11 are readable; 4 is the one the next append overwrites.
    const struct { double position; float left; } cases[] = {
        { 7.0, 7.0f }, { 11.0, 11.0f }, { 5.0, 5.0f }, { 20.0, 11.0f }, { 2.0, 5.0f }, { 8.5, 8.5f }, { -3.0, 0.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (tape.read (0, c.position), c.left) << c.position;
        EXPECT_FLOAT_EQ (tape.read (1, c.position), -c.left) << c.position;
    }
}

// At speed 1 the lag is 1 + j - (j + 1) = 0 on each sample, so the old and the new head read the
// same frame when a segment restarts. The crossfade between them must then add up to the input, or
// this test would show a dip or a bump.
TEST (SlowEffect, AtFullSpeedPassesTheInputUnchanged)
{
    TapeRig tape;
    auto effect = tape.make (pid::Slow, { { "speed", 1.0f }, { "ramp", 0.0f }, { "length", 0.0f } });
    const auto in = noise (2, 30000, 4);
    auto out = in;
    run (*effect, out, 37);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < in.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (c, i), in.getSample (c, i), 1.0e-6f) << c << " " << i;
}

// How far the head lags j samples into a segment: it starts one frame behind and steps
// 1 + (speed - 1) × min (s / W, 1) (or the speed without a ramp) on sample s.
double slowLag (int j, double speed, double rampSamples)
{
    double stepped = 0.0;
    // Sample 0 takes a step too, so j + 1 steps are summed. With speed 0.5 and a ramp of 22050
    // samples the step is 1 at s = 0, 0.75 at s = 11025 and 0.5 from s = 22050 on. The test for
    // more than one ramp sample also keeps a zero ramp out of the division.
    for (int s = 0; s <= j; ++s)
        stepped += rampSamples > 1.0 ? 1.0 + (speed - 1.0) * std::min (s / rampSamples, 1.0) : speed;
    return 1.0 + j - stepped;
}

// Each segment starts on the newest frame and falls behind; the lag at the segment's last sample
// shows the slow-down, the ramp and the segment length.
TEST (SlowEffect, FallsBehindOverEachSegmentAndJumpsBackAtTheNext)
{
    // A segment is beats × 60 / bpm × 44100 samples. Length index 0 is one beat, 22050 samples at
    // 120 bpm and 44100 at 60 bpm; index 1 is two beats, 44100 samples at 120 bpm.
    const struct
    {
        float speed, ramp, length;
        double bpm;
        int segment; // samples at 44.1 kHz
    } cases[] = {
        { 0.5f, 0.0f, 0.0f, 120.0, 22050 },
        { 0.25f, 0.0f, 0.0f, 120.0, 22050 },
        { 0.5f, 1.0f, 0.0f, 120.0, 22050 },
        { 0.4f, 0.5f, 1.0f, 120.0, 44100 },
        { 0.5f, 0.0f, 0.0f, 60.0, 44100 },
    };
    // Checks the reference itself before it is used: 1 + 22049 - 0.5 × 22050 = 11025, half the
    // segment.
    EXPECT_DOUBLE_EQ (slowLag (22049, 0.5, 0.0), 11025.0);
    for (const auto& c : cases)
    {
        TapeRig tape;
        tape.rig.tempo.bpm = c.bpm;
        auto effect = tape.make (pid::Slow, { { "speed", c.speed }, { "ramp", c.ramp }, { "length", c.length } }, 44100.0);
        auto out = frameLine (2, 2 * c.segment + 2000);
        run (*effect, out);

        // The ramp is a fraction of the segment, not a time, so it stretches with tempo and
        // length: 0.5 of 44100 samples ramps over 22050.
        const double rampSamples = c.segment * static_cast<double> (c.ramp);
        const int last = c.segment - 1;
        // The played frame is read on the last sample before the jump, where the lag is largest
        // and a wrong speed, ramp or length shows most.
        EXPECT_NEAR (last - frameOf (out, 0, last), slowLag (last, c.speed, rampSamples), 0.05) << c.speed << " " << c.ramp << " " << c.length;
        EXPECT_NEAR (last - frameOf (out, 1, last), slowLag (last, c.speed, rampSamples), 0.05);
        // Once the 10 ms fade is over only the new head plays, near the newest frame again.
        const int afterFade = 441 + 10;
        // The lag restarts from j = 0 at the boundary, so only the offset into the second segment
        // goes into slowLag. At speed 0.5 without a ramp that is 1 + 451 - 0.5 × 452 = 226 frames.
        // The 10 samples past the 441 of the fade keep the old head out of the reading.
        EXPECT_NEAR (c.segment + afterFade - frameOf (out, 0, c.segment + afterFade), slowLag (afterFade, c.speed, rampSamples), 0.05);
        // The tail takes the full-speed-drop lag and leaves the ramp out. For the row with speed
        // 0.5 and ramp 1 it is 0.5 s × 0.5 = 0.25 s, although the ramp keeps the real lag near
        // 5512 samples, half of that.
        EXPECT_NEAR (effect->tailSeconds(), c.segment / 44100.0 * (1.0 - c.speed), 1.0e-6);
    }
}

TEST (SlowEffect, FollowsThePlayingHostsBeatGrid)
{
    TapeRig tape;
    tape.rig.tempo.playing = true;
    tape.rig.tempo.positionValid = true;
    tape.rig.tempo.ppq = 0.5; // half a segment of 1/4 in: the boundary comes after 11025 samples
    auto effect = tape.make (pid::Slow, { { "speed", 0.5f }, { "length", 0.0f } }, 44100.0, 22050);
    auto out = frameLine (1, 22050);
    // The whole buffer goes in as one block, so the beat position belongs to its first sample and
    // the effect has to find the boundary inside the block.
    run (*effect, out, 22050);
    const int boundary = 11025;
    // The shortened first segment still starts on the newest frame, so its lag grows from sample 0
    // and not from the half segment already gone: after 11025 steps at speed 0.5 it is 5512.5
    // frames.
    EXPECT_NEAR ((boundary - 1) - frameOf (out, 0, boundary - 1), 0.5 * (boundary - 1) + 0.5, 1.0);
    // The 500 samples past the boundary are more than the fade's 441, so only the restarted head
    // is heard. It has taken 501 steps, which leaves it 250.5 frames behind.
    EXPECT_NEAR ((boundary + 500) - frameOf (out, 0, boundary + 500), 0.5 * 501, 1.0);
}

TEST (ReverseEffect, PlaysThePreviousDivisionBackwards)
{
    const struct
    {
        float division;
        double bpm;
        int slice; // samples at 48 kHz
    } cases[] = {
        { 8.0f, 120.0, 24000 }, // 1/4
        { 2.0f, 120.0, 6000 },  // 1/16
        { 13.0f, 180.0, 64000 }, // 1/1
    };
    for (const auto& c : cases)
    {
        TapeRig tape;
        tape.rig.tempo.bpm = c.bpm;
        auto effect = tape.make (pid::Reverse, { { "division", c.division }, { "feedback", 0.0f } });
        // One slice to record, one to play it back, and a little more to run past the second
        // boundary.
        auto out = frameLine (2, 2 * c.slice + 100);
        run (*effect, out, 37);

        for (int i = 0; i < c.slice; i += 97)
            ASSERT_EQ (out.getSample (0, i), 0.0f) << "the first division is silent";
        // Inside the fades the slice plays from its last frame back to its first.
        for (int j = 200; j < c.slice - 200; j += 101)
        {
            // Slice offsets are mirrored: with 6000-sample slices, output sample 6200 plays frame
            // 5999 - 200 = 5799. Whole frames are read with no interpolation, so the match is
            // exact and not just near.
            EXPECT_DOUBLE_EQ (frameOf (out, 0, c.slice + j), c.slice - 1 - j) << c.division << " " << j;
            EXPECT_DOUBLE_EQ (frameOf (out, 1, c.slice + j), c.slice - 1 - j);
        }
        EXPECT_NEAR (out.getSample (0, c.slice), 0.0f, 1.0e-6f) << "the fade-in starts at 0";
    }
}

TEST (ReverseEffect, TailCoversTheFeedbackRepeats)
{
    // The tail is 2 × slice × repeats, since a slice is recorded before it is played. With
    // feedback 0 the repeat formula would give ln 0.001 / ln 0 = 0, so that case has to count one
    // repeat by itself.
    const struct { float feedback, division; double bpm, tail; } cases[] = {
        { 0.0f, 8.0f, 120.0, 1.0 },           // one slice played once: 2 × 0.5 s
        { 0.5f, 8.0f, 120.0, 2 * 0.5 * 10 },  // ceil (ln 0.001 / ln 0.5) = 10 repeats
        { 0.9f, 8.0f, 120.0, 30.0 },          // 66 repeats, capped at 30 s
        { 0.0f, 13.0f, 20.0, 16.0 },          // a 12 s division is cut to 8 s slices
    };
    for (const auto& c : cases)
    {
        TapeRig tape;
        tape.rig.tempo.bpm = c.bpm;
        auto effect = tape.make (pid::Reverse, { { "division", c.division }, { "feedback", c.feedback } });
        // The tail is read straight after prepare, so it has to be right before the first block is
        // processed.
        EXPECT_NEAR (effect->tailSeconds(), c.tail, 1.0e-9) << c.feedback;
    }
}

TEST (ReverseEffect, FeedbackRecordsTheReversedSliceIntoTheNext)
{
    TapeRig tape;
    auto effect = tape.make (pid::Reverse, { { "division", 2.0f }, { "feedback", 0.5f } });
    // Three slices of 6000 samples: record, first playback, playback of the feedback. An offset k
    // comes back at 5999 - k, so 1000 becomes 4999 and the second reversal returns it to 1000.
    // Both offsets lie clear of the fades at the slice ends.
    juce::AudioBuffer<float> out (1, 18000);
    out.clear();
    out.setSample (0, 1000, 1.0f);
    run (*effect, out);
    // The impulse at frame 1000 of slice 0 plays at 6000 + 4999 and is recorded there at half level,
    // which the next slice plays back at 12000 + 1000.
    EXPECT_FLOAT_EQ (out.getSample (0, 6000 + 4999), 1.0f);
    EXPECT_FLOAT_EQ (out.getSample (0, 12000 + 1000), 0.5f);
}

// The head's speed shows as the slope of the played line.
TEST (VarispeedEffect, GlidesToTheSetSpeedWithItsInertia)
{
    // An inertia of 0.4 ms lies under the 0.5 ms limit used below, so the speed is expected to
    // jump just as with 0.
    const struct { float speed, inertiaMs; } cases[] = {
        { 0.5f, 0.0f }, { 0.5f, 300.0f }, { 0.25f, 1000.0f }, { 0.75f, 0.4f },
    };
    for (const auto& c : cases)
    {
        TapeRig tape;
        // The speed of 1 is in place before any audio runs, so the later change starts from a
        // settled head with no lag.
        auto effect = tape.make (pid::Varispeed, { { "speed", 1.0f }, { "inertia", c.inertiaMs } });
        auto warm = frameLine (2, 48000);
        run (*effect, warm);
        EXPECT_EQ (effect->tailSeconds(), 0.0) << "at speed 1 the head stays on the newest frame";

        tape.set (pid::Varispeed, { { "speed", c.speed } });
        juce::AudioBuffer<float> out (2, 48000);
        // Carries the line on from 48000, where the warm-up stopped. Starting again at 0 would put
        // a jump on the tape, and the slope and lag could no longer be read from the output.
        for (int i = 0; i < 48000; ++i)
            for (int ch = 0; ch < 2; ++ch)
                out.setSample (ch, i, static_cast<float> (48000 + i) / framesPerUnit);
        run (*effect, out, 37);

        // One-pole coefficient with the inertia as its time constant. At 300 ms, or 14400 samples,
        // the glide has exp (-48000 / 14400), about 3.6 %, of the way left after a second, so the
        // speed is near 0.518 on its way to 0.5.
        const double k = c.inertiaMs < 0.5f ? 1.0 : 1.0 - std::exp (-1.0 / (c.inertiaMs * 0.001 * 48000.0));
        double lag = 0.0;
        for (int i = 0; i < 48000; ++i)
        {
            // The exponent is i + 1 because the speed moves before the head does. With k = 1 this
            // gives the target from the first sample on, where an exponent of i would give the old
            // speed once.
            const double speed = c.speed + (1.0 - c.speed) * std::pow (1.0 - k, i + 1);
            lag += 1.0 - speed;
            if (i % 4801 == 4800)
            {
                // Channel 0 is checked for slope and channel 1 for position: a slope alone would
                // miss a constant offset, and a position alone allows a small error in speed.
                EXPECT_NEAR (frameOf (out, 0, i) - frameOf (out, 0, i - 1), speed, 0.02) << c.inertiaMs << " " << i;
                EXPECT_NEAR (48000 + i - frameOf (out, 1, i), lag, 1.0) << c.inertiaMs << " " << i;
            }
        }
        EXPECT_NEAR (effect->tailSeconds(), lag / 48000.0, 1.0 / 48000.0);
    }
}

TEST (VarispeedEffect, RunsBackwardsAndJumpsToTheNewestAfterTenSeconds)
{
    // At 8 kHz the 10 s limit is just 80000 frames. The head is at frame 79998 - i going
    // backwards, so it still has about 40000 recorded frames before it when the limit is reached.
    constexpr int warmUp = 80000;
    TapeRig tape;
    auto effect = tape.make (pid::Varispeed, { { "speed", 1.0f }, { "inertia", 0.0f } }, 8000.0);
    auto warm = frameLine (1, warmUp);
    run (*effect, warm);
    tape.set (pid::Varispeed, { { "speed", -1.0f } });

    juce::AudioBuffer<float> out (1, 41000);
    for (int i = 0; i < out.getNumSamples(); ++i)
        out.setSample (0, i, static_cast<float> (warmUp + i) / framesPerUnit);
    run (*effect, out);
    // Counts in frames of the whole stream, since the tape holds the warm-up before this buffer.
    // Two frames a sample come from one new frame recorded and one step back.
    const auto lagAt = [&] (int i) { return warmUp + i - frameOf (out, 0, i); };
    // Backwards the lag grows by 2 frames a sample ...
    EXPECT_NEAR (lagAt (1000), 2.0 * 1001, 1.0e-2);
    EXPECT_NEAR (lagAt (30000), 2.0 * 30001, 1.0e-2);
    // ... until it passes 10 s (80000 frames) after 40000 samples; 20 ms (160 frames) later only
    // the head restarted on the newest frame plays.
    EXPECT_GT (lagAt (39990), 79000.0);
    // The restarted head runs backwards as well, so its own lag is already about 340 frames 170
    // samples after the restart. The tolerance of 2 covers the exact sample of the jump.
    EXPECT_NEAR (lagAt (40000 + 170), 2.0 * 170, 2.0);
}

TEST (VarispeedEffect, FadesOutNearStandstill)
{
    TapeRig tape;
    auto effect = tape.make (pid::Varispeed, { { "speed", 1.0f }, { "inertia", 0.0f } });
    juce::AudioBuffer<float> out (2, 4000);
    // With a constant input each recorded frame reads 0.5 wherever the head stands, so the output
    // shows the fade level alone.
    const auto fill = [&] { for (int ch = 0; ch < 2; ++ch) juce::FloatVectorOperations::fill (out.getWritePointer (ch), 0.5f, 4000); };
    fill();
    run (*effect, out);
    tape.set (pid::Varispeed, { { "speed", 0.0f } });
    fill();
    run (*effect, out);
    // The level follows a one-pole of 0.002 a sample towards 0.
    EXPECT_NEAR (out.getSample (0, 3999), 0.5f * std::pow (0.998f, 4000.0f), 1.0e-5f);
    // The exponent is the sample index plus one, as the level moves before it is applied. Sample
    // 999 is still at about 0.0675, which checks the rate of the fade; sample 3999 mostly checks
    // that it goes on towards 0.
    EXPECT_NEAR (out.getSample (1, 999), 0.5f * std::pow (0.998f, 1000.0f), 1.0e-5f);
}

TEST (TapeTimeEffects, OneChannelPlaysAsTheLeftOfAStereoPair)
{
    for (const auto type : { pid::Slow, pid::Reverse, pid::Varispeed })
    {
        TapeRig tape;
        tape.set (type, {});
        // Reverse has no speed parameter. The other two run at half speed so that the head leaves
        // the newest frame and interpolated reads are compared too.
        if (type != pid::Reverse)
            tape.set (type, { { "speed", 0.5f } });
        // Both effects read the same parameters and tempo, so the channel count is the only
        // difference. The comparison is exact: the left channel must not depend on whether a right
        // one exists.
        auto mono = tape.make (type, {}), stereo = tape.make (type, {});
        auto one = noise (1, 60000, 3);
        juce::AudioBuffer<float> two (2, 60000);
        two.copyFrom (0, 0, one, 0, 0, 60000);
        two.copyFrom (1, 0, one, 0, 0, 60000);
        run (*mono, one, 512);
        run (*stereo, two, 512);
        for (int i = 0; i < one.getNumSamples(); ++i)
            ASSERT_EQ (one.getSample (0, i), two.getSample (0, i)) << type << " " << i;
    }
}

// Random settings at every rate and block size: the output stays finite and bounded, process never
// allocates, no latency is reported and no slot readouts are written.
TEST (TapeTimeEffects, StayFiniteAndBoundedWithoutAllocating)
{
    // A fixed seed repeats the same settings from run to run, so a failure can be reproduced.
    std::mt19937 random (17);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (const auto type : { pid::Slow, pid::Reverse, pid::Varispeed })
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
            for (const int blockSize : { 1, 37, 512 })
            {
                TapeRig tape;
                tape.rig.tempo.bpm = 40.0 + 200.0 * unit (random);
                auto effect = tape.make (type, {}, rate, blockSize);
                const auto& readouts = tape.rig.engine().readouts (slot);
                auto buffer = noise (2, static_cast<int> (rate * 0.3), 5);
                size_t allocations = 0;
                processInBlocks (buffer, blockSize, [&] (auto& view) {
                    // Settings change before about one block in fifty. At 48 kHz that is some 288
                    // changes with blocks of 1 sample, but often none or one with the 29 blocks of
                    // 512.
                    if (unit (random) < 0.02f)
                    {
                        // The list type is spelled out in each branch because a bare braced list
                        // cannot be an operand of ?:. The varispeed range of -2 .. 2 takes in
                        // reverse play and speeds near standstill.
                        tape.set (type, type == pid::Slow      ? std::initializer_list<std::pair<const char*, float>> { { "speed", unit (random) }, { "length", 5.0f * unit (random) }, { "ramp", unit (random) } }
                                        : type == pid::Reverse ? std::initializer_list<std::pair<const char*, float>> { { "division", 14.0f * unit (random) }, { "feedback", 0.9f * unit (random) } }
                                                               : std::initializer_list<std::pair<const char*, float>> { { "speed", 4.0f * unit (random) - 2.0f }, { "inertia", 4000.0f * unit (random) } });
                    }
                    // The counter starts after the settings are written, since set builds
                    // parameter names and may allocate. Only process is held to zero allocations.
                    const AllocationCounter counter;
                    effect->process (view);
                    allocations += counter.count();
                });
                EXPECT_EQ (allocations, 0u) << type;
                EXPECT_EQ (effect->latencySamples(), 0);
                EXPECT_TRUE (std::isfinite (effect->tailSeconds()));
                // A NaN fails this comparison as well, so the bound also checks that the samples
                // are finite.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        ASSERT_LE (std::abs (buffer.getSample (c, i)), 16.0f) << type << " " << rate << " " << blockSize;
                for (const float r : readouts.snapshot())
                    EXPECT_EQ (r, 0.0f);
            }
}
} // namespace
} // namespace tolvar
