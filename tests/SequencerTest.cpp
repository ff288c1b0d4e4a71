/*
 * Exercises step playback, scene switching and editing, the modulation routes, and the delayed
 * release of replaced snapshots. Playback tests set up a bare row, evaluate it at a beat and read
 * the results from its atomics. Editing tests call the sequencer and then look at the scenes it
 * has published, which is where a reader would see the change. Time is an argument or an explicit
 * call throughout: beats are passed in and retirement ticks are made by hand, so results don't
 * depend on a clock.
 */
#include "Sequencer.h"

#include "ModulationEngine.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
    // The default division gives one step per beat, which lets the tests use beat positions
    // directly as step positions.
    SequencerRow rowOf (int length, int division = 8)
    {
        SequencerRow row;
        row.length = length;
        row.division = division;
        return row;
    }

    // Evaluates a row at beat b0 and returns its output.
    float outputAt (SequencerRow& row, double b0)
    {
        row.evaluate (b0);
        return row.playValue.load();
    }

    // Looks up the currently published scene on each call, so fetch the row again after an edit
    // instead of keeping the reference. The row must exist.
    const SequencerRow& rowIn (const Sequencer& sequencer, int scene, int row)
    {
        return sequencer.publishedScene (scene)->rows[(size_t) row];
    }
} // namespace

TEST (SequencerRandomness, SplitMixAndTheRandomDirectionArePureFunctionsOfSeedAndStep)
{
    // This is the known first output of SplitMix64 for seed 0, and it pins the constants and
    // shifts of the mixer.
    EXPECT_EQ (splitMix64 (0), 0xe220a8397b1dcdafull);

    auto row = rowOf (16);
    row.direction = 3;
    row.seed = 0x9e3779b9u;
    // Pins the exact sequence for one seed, since a change in how seed and step are mixed would
    // alter how every existing random row plays. Steps are drawn independently, so neighbours may
    // repeat, as 4, 4 and 1, 1 do here.
    const int expected[] = { 0, 8, 10, 4, 4, 12, 5, 1, 1, 12, 7, 6 };
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (row.patternIndex (k), expected[k]) << k;

    // Only the seed differs between the copies, so any difference in the sequence comes from it.
    auto other = row;
    other.seed = 12345u;
    int differing = 0;
    for (int k = 0; k < 32; ++k)
        differing += other.patternIndex (k) != row.patternIndex (k) ? 1 : 0;
    EXPECT_GT (differing, 0);
}

