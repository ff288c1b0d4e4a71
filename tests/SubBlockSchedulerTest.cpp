/*
 * Checks how SubBlockScheduler cuts audio into cells and when scene requests take effect. Walk and
 * cellsOfStream play the engine's part: they ask next for a cell length, promote a scheduled scene
 * once its beat is reached, move the beat clock on and step ahead. Scenes carries state from cell
 * to cell, so the order of these steps matters. Walk covers one block, while cellsOfStream carries
 * unfinished cells over many. Expected lengths mostly come from gridWith, which cuts at the
 * 32-sample grid and at given events.
 */
#include "SubBlockScheduler.h"

#include "Sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tolvar
{
namespace
{
using Scheduler = SubBlockScheduler;

// Walks one block through the scheduler, ticking the scene switch as the modulation engine does;
// returns the lengths of the cells that start in it (the last may run past its end).
struct Walk
{
    Scheduler::Block block;
    Scheduler::Scenes scenes;
    juce::MidiBuffer midi;
    std::vector<SequencerRow> rows;
    std::vector<int> requestedAt;   // the requested scene at the start of each cell
    std::vector<int> playingAt;     // the playing scene during each cell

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
        // Tempos below 20 BPM count as 20 here, so a beat lasts at most 3 seconds.
        block.beatsPerSecond = std::max (tempo, 20.0) / 60.0;
    }

    // Fills requestedAt and playingAt with one entry per cell, in step with the returned lengths.
    // Both vectors and scenes keep their contents, so a second run on the same Walk would add to
    // the first.
    std::vector<int> run()
    {
        std::vector<int> lengths;
        block.midi = &midi;
        Scheduler::Requests requests (&midi);
        for (int pos = 0; pos < block.numSamples;)
        {
            // This call comes first because it can change the requested and scheduled scenes and
            // the switch beat, which the lines below read.
            const int len = Scheduler::next (block, pos, requests, scenes, rows.empty() ? nullptr : &rows);
            EXPECT_GE (len, 1);
            EXPECT_LE (len, Scheduler::gridLength);
            const double beat = Scheduler::beatAt (block, scenes, pos);
            // The tolerance lets a cell that starts on the switch beat count as there when
            // rounding leaves its beat a hair short; otherwise the switch would slip by a whole
            // cell.
            if (scenes.scheduled >= 0 && beat >= scenes.switchBeat - 1.0e-9)
            {
                scenes.playing = scenes.scheduled;
                scenes.scheduled = -1;
            }
            // The clock moves after the comparison above, which needs the beat at the start of the
            // cell.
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

// The cells of numSamples (a whole number of grid cells) from the stream's start: cut at every grid
// line and at the events.
std::vector<int> gridWith (int numSamples, std::vector<int> events = {})
{
    for (int line = Scheduler::gridLength; line < numSamples; line += Scheduler::gridLength)
        events.push_back (line);
    events.push_back (numSamples);
    std::sort (events.begin(), events.end());
    // An event on a grid line, such as 4000 = 125 * 32, must cut once; a duplicate would give a
    // cell of length 0.
    events.erase (std::unique (events.begin(), events.end()), events.end());
    std::vector<int> lengths;
    int previous = 0;
    for (int end : events)
    {
        lengths.push_back (end - previous);
        previous = end;
    }
    return lengths;
}

TEST (SubBlockScheduler, SceneRequestsWaitForTheNextCellAndOnlyValidOnesCount)
{
    struct Row { const char* what; juce::MidiMessage message; int requested; };
    // Notes 36 to 43 ask for scenes 0 to 7, and a program number is the scene itself. A note-on
    // with velocity 0 is a note-off in MIDI; the other rows that expect 4 lie just outside the
    // ranges or are of another kind.
    const Row rows[] {
        { "note 38", juce::MidiMessage::noteOn (1, 38, (juce::uint8) 100), 2 },
        { "note 36", juce::MidiMessage::noteOn (3, 36, (juce::uint8) 1), 0 },
        { "note 43", juce::MidiMessage::noteOn (1, 43, (juce::uint8) 127), 7 },
        { "program 5", juce::MidiMessage::programChange (1, 5), 5 },
        { "velocity 0", juce::MidiMessage::noteOn (1, 38, (juce::uint8) 0), 4 },
        { "note 44", juce::MidiMessage::noteOn (1, 44, (juce::uint8) 100), 4 },
        { "note 35", juce::MidiMessage::noteOn (1, 35, (juce::uint8) 100), 4 },
        { "program 8", juce::MidiMessage::programChange (1, 8), 4 },
        { "controller", juce::MidiMessage::controllerEvent (1, 38, 100), 4 },
    };
    for (const auto& row : rows)
    {
        Walk walk (44100.0, 512);
        // No accepted row asks for scene 4, so an ignored message can't pass for an accepted one.
        walk.scenes.requested = walk.scenes.playing = 4;
        walk.midi.addEvent (row.message, 200);
        // A request cannot shorten the cell already ticked: the cell from 224 takes it.
        EXPECT_EQ (walk.run(), gridWith (512)) << row.what;
        EXPECT_EQ (walk.requestedAt[6], 4) << row.what;
        EXPECT_EQ (walk.requestedAt[7], row.requested) << row.what;
        EXPECT_EQ (walk.requestedAt.back(), row.requested) << row.what;
    }
}

TEST (SubBlockScheduler, RequestsAtOneSampleApplyInOrderAtTheCellThatStartsThereOrAfter)
{
    Walk walk (48000.0, 256);
    walk.midi.addEvent (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 90), 0);
    walk.midi.addEvent (juce::MidiMessage::programChange (1, 6), 96);
    walk.midi.addEvent (juce::MidiMessage::noteOn (1, 39, (juce::uint8) 90), 100);
    walk.midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 90), 300);   // past the end
    EXPECT_EQ (walk.run(), gridWith (256));
    // Cells start every 32 samples. The request at 96 holds from cell 3, which starts right there,
    // but the one at 100 has to wait for cell 4 at sample 128.
    EXPECT_EQ (walk.requestedAt, (std::vector<int> { 1, 1, 1, 6, 3, 3, 3, 3 }));
}

TEST (SubBlockScheduler, CellsEndOnTheGridAndTheKeyWindowShortensThemAtLowRates)
{
    struct Row { double sampleRate; bool key; bool recycle; std::vector<int> lengths; };
    std::vector<int> at22k;   // key windows of 22 samples, cut again at each grid line
    for (int i = 0; i < 16; ++i)
        at22k.insert (at22k.end(), { 22, 10 });
    // The key window is about one sample per kHz, so from 44.1 kHz up it is longer than a grid
    // cell and changes nothing. At 8 kHz the cells are 16 samples, not 8, and two fill a grid
    // cell.
    const Row rows[] {
        { 44100.0, true, false, gridWith (512) },
        { 48000.0, true, false, gridWith (512) },
        { 22050.0, true, false, at22k },
        { 8000.0, true, false, repeated (16, 32) },
        { 96000.0, true, true, gridWith (512) },
        { 44100.0, false, true, gridWith (512) },
        { 44100.0, false, false, gridWith (512) },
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

TEST (SubBlockScheduler, TheGridCountsFromTheStreamsStartNotTheBlocks)
{
    // A block of 100 samples that starts 1000 samples into the stream: 1000 lies 8 past a grid line.
    Walk walk (48000.0, 100);
    walk.block.streamStart = 1000;
    // 1000 is 31 * 32 + 8, so 24 samples remain to the line at 1024. The last cell starts at 88
    // and ends at 120.
    EXPECT_EQ (walk.run(), (std::vector<int> { 24, 32, 32, 32 }));   // the last cell runs on into the next block

    // On a grid line the answer is a full 32, not 0. The large position does not fit a signed
    // 32-bit int, and -1 needs a remainder that rounds down: 32 - (-1 % 32) would be 33.
    for (const auto& [position, toLine] : { std::pair<juce::int64, int> { 0, 32 }, { 31, 1 }, { 32, 32 },
                                            { 4'000'000'001, 31 }, { -1, 1 } })
        EXPECT_EQ (Scheduler::samplesToGridLine (position), toLine) << position;
}

TEST (SubBlockScheduler, SwitchBeatsFollowTheSwitchModeInThreeFour)
{
    struct Row { int mode; double switchBeat; };
    // From beat 4.5 in bars of three beats, mode 0 waits for the bar line at 6, mode 1 for the
    // next beat at 5, and mode 2 switches where it is.
    for (const auto& row : { Row { 0, 6.0 }, Row { 1, 5.0 }, Row { 2, 4.5 } })
    {
        Walk walk (48000.0, 64);
        walk.playFrom (4.5);
        walk.scenes.beatsPerBar = 3.0;
        walk.scenes.switchMode = row.mode;
        walk.scenes.requested = 3;
        walk.run();
        EXPECT_DOUBLE_EQ (walk.scenes.switchBeat, row.switchBeat) << "mode " << row.mode;
        // The 64 samples cover less than 0.003 beats, so only mode 2 gets to its switch beat
        // within the walk.
        EXPECT_EQ (walk.playingAt.back(), row.mode == 2 ? 3 : 0) << "mode " << row.mode;
    }
    EXPECT_DOUBLE_EQ (Sequencer::switchBeatFor (0, 4.5, 1.0), 5.0);   // a bar of one beat or less is a beat
    EXPECT_DOUBLE_EQ (Sequencer::switchBeatFor (0, 6.0, 3.0), 9.0);   // on the bar line: the next one
}

TEST (SubBlockScheduler, TheCellAtTheSwitchBeatPlaysTheNewScene)
{
    // 120 BPM at 48 kHz is 24,000 samples a beat: beat 6 lies 240 samples after beat 5.99.
    Walk walk (48000.0, 512);
    walk.playFrom (5.99);
    walk.scenes.beatsPerBar = 3.0;
    walk.scenes.requested = 2;
    EXPECT_EQ (walk.run(), gridWith (512, { 240 }));
    // Seven full cells end at 224 and an eighth of 16 samples ends at the switch; resize fills the
    // remaining nine entries with scene 2.
    std::vector<int> playing (8, 0);
    playing.resize (gridWith (512, { 240 }).size(), 2);
    EXPECT_EQ (walk.playingAt, playing);

    Walk same (48000.0, 512);
    same.playFrom (5.99);
    same.scenes.requested = same.scenes.playing = 1;
    same.scenes.scheduled = 4;   // asking for the playing scene cancels a schedule
    EXPECT_EQ (same.run(), gridWith (512));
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
    // Three ratchets split the step into parts of 2,000 samples, and the gate closes halfway
    // through each, at 1000, 3000 and 5000.
    ratcheted.gateLength = 0.5f;
    ratcheted.ratchets.fill (3);
    auto swung = row (2);
    // Half a step of swing moves the start of the second step from 6000 to 9000.
    swung.swing = 0.5f;
    auto muted = row (2);
    muted.muted = true;
    auto empty = row (2);
    empty.length = 0;
    auto smoothed = row (2);
    smoothed.smoothing = true;
    auto smoothedGate = row (2, true);
    smoothedGate.smoothing = true;
    // Smoothing leaves gate edges in place: this gate closes at 0.25 * 6000 = 1500, while the
    // smoothed row without a gate makes no cuts.
    smoothedGate.gateLength = 0.25f;

    struct Row { const char* what; std::vector<SequencerRow> rows; int numSamples; std::vector<int> edges; };
    const Row rows[] {
        { "plain 1/16", { row (2) }, 8000, { 6000 } },
        { "plain 1/8", { row (5) }, 8000, {} },
        { "ratchets 3, gate 0.5", { ratcheted }, 6016, { 1000, 2000, 3000, 4000, 5000, 6000 } },
        { "swing 0.5", { swung }, 12000, { 9000 } },
        { "gate 0.25, smoothed", { smoothedGate }, 6016, { 1500, 6000 } },
        { "muted, empty and smoothed", { muted, empty, smoothed }, 12000, {} },
    };
    for (const auto& r : rows)
    {
        Walk walk (48000.0, r.numSamples);
        walk.playFrom (0.0);
        walk.rows = r.rows;
        EXPECT_EQ (walk.run(), gridWith (r.numSamples, r.edges)) << r.what;
    }
}

TEST (SubBlockScheduler, AStoppedHostSwitchesAtOnceAndMakesNoSequencerCuts)
{
    Walk walk (48000.0, 8000);
    // The position is known but stands still, so the switch beat is the current beat and there is
    // no wait for a bar line.
    walk.scenes.positionValid = true;
    walk.scenes.hostPlaying = false;
    walk.block.startBeat = 4.5;
    walk.scenes.requested = 5;
    walk.rows = { row (2) };
    EXPECT_EQ (walk.run(), gridWith (8000));
    EXPECT_DOUBLE_EQ (walk.scenes.switchBeat, 4.5);
    EXPECT_EQ (walk.playingAt.back(), 5);
}

TEST (SubBlockScheduler, WithoutAHostPositionTheEnginesClockDrivesTheCuts)
{
    Walk walk (48000.0, 8000);
    walk.scenes.beatClock = 0.125;   // half a "1/16" step in
    walk.rows = { row (2) };
    // Half of a 6,000-sample step is left, so the cut falls at 3000; the next, at 9000, lies past
    // the block.
    EXPECT_EQ (walk.run(), gridWith (8000, { 3000 }));
}

// The cells of a stream that a host cuts into the given blocks, walked as the audio callback walks
// them: a cell that runs past a block's end is finished in the next one without a new schedule.
std::vector<std::pair<juce::int64, int>> cellsOfStream (const std::vector<int>& blocks, const std::vector<SequencerRow>& rows,
                                                        juce::MidiBuffer* midiAt1000)
{
    std::vector<std::pair<juce::int64, int>> cells;
    Scheduler::Scenes scenes;
    scenes.engineSampleRate = 48000.0;
    // At 131 BPM a beat is about 21984.7 samples, so step edges fall between samples and rounding
    // is put to the test too.
    scenes.tempo = 131.0;
    juce::int64 stream = 0;
    int left = 0;
    for (const int n : blocks)
    {
        Scheduler::Block block;
        block.numSamples = n;
        block.sampleRate = 48000.0;
        block.keyLimit = Scheduler::keyLimitFor (48000.0);
        block.streamStart = stream;
        juce::MidiBuffer midi;
        // The half-open range puts the event into exactly one block, at its offset from that
        // block's start.
        if (midiAt1000 != nullptr && stream <= 1000 && 1000 < stream + n)
            for (const auto event : *midiAt1000)
                midi.addEvent (event.getMessage(), static_cast<int> (1000 - stream));
        Scheduler::Requests requests (&midi);
        // Samples still owed to a cell from an earlier block are skipped first. A block no longer
        // than that, such as one of a single sample, is used up whole and schedules nothing.
        int pos = std::min (left, n);
        left -= pos;
        while (pos < n)
        {
            const int len = Scheduler::next (block, pos, requests, scenes, &rows);
            cells.emplace_back (stream + pos, len);
            if (scenes.scheduled >= 0 && scenes.beatClock >= scenes.switchBeat - 1.0e-9)
            {
                scenes.playing = scenes.scheduled;
                scenes.scheduled = -1;
            }
            // The clock takes the whole cell at once, even the part beyond this block, because the
            // skipped samples are not counted again later.
            scenes.beatClock += len * scenes.tempo / (60.0 * scenes.engineSampleRate);
            // This must come before pos moves, as both lines use n - pos. With 20 samples left in
            // the block, a cell of 32 leaves 12 for later.
            left = len - std::min (len, n - pos);
            pos += std::min (len, n - pos);
        }
        // Requests that no cell of this block took are handed over here, because midi goes away
        // with the block. The next cell to be scheduled finds them in scenes.requested.
        while (requests.pending())
        {
            scenes.requested = requests.nextScene();
            requests.advance();
        }
        stream += n;
    }
    return cells;
}

TEST (SubBlockScheduler, AStreamHasTheSameCellsWhateverTheHostsBlocks)
{
    auto ratcheted = row (2, true);
    ratcheted.gateLength = 0.3f;
    ratcheted.ratchets = { 1, 3, 2, 4 };
    auto swung = row (1);
    swung.swing = 0.3f;
    const std::vector<SequencerRow> rows { ratcheted, swung };
    juce::MidiBuffer request;
    request.addEvent (juce::MidiMessage::noteOn (1, 41, (juce::uint8) 100), 0);

    constexpr int total = 48000;
    const auto blocksOf = [] (std::function<int (int)> length) {
        std::vector<int> blocks;
        for (int sum = 0, i = 0; sum < total; ++i)
        {
            blocks.push_back (std::min (length (i), total - sum));
            sum += blocks.back();
        }
        return blocks;
    };
    juce::Random random (7);
    const auto reference = cellsOfStream (blocksOf ([] (int) { return 32; }), rows, &request);
    // Grid lines alone would give exactly 1500 cells.
    ASSERT_GT (reference.size(), static_cast<size_t> (total / 32));   // the rows cut some cells
    for (const auto& blocks : { blocksOf ([] (int) { return 517; }), blocksOf ([] (int) { return 1; }),
                                blocksOf ([&] (int) { return 1 + random.nextInt (4096); }) })
        EXPECT_EQ (cellsOfStream (blocks, rows, &request), reference) << blocks.size() << " blocks";
}
} // namespace
} // namespace tolvar
