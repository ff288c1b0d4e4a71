/*
 * Checks the ducking core by reading its gain straight off the output: both render helpers feed a
 * constant 1.0, so an output sample is the gain itself. One helper runs the beat source under a
 * host position it computes, the other steps a sidechain through a list of levels, and the tests
 * compare trigger positions and settled gains with worked numbers. The core keeps its state
 * between calls, so the order of blocks within a run matters.
 */
#include "effects/Duck.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (DuckEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::Duck);
    // A choice's value is its index in the list, and the beat tests below pass such indices: 5 is
    // 1/8, 8 is 1/4 and 13, the last one, is 1/1.
    expectParameters ([&] (auto& layout) { DuckEffect::parameters().addTo (layout, prefix); }, prefix, {
        choiceRow ("source", "Duck Source", "Beat|Sidechain", 0),
        choiceRow ("division", "Duck Division",
                   "1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1/1", 8),
        floatRow ("threshold", "Duck Threshold", -60.0f, 0.0f, 0.01f, 1.0f, -24.0f),
        floatRow ("amount", "Duck Amount", -48.0f, 0.0f, 0.01f, 1.0f, -18.0f),
        floatRow ("attack", "Duck Attack", 0.1f, 100.0f, 0.01f, 0.4f, 1.0f),
        floatRow ("hold", "Duck Hold", 0.0f, 500.0f, 0.1f, 0.5f, 30.0f),
        floatRow ("release", "Duck Release", 10.0f, 1000.0f, 0.1f, 0.4f, 200.0f),
        switchRow ("enabled", "Duck On", true),
    });
}

using Settings = DuckCore::Settings;

Settings beat (float division = 8.0f, float hold = 0.0f)
{
    // The source keeps its default, which has to be the beat for these settings to trigger on
    // divisions.
    Settings s;
    s.division = division;
    s.hold = hold;
    return s;
}

// Samples at which a new duck starts: with hold 0 each trigger holds one sample, the only samples
// at which the envelope grows, so the gain of a constant input drops there and nowhere else.
std::vector<int> triggers (const Settings& settings, DuckCore::Transport transport, int length, double sr = 48000.0,
                           bool hostPlaying = true)
{
    DuckCore core;
    core.prepare (sr, 512);
    juce::AudioBuffer<float> buffer (2, length);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, length);
    int start = 0;
    processInBlocks (buffer, 512, [&] (auto& view) {
        transport.playing = hostPlaying;
        transport.positionValid = true;
        // Position of the block's first sample in quarter notes, which is why start moves on only
        // after process. At 120 BPM and 48 kHz, sample 24,000 gives 24,000 x 120 / 2,880,000 = 1.
        // The floor of 20 BPM mirrors the core's own; without it position and tempo would
        // disagree.
        transport.ppq = start * std::max (transport.bpm, 20.0) / (60.0 * sr);
        core.process (view, settings, transport, nullptr);
        start += view.getNumSamples();
    });
    std::vector<int> found;
    // Starting from the unducked gain makes a duck on sample 0 count as a drop.
    float previous = 1.0f;
    for (int i = 0; i < length; ++i)
    {
        if (buffer.getSample (0, i) < previous)
            found.push_back (i);
        previous = buffer.getSample (0, i);
    }
    return found;
}

TEST (DuckEffect, BeatTriggersOnEveryDivision)
{
    DuckCore::Transport transport;
    struct Case
    {
        const char* name;
        Settings settings;
        double bpm;
        bool playing;
        std::vector<int> expected;
    };
    // At 120 BPM a 1/4 lasts 24,000 samples and a 1/8 12,000. A 1/1 lasts 96,000, one past the
    // last index of the run, so that row sees only the trigger at 0.
    const Case cases[] = {
        { "1/4 at 120 BPM", beat(), 120.0, true, { 0, 24000, 48000, 72000 } },
        { "host stopped: own clock", beat(), 120.0, false, { 0, 24000, 48000, 72000 } },
        { "8.7 is 1/4", beat (8.7f), 120.0, true, { 0, 24000, 48000, 72000 } },
        { "1/8", beat (5.0f), 120.0, true, { 0, 12000, 24000, 36000, 48000, 60000, 72000, 84000 } },
        { "above 13 is 1/1", beat (20.0f), 120.0, true, { 0 } },
        { "10 BPM counts as 20", beat(), 10.0, true, { 0 } },
    };
    for (const auto& c : cases)
    {
        transport.bpm = c.bpm;
        EXPECT_EQ (triggers (c.settings, transport, 96000, 48000.0, c.playing), c.expected) << c.name;
    }
    // At the 20 BPM floor a beat takes 144,000 samples, which the runs above are too short to
    // reach. Without the floor the second trigger would come at 288,000 instead.
    transport.bpm = 10.0;
    EXPECT_EQ (triggers (beat(), transport, 150000), (std::vector<int> { 0, 144000 }));
}