TEST (SequencerPlayback, DirectionsAndSwingPlaceTheSteps)
{
    struct Case
    {
        int length, direction;
        std::vector<int> indices;   // for k = 0, 1, 2, ...
    };
    // Back-and-forth playback doesn't repeat its end steps: length 4 has a period of 6, so k = 6
    // is step 0 again. By the same formula length 1 would have a period of 0, which must not reach
    // a modulo.
    const Case cases[] = {
        { 4, 0, { 0, 1, 2, 3, 0, 1 } },
        { 4, 1, { 3, 2, 1, 0, 3, 2 } },
        { 4, 2, { 0, 1, 2, 3, 2, 1, 0, 1 } },
        { 1, 2, { 0, 0, 0 } },
        { 2, 2, { 0, 1, 0, 1 } },
        { 40, 0, { 0, 1 } },   // lengths beyond the step arrays play 32 steps
    };
    for (const auto& c : cases)
    {
        auto row = rowOf (c.length);
        row.direction = c.direction;
        for (size_t k = 0; k < c.indices.size(); ++k)
            EXPECT_EQ (row.patternIndex ((int64_t) k), c.indices[k]) << c.length << "/" << c.direction << " k " << k;
    }
    // Steps before beat zero wrap to the end of the pattern. A plain C++ remainder would give -1
    // here and index outside the arrays.
    EXPECT_EQ (rowOf (4).patternIndex (-1), 3);

    // Sixteen steps of a quarter beat last 4 beats, so beat 4 is exactly the start of the second
    // pass.
    auto sixteenth = rowOf (16, 2);
    sixteenth.evaluate (4.0);
    EXPECT_EQ (sixteenth.playStep.load(), 0);
    EXPECT_NEAR (sixteenth.playPosition.load(), 0.0f, 1.0e-5f);

    struct SwingCase
    {
        float swing;
        double x;   // position in steps
        int step;
        float frac;
    };
    // The fraction runs from 0 to 1 over the step's swung length: 1.2 / 1.5 = 0.8 in the long
    // step, and (1.6 - 1.5) / 0.5 = 0.2 in the short one.
    const SwingCase swings[] = {
        { 0.5f, 1.2, 0, 0.8f },    // the first step of a pair lasts 1.5 steps
        { 0.5f, 1.6, 1, 0.2f },    // the second starts at 1.5 and lasts 0.5
        { 0.8f, 1.6, 1, 0.2f },    // swing above 0.5 acts as 0.5
        { -1.0f, 1.5, 1, 0.5f },   // negative swing acts as 0
    };
    for (const auto& s : swings)
    {
        auto row = rowOf (4);
        row.swing = s.swing;
        row.evaluate (s.x);   // division "1/4": one step per beat
        EXPECT_EQ (row.playStep.load(), s.step) << s.swing << " " << s.x;
        // The published position is the step number plus the fraction inside it, so taking off the
        // step leaves the fraction.
        EXPECT_NEAR (row.playPosition.load() - (float) s.step, s.frac, 1.0e-5f) << s.swing << " " << s.x;
    }
}

TEST (SequencerPlayback, ValueRowsWithProbabilityVariationAndSmoothing)
{
    auto row = rowOf (4);
    row.steps = { 0.5f, -1.0f, 0.25f, 1.0f };
    EXPECT_FLOAT_EQ (outputAt (row, 0.3), 0.5f);
    EXPECT_FLOAT_EQ (outputAt (row, 1.9), -1.0f);   // jumps at step edges

    row.smoothing = true;
    EXPECT_NEAR (outputAt (row, 0.5), 0.5f + 0.5f * (-1.5f), 1.0e-5f);   // halfway to the next step

    row.smoothing = false;
    // Step 0 holds 0.5, so an output of 0 can only mean that the step was skipped.
    row.probability[0] = 0.0f;
    EXPECT_EQ (outputAt (row, 0.3), 0.0f);
    row.probability[0] = 0.5f;
    int played = 0;
    // Every bar lands on pattern step 0 but at a different absolute step (0, 4, 8 and so on), and
    // each of those gets its own decision. About 32 of the 64 should play; the bounds are wide
    // because the test is after a mix of outcomes, not an exact rate.
    for (int bar = 0; bar < 64; ++bar)
    {
        const float first = outputAt (row, bar * 4.0 + 0.3);
        EXPECT_EQ (first, outputAt (row, bar * 4.0 + 0.7));   // the same step decides the same way
        played += first != 0.0f ? 1 : 0;
    }
    EXPECT_GT (played, 10);
    EXPECT_LT (played, 54);

    // With a base of 0.9 and full variation the varied value could leave the range, so this checks
    // that the output is held within -1 to 1.
    auto varied = rowOf (4);
    varied.steps.fill (0.9f);
    varied.vary = 1.0f;
    for (int k = 0; k < 16; ++k)
    {
        const float v = outputAt (varied, k + 0.5);
        EXPECT_GE (v, -1.0f);
        EXPECT_LE (v, 1.0f);
    }
}

