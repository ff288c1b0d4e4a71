#include "SubBlockScheduler.h"

#include "Sequencer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar
{
namespace
{
using Scheduler = SubBlockScheduler;

// Walks one block through the scheduler, ticking the scene switch as the modulation engine does;
// returns the sub-block lengths.
struct Walk
{
    Scheduler::Block block;
    Scheduler::Scenes scenes;
    juce::MidiBuffer midi;
    std::vector<SequencerRow> rows;
    std::vector<int> requestedAt;   // the requested scene at the start of each sub-block
    std::vector<int> playingAt;     // the playing scene during each sub-block

    Walk (double sampleRate, int numSamples)
    {
        block.numSamples = numSamples;
        block.sampleRate = sampleRate;
        block.keyLimit = Scheduler::keyLimitFor (sampleRate);
        scenes.engineSampleRate = sampleRate;
    }

    void playFrom (double beat, double tempo = 120.0)
    {
        scenes.positionValid = scenes.hostPlaying = block.advance = true;
        scenes.tempo = tempo;
        block.startBeat = beat;
        block.beatsPerSecond = std::max (tempo, 20.0) / 60.0;
    }

    std::vector<int> run()
    {
        std::vector<int> lengths;
        block.midi = &midi;
        Scheduler::Requests requests (&midi);
        for (int pos = 0; pos < block.numSamples;)
        {
            const int len = Scheduler::next (block, pos, requests, scenes, rows.empty() ? nullptr : &rows);
            EXPECT_GE (len, 1);
            EXPECT_LE (len, block.numSamples - pos);
            const double beat = Scheduler::beatAt (block, scenes, pos);
            if (scenes.scheduled >= 0 && beat >= scenes.switchBeat - 1.0e-9)
            {
                scenes.playing = scenes.scheduled;
                scenes.scheduled = -1;
            }
            if (! scenes.positionValid)
                scenes.beatClock += len * scenes.tempo / (60.0 * scenes.engineSampleRate);
            requestedAt.push_back (scenes.requested);
            playingAt.push_back (scenes.playing);
            lengths.push_back (len);
            pos += len;
        }
        return lengths;
    }
};

std::vector<int> repeated (int length, int count, int last = 0)
{
    std::vector<int> v (static_cast<size_t> (count), length);
    if (last > 0)
        v.push_back (last);
    return v;
}

TEST (SubBlockScheduler, SceneRequestsCutAtTheirSamplesAndOnlyValidOnesCount)
{
    struct Row { const char* what; juce::MidiMessage message; std::vector<int> lengths; int requested; };
    const Row rows[] {
        { "note 38", juce::MidiMessage::noteOn (1, 38, (juce::uint8) 100), { 200, 312 }, 2 },
        { "note 36", juce::MidiMessage::noteOn (3, 36, (juce::uint8) 1), { 200, 312 }, 0 },
        { "note 43", juce::MidiMessage::noteOn (1, 43, (juce::uint8) 127), { 200, 312 }, 7 },
        { "program 5", juce::MidiMessage::programChange (1, 5), { 200, 312 }, 5 },
        { "velocity 0", juce::MidiMessage::noteOn (1, 38, (juce::uint8) 0), { 512 }, 4 },
        { "note 44", juce::MidiMessage::noteOn (1, 44, (juce::uint8) 100), { 512 }, 4 },
        { "note 35", juce::MidiMessage::noteOn (1, 35, (juce::uint8) 100), { 512 }, 4 },
        { "program 8", juce::MidiMessage::programChange (1, 8), { 512 }, 4 },
        { "controller", juce::MidiMessage::controllerEvent (1, 38, 100), { 512 }, 4 },
    };
    for (const auto& row : rows)
    {
        Walk walk (44100.0, 512);
        walk.scenes.requested = walk.scenes.playing = 4;
        walk.midi.addEvent (row.message, 200);
        EXPECT_EQ (walk.run(), row.lengths) << row.what;
        EXPECT_EQ (walk.requestedAt.front(), 4) << row.what;
        EXPECT_EQ (walk.requestedAt.back(), row.requested) << row.what;
    }
}

TEST (SubBlockScheduler, RequestsAtOneSampleApplyInOrderAndTheFirstSampleNeedsNoCut)
{
    Walk walk (48000.0, 256);
    walk.midi.addEvent (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 90), 0);
    walk.midi.addEvent (juce::MidiMessage::programChange (1, 6), 100);
    walk.midi.addEvent (juce::MidiMessage::noteOn (1, 39, (juce::uint8) 90), 100);
    walk.midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 90), 300);   // past the end
    EXPECT_EQ (walk.run(), (std::vector<int> { 100, 156 }));
    EXPECT_EQ (walk.requestedAt, (std::vector<int> { 1, 3 }));
}

TEST (SubBlockScheduler, KeyNeedAndRecycleLimitTheLength)
{
    struct Row { double sampleRate; bool key; bool recycle; std::vector<int> lengths; };
    const Row rows[] {
        { 44100.0, true, false, repeated (44, 11, 28) },
        { 48000.0, true, false, repeated (48, 10, 32) },
        { 8000.0, true, false, repeated (16, 32) },
        { 96000.0, true, true, repeated (32, 16) },
        { 44100.0, false, true, repeated (32, 16) },
        { 44100.0, false, false, { 512 } },
    };
    for (const auto& row : rows)
    {
        Walk walk (row.sampleRate, 512);
        walk.block.keyNeeded = row.key;
        walk.block.recycleOn = row.recycle;
        EXPECT_EQ (walk.run(), row.lengths) << row.sampleRate << " Hz, key " << row.key << ", recycle " << row.recycle;
    }
    EXPECT_EQ (Scheduler::keyLimitFor (44100.0), 44);
    EXPECT_EQ (Scheduler::keyLimitFor (192000.0), 192);
}