TEST (DuckEffect, ZeroAmountPassesTheSignal)
{
    // The 100 ms hold is 4,800 samples, longer than the buffer, so the duck is engaged throughout
    // and still has to return the input bit for bit.
    auto settings = beat (0.0f, 100.0f);
    settings.amount = 0.0f;
    DuckCore core;
    core.prepare (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 4096);
    fillNoise (buffer, 1.0f, 3);
    const auto in = buffer;
    core.process (buffer, settings, {}, nullptr);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (buffer.getSample (1, i), in.getSample (1, i));
}

// Runs a sidechain of the given levels (dB, one per 4,800-sample stretch) and returns the duck's
// gain in dB at the end of each stretch.
std::vector<float> sidechainRun (const std::vector<float>& levelsDb, bool mono, bool withSidechain = true)
{
    Settings settings;
    settings.source = 1.0f;
    // One core lives through all the stretches, so whether the duck is on carries over from one
    // level to the next. A new core per stretch would hide the hysteresis.
    DuckCore core;
    core.prepare (48000.0, 512);
    std::vector<float> gains;
    for (float db : levelsDb)
    {
        std::vector<float> left (4800, juce::Decibels::decibelsToGain (db)), right (left);
        SidechainInput sidechain { left.data(), mono ? left.data() : right.data(), 4800, 0 };
        juce::AudioBuffer<float> buffer (2, 4800);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 4800);
        // The graph hands the effect chunks; the sidechain offset follows them.
        for (int start = 0; start < 4800; start += 480)
        {
            sidechain.offset = start;
            juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), 2, start, 480);
            core.process (chunk, settings, {}, withSidechain ? &sidechain : nullptr);
        }
        gains.push_back (20.0f * std::log10 (buffer.getSample (1, 4799)));
    }
    return gains;
}

TEST (DuckEffect, SidechainWithHysteresis)
{
    // Threshold -24 dB: -25 never triggers; -23 does, and the duck stays on at -26 (above
    // 0.7071 x the threshold, -27 dB) and lets go only below it.
    const auto gains = sidechainRun ({ -25.0f, -23.0f, -26.0f, -28.0f, -28.0f, -28.0f }, false);
    EXPECT_EQ (gains[0], 0.0f);
    EXPECT_NEAR (gains[1], -18.0f, 0.1f);
    EXPECT_NEAR (gains[2], -18.0f, 0.1f);
    EXPECT_GT (gains[3], gains[2]);
    EXPECT_GT (gains[5], -6.0f);   // released with 200 ms
    EXPECT_GT (gains[5], gains[4]);

    EXPECT_EQ (sidechainRun ({ -25.0f, -23.0f, -26.0f, -28.0f }, true), sidechainRun ({ -25.0f, -23.0f, -26.0f, -28.0f }, false));
    EXPECT_EQ (sidechainRun ({ 0.0f, 0.0f }, false, false), (std::vector<float> { 0.0f, 0.0f }));
}

TEST (DuckEffect, ReadoutsShowEnvelopeAndBeatPhase)
{
    SlotReadouts readouts;
    DuckCore core;
    core.setReadouts (&readouts);
    core.prepare (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 6000);
    buffer.clear();
    core.process (buffer, beat(), {}, nullptr);
    EXPECT_GT (readouts.get (0), 0.0f);
    EXPECT_NEAR (readouts.get (1), 0.25f, 1.0e-6f);   // 6,000 of 24,000 samples into the beat
    Settings sidechain;
    sidechain.source = 1.0f;
    // With the sidechain as source there is no beat phase to show, and the entry reads -1, which
    // no phase from 0 to 1 can be mistaken for.
    core.process (buffer, sidechain, {}, nullptr);
    EXPECT_EQ (readouts.get (1), -1.0f);
}
} // namespace
} // namespace tolvar