TEST (SequencerPlayback, GateRowsRatchetsTiesAndGateLength)
{
    struct Case
    {
        int ratchets;
        float gateLength;
        bool tied;
        double position;   // in steps, one step per beat
        float expected;
    };
    // With 3 ratchets the position is multiplied by 3 and the fraction compared with the gate
    // length: 0.25 gives 0.75, which is off at 0.5, while 0.40 gives 1.2, whose 0.2 is on.
    const Case cases[] = {
        { 3, 0.5f, false, 0.10, 1.0f },
        { 3, 0.5f, false, 0.25, 0.0f },
        { 3, 0.5f, false, 0.40, 1.0f },
        { 3, 0.5f, false, 0.55, 0.0f },
        { 3, 0.5f, false, 0.70, 1.0f },
        { 3, 0.5f, false, 0.90, 0.0f },
        { 3, 1.0f, false, 0.95, 1.0f },
        { 1, 0.25f, true, 0.90, 1.0f },   // a tied step stays on to its end
        { 1, 0.25f, false, 0.90, 0.0f },
        { 9, 0.5f, false, 0.40, 0.0f },   // counts above 4 act as 4: second quarter, past its half
        { 0, 0.5f, false, 0.30, 1.0f },   // 0 acts as 1
    };
    for (const auto& c : cases)
    {
        auto row = rowOf (4);
        row.gate = true;
        row.steps.fill (1.0f);
        row.ratchets[0] = (uint8_t) c.ratchets;
        row.gateLength = c.gateLength;
        // Ties are a bit mask with one bit per step, bit 0 for the first step.
        row.ties = c.tied ? 1u : 0u;
        EXPECT_EQ (outputAt (row, c.position), c.expected) << c.ratchets << " " << c.gateLength << " " << c.position;
    }

    // A gate row stays off for either of two reasons, checked in turn: the step itself is not set,
    // or it is set but its probability is 0.
    auto off = rowOf (4);
    off.gate = true;
    EXPECT_EQ (outputAt (off, 0.1), 0.0f);
    off.steps.fill (1.0f);
    off.probability[0] = 0.0f;
    EXPECT_EQ (outputAt (off, 0.1), 0.0f);
}

TEST (SequencerScenes, SwitchPointsFollowTheModeAndTheTransport)
{
    struct Case
    {
        int mode;
        double beatsPerBar, requestedAt;
        bool playing, positionValid;
        double switchesAt;
    };
    // The switch point is the next boundary strictly after the request, so asking exactly on beat
    // 8 waits until 12. With no valid position the transport flag is not a reason to switch at
    // once, and the bar rule applies as it does during playback.
    const Case cases[] = {
        { 0, 4.0, 5.3, true, true, 8.0 },
        { 0, 4.0, 8.0, true, true, 12.0 },
        { 0, 3.0, 4.0, true, true, 6.0 },
        { 0, 0.5, 2.5, true, true, 3.0 },   // bars shorter than a beat count as one beat
        { 1, 4.0, 5.3, true, true, 6.0 },
        { 2, 4.0, 5.3, true, true, 5.3 },
        { 0, 4.0, 5.3, false, true, 5.3 },  // stopped but reporting a position: at once
        { 0, 4.0, 5.3, false, false, 8.0 },
    };
    for (const auto& c : cases)
    {
        Sequencer sequencer;
        TempoProvider tempo;
        tempo.beatsPerBar = c.beatsPerBar;
        tempo.playing = c.playing;
        tempo.positionValid = c.positionValid;
        sequencer.switchMode = c.mode;
        sequencer.selectedScene = 3;
        // The first call sees that the selected scene differs from the playing one and either arms
        // it for a later beat or switches now. Later calls only compare the beat with the point
        // already stored.
        sequencer.switchScene (c.requestedAt, tempo);
        EXPECT_DOUBLE_EQ (sequencer.switchBeat.load(), c.switchesAt);
        if (c.switchesAt > c.requestedAt)
        {
            EXPECT_EQ (sequencer.playingScene.load(), 0);
            tempo.beatsPerBar = 7.0;   // fixed when armed
            sequencer.switchScene (c.switchesAt - 0.01, tempo);
            EXPECT_EQ (sequencer.playingScene.load(), 0);
        }
        // Reaching the switch beat exactly is enough. For requests that took effect at once this
        // call repeats the same beat and must change nothing.
        sequencer.switchScene (c.switchesAt, tempo);
        EXPECT_EQ (sequencer.playingScene.load(), 3);
        EXPECT_EQ (sequencer.armedScene.load(), -1);
    }

    Sequencer sequencer;
    TempoProvider tempo;
    tempo.playing = tempo.positionValid = true;
    sequencer.selectedScene = 2;
    sequencer.switchScene (1.0, tempo);
    EXPECT_EQ (sequencer.armedScene.load(), 2);
    sequencer.selectedScene = 0;   // reselecting the playing scene cancels
    sequencer.switchScene (2.0, tempo);
    EXPECT_EQ (sequencer.armedScene.load(), -1);
    sequencer.switchScene (4.0, tempo);
    EXPECT_EQ (sequencer.playingScene.load(), 0);
}