TEST (SubBlockScheduler, SwitchBeatsFollowTheSwitchModeInThreeFour)
{
    struct Row { int mode; double switchBeat; };
    for (const auto& row : { Row { 0, 6.0 }, Row { 1, 5.0 }, Row { 2, 4.5 } })
    {
        Walk walk (48000.0, 64);
        walk.playFrom (4.5);
        walk.scenes.beatsPerBar = 3.0;
        walk.scenes.switchMode = row.mode;
        walk.scenes.requested = 3;
        walk.run();
        EXPECT_DOUBLE_EQ (walk.scenes.switchBeat, row.switchBeat) << "mode " << row.mode;
        EXPECT_EQ (walk.playingAt.back(), row.mode == 2 ? 3 : 0) << "mode " << row.mode;
    }
    EXPECT_DOUBLE_EQ (Sequencer::switchBeatFor (0, 4.5, 1.0), 5.0);   // a bar of one beat or less is a beat
    EXPECT_DOUBLE_EQ (Sequencer::switchBeatFor (0, 6.0, 3.0), 9.0);   // on the bar line: the next one
}

TEST (SubBlockScheduler, TheSubBlockAtTheSwitchBeatPlaysTheNewScene)
{
    // 120 BPM at 48 kHz is 24,000 samples a beat: beat 6 lies 240 samples after beat 5.99.
    Walk walk (48000.0, 512);
    walk.playFrom (5.99);
    walk.scenes.beatsPerBar = 3.0;
    walk.scenes.requested = 2;
    EXPECT_EQ (walk.run(), (std::vector<int> { 240, 272 }));
    EXPECT_EQ (walk.playingAt, (std::vector<int> { 0, 2 }));

    Walk same (48000.0, 512);
    same.playFrom (5.99);
    same.scenes.requested = same.scenes.playing = 1;
    same.scenes.scheduled = 4;   // asking for the playing scene cancels a schedule
    EXPECT_EQ (same.run(), (std::vector<int> { 512 }));
    EXPECT_EQ (same.scenes.scheduled, -1);
}

SequencerRow row (int division, bool gate = false)
{
    SequencerRow r;
    r.length = 16;
    r.division = division;
    r.gate = gate;
    return r;
}

TEST (SubBlockScheduler, SequencerRowsCutAtTheirStepRatchetAndGateEdges)
{
    // At 120 BPM and 48 kHz a "1/16" step is 6,000 samples.
    auto ratcheted = row (2, true);
    ratcheted.gateLength = 0.5f;
    ratcheted.ratchets.fill (3);
    auto swung = row (2);
    swung.swing = 0.5f;
    auto muted = row (2);
    muted.muted = true;
    auto empty = row (2);
    empty.length = 0;
    auto smoothed = row (2);
    smoothed.smoothing = true;
    auto smoothedGate = row (2, true);
    smoothedGate.smoothing = true;
    smoothedGate.gateLength = 0.25f;

    struct Row { const char* what; std::vector<SequencerRow> rows; int numSamples; std::vector<int> lengths; };
    const Row rows[] {
        { "plain 1/16", { row (2) }, 8000, { 6000, 2000 } },
        { "plain 1/8", { row (5) }, 8000, { 8000 } },
        { "ratchets 3, gate 0.5", { ratcheted }, 6000, repeated (1000, 6) },
        { "swing 0.5", { swung }, 12000, { 9000, 3000 } },
        { "gate 0.25, smoothed", { smoothedGate }, 6000, { 1500, 4500 } },
        { "muted, empty and smoothed", { muted, empty, smoothed }, 12000, { 12000 } },
    };
    for (const auto& r : rows)
    {
        Walk walk (48000.0, r.numSamples);
        walk.playFrom (0.0);
        walk.rows = r.rows;
        EXPECT_EQ (walk.run(), r.lengths) << r.what;
    }
}

TEST (SubBlockScheduler, AStoppedHostSwitchesAtOnceAndMakesNoSequencerCuts)
{
    Walk walk (48000.0, 8000);
    walk.scenes.positionValid = true;
    walk.scenes.hostPlaying = false;
    walk.block.startBeat = 4.5;
    walk.scenes.requested = 5;
    walk.rows = { row (2) };
    EXPECT_EQ (walk.run(), (std::vector<int> { 8000 }));
    EXPECT_DOUBLE_EQ (walk.scenes.switchBeat, 4.5);
    EXPECT_EQ (walk.playingAt.back(), 5);
}

TEST (SubBlockScheduler, WithoutAHostPositionTheEnginesClockDrivesTheCuts)
{
    Walk walk (48000.0, 8000);
    walk.scenes.beatClock = 0.125;   // half a "1/16" step in
    walk.rows = { row (2) };
    EXPECT_EQ (walk.run(), (std::vector<int> { 3000, 5000 }));
}
} // namespace
} // namespace tolvar