TEST (SequencerEditing, RowsStayAlignedAcrossScenes)
{
    Sequencer sequencer;
    EXPECT_EQ (sequencer.addRow ("a", 1), 0);
    EXPECT_EQ (sequencer.addRow ("b", 2), 1);
    EXPECT_EQ (sequencer.addRow ("c", 3), 2);
    EXPECT_EQ (sequencer.addRow ("d", 4), 3);
    // A row exists at the same index in every scene with the same seed and destination slot, so a
    // scene change never makes an index refer to another row.
    for (int s = 0; s < Sequencer::numScenes; ++s)
    {
        EXPECT_EQ (rowIn (sequencer, s, 0).seed, rowIn (sequencer, 0, 0).seed);
        EXPECT_EQ (rowIn (sequencer, s, 3).destSlot, 4);
    }
    EXPECT_NE (rowIn (sequencer, 0, 0).seed, rowIn (sequencer, 0, 1).seed);

    auto order = [&sequencer] (int scene) {
        juce::String text;
        for (const auto& row : sequencer.publishedScene (scene)->rows)
            text << row.dest;
        return text;
    };
    // The target index counts positions after the row has been taken out: abcd without a is bcd,
    // and a at index 2 gives bcad. Moving index 3 to 1 then gives bdca.
    sequencer.moveRow (0, 2);
    EXPECT_EQ (order (5), "bcad");
    sequencer.moveRow (3, 1);
    EXPECT_EQ (order (7), "bdca");
    // Four rows have indices 0 to 3, so -1 and 4 are ignored and only the last of these calls
    // removes a row, d.
    sequencer.removeRow (-1);
    sequencer.removeRow (4);
    sequencer.removeRow (1);
    for (int s = 0; s < Sequencer::numScenes; ++s)
        EXPECT_EQ (order (s), "bca");

    while (sequencer.rowCount() < Sequencer::maxRows)
        sequencer.addRow ("x", -1);
    // The generator is copied before the refused call, and both must then give the same next
    // number: a full sequencer turns the row down without drawing a seed.
    juce::Random before = sequencer.seedSource;
    EXPECT_EQ (sequencer.addRow ("y", -1), -1);
    EXPECT_EQ (sequencer.seedSource.nextInt(), before.nextInt());
}

TEST (SequencerEditing, StepsPatternsAndRotationClampAndTargetTheirScene)
{
    Sequencer sequencer;
    sequencer.addRow ("a", 0);
    sequencer.selectedScene = 2;
    // Step edits go to the selected scene alone. 1.7 is limited to 1, index 32 lies past the last
    // step, and a NaN must not end up in the pattern.
    sequencer.setStep (0, 3, 1.7f);
    sequencer.setStep (0, 32, 0.5f);
    sequencer.setStep (0, 4, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (rowIn (sequencer, 2, 0).steps[3], 1.0f);
    EXPECT_EQ (rowIn (sequencer, 2, 0).steps[4], 0.0f);
    EXPECT_EQ (rowIn (sequencer, 1, 0).steps[3], 0.0f);

    SequencerRow source;
    source.gateLength = 0.01f;
    source.ratchets[0] = 0;
    source.ratchets[1] = 9;
    source.swing = 0.8f;
    source.division = 20;
    source.length = 99;
    source.amount = std::numeric_limits<float>::infinity();
    source.steps[0] = 0.7f;
    source.muted = true;
    source.ties = 5u;
    source.gate = true;
    source.seed = 77u;
    // Scene -1 stands for the selected scene, 2 here, and the too large 9 lands in scene 7.
    sequencer.setPattern (0, source, -1);
    sequencer.setPattern (0, source, 9);
    for (int s = 0; s < Sequencer::numScenes; ++s)
    {
        // Applying a pattern splits the source in two. Length, division, swing, gate length,
        // amount, gate mode and seed reach the row in every scene, while steps, mute, ties and
        // ratchets change only in the targeted one. The destination is not taken from the source.
        const auto& row = rowIn (sequencer, s, 0);
        EXPECT_EQ (row.gateLength, 0.05f);
        EXPECT_EQ (row.swing, 0.5f);
        EXPECT_EQ (row.division, 13);
        EXPECT_EQ (row.length, 32);
        EXPECT_EQ (row.amount, 1.0f);
        EXPECT_TRUE (row.gate);
        EXPECT_EQ (row.seed, 77u);
        const bool patterned = s == 2 || s == 7;
        EXPECT_EQ (row.steps[0], patterned ? 0.7f : 0.0f) << s;
        EXPECT_EQ (row.muted, patterned) << s;
        EXPECT_EQ (row.ties, patterned ? 5u : 0u) << s;
        EXPECT_EQ (row.ratchets[0], 1);
        EXPECT_EQ (row.ratchets[1], patterned ? 4 : 1);
        EXPECT_EQ (row.dest, "a");
    }

    Sequencer rotating;
    rotating.addRow ("r", 0);
    SequencerRow four;
    four.length = 4;
    four.steps = { 0.1f, 0.2f, 0.3f, 0.4f };
    four.steps[5] = 0.9f;
    four.probability[0] = 0.3f;
    four.ties = 1u;
    rotating.setPattern (0, four, 0);
    // Only the first 4 steps, the row's length, turn; the 0.9 at index 5 stays put. Ties move
    // along with the steps, bit 0 to bit 1, but probabilities keep their places.
    rotating.rotate (0, 1);
    const auto& rotated = rowIn (rotating, 0, 0);
    EXPECT_EQ (std::vector<float> (rotated.steps.begin(), rotated.steps.begin() + 6),
               (std::vector<float> { 0.4f, 0.1f, 0.2f, 0.3f, 0.0f, 0.9f }));
    EXPECT_EQ (rotated.ties, 2u);
    EXPECT_EQ (rotated.probability[0], 0.3f);
    // Two places back from 0.4, 0.1, 0.2, 0.3 puts 0.2 first, and the tie on bit 1 wraps round to
    // bit 3, value 8.
    rotating.rotate (0, -2);
    EXPECT_EQ (rowIn (rotating, 0, 0).steps[0], 0.2f);
    EXPECT_EQ (rowIn (rotating, 0, 0).ties, 8u);
}

TEST (ModMatrix, RefusesTheSixtyFifthRouteWithoutPublishing)
{
    ModMatrix matrix;
    // A new matrix already publishes an empty snapshot, so a reader finds a valid pointer before
    // the first edit.
    ASSERT_NE (matrix.published(), nullptr);
    EXPECT_TRUE (matrix.published()->routes.empty());
    for (int i = 0; i < 63; ++i)
        matrix.addRoute ({ 0, 0, "x", 0, 0.1f });
    EXPECT_EQ (matrix.addRoute ({ 3, 17, "y", 1, 0.5f }), 63);
    // An unchanged pointer after the refused route shows that no new snapshot was published for
    // it.
    const auto* full = matrix.published();
    EXPECT_EQ (matrix.addRoute ({ 0, 0, "z", 2, 0.5f }), -1);
    EXPECT_EQ (matrix.published(), full);
    EXPECT_EQ (matrix.cloneOwner()->routes.capacity() >= 64, true);
}
} // namespace tolvar

namespace tolvar
{
namespace
{
// A snapshot that counts its destruction.
struct Counted
{
    explicit Counted (std::atomic<int>* counter) : gone (counter) {}
    ~Counted() { gone->fetch_add (1); }
    // Not owned; the counter has to outlive every snapshot that refers to it.
    std::atomic<int>* gone;
};

// A snapshot replaced while the audio thread is in its reading span outlives any number of ticks
// until the span ends; replaced outside a span it goes after the usual two ticks.
TEST (SnapshotRetirement, AReplacedSnapshotLivesUntilTheReadingSpanThatMayHoldItEnds)
{
    // Declared before the lists and the owner so that it is destroyed after them: snapshots still
    // held at the end of the test count themselves on the way out.
    std::atomic<int> gone { 0 };
    RetireLists<Counted> retire;
    std::shared_ptr<Counted> owner = std::make_shared<Counted> (&gone);

    {
        const AudioReaders::Scope outer (retire.readers);
        const AudioReaders::Scope inner (retire.readers);   // spans nest
        // The owner takes the new snapshot and the old one moves to the waiting list, where the
        // open span keeps it alive.
        retire.replace (owner, std::make_shared<Counted> (&gone));
        for (int tick = 0; tick < 5; ++tick)
            retire.advance();
        EXPECT_EQ (gone.load(), 0);
    }
    // The ticks made during the span already count, so one more after it ends is enough to release
    // the snapshot.
    retire.advance();
    EXPECT_EQ (gone.load(), 1);

    retire.replace (owner, std::make_shared<Counted> (&gone));
    retire.advance();
    EXPECT_EQ (gone.load(), 1) << "one tick is not enough";
    retire.advance();
    EXPECT_EQ (gone.load(), 2);
    EXPECT_EQ (retire.waiting(), 0u);
}

// With no timer running, as when a host steps through its programs and the message loop never
// runs, replacements keep only the last few waiting; a snapshot replaced inside a reading span is
// still kept until that span ends.
TEST (SnapshotRetirement, ReplacementsWithoutTheTimerKeepOnlyTheLastFewAndNoneAReaderMayHold)
{
    std::atomic<int> gone { 0 };
    constexpr size_t kept = 3;
    RetireLists<Counted> retire (kept);
    std::shared_ptr<Counted> owner = std::make_shared<Counted> (&gone);

    // Fifty replacements retire the first snapshot and 49 of the new ones; the fiftieth is still
    // owned. With 3 left waiting, 47 are gone.
    for (int i = 0; i < 50; ++i)
        retire.replace (owner, std::make_shared<Counted> (&gone));
    EXPECT_EQ (retire.waiting(), kept);
    EXPECT_EQ (gone.load(), 50 - static_cast<int> (kept));

    {
        const AudioReaders::Scope reading (retire.readers);
        // The limit gives way to the reader: the 3 snapshots retired earlier are released, but all
        // 10 retired inside the span wait, well above the limit.
        for (int i = 0; i < 10; ++i)
            retire.replace (owner, std::make_shared<Counted> (&gone));
        EXPECT_EQ (gone.load(), 50) << "those retired before the span go, none retired inside it";
        EXPECT_EQ (retire.waiting(), 10u);
    }
    // The first replacement after the span brings the list back to its limit. By now 61 snapshots
    // have been retired, of which 3 wait and 58 are gone.
    retire.replace (owner, std::make_shared<Counted> (&gone));
    EXPECT_EQ (retire.waiting(), kept);
    EXPECT_EQ (gone.load(), 61 - static_cast<int> (kept));
}
} // namespace
} // namespace tolvar
