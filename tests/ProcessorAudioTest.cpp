/*
 * Drives the whole processor with synthetic audio and MIDI and checks what comes out, sample by
 * sample where possible. A test builds a ProcessorRig, may replace the effect chain with probes of
 * known latency, tail or output, sets parameters by ID, calls prepare() and then either runs a
 * long buffer cut into blocks or calls processBlock() itself. Many expectations rest on fixed
 * delays: 61 samples for the master drive and, at 48 kHz, 96 for the master compressor, added to
 * the chain's own. Others rest on the 32-sample grid in which the graph is processed.
 */
#include "PluginProcessor.h"

#include "MasterCompressEngine.h"
#include "MasterDriveEngine.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/ProcessorRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace tolvar
{
namespace
{
using test::ProcessorRig;

constexpr double sampleRate = 48000.0;
// Four grid cells of 32 samples.
constexpr int blockSize = 128;

juce::AudioBuffer<float> noise (int numSamples, unsigned seed, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    test::fillNoise (buffer, level, seed);
    return buffer;
}

// Demands exact equality, so the path under test may delay and scale but not filter, interpolate
// or dither. The first delay samples must be exactly zero. The fatal assertion leaves the helper
// at the first mismatch, which avoids thousands of messages for one wrong delay.
void expectDelayedCopy (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int delay,
                        float gain, int from = 0)
{
    for (int c = 0; c < 2; ++c)
        for (int i = from; i < output.getNumSamples(); ++i)
        {
            const float expected = i >= delay ? input.getSample (c, i - delay) * gain : 0.0f;
            ASSERT_EQ (output.getSample (c, i), expected) << "delay " << delay << " channel " << c << " sample " << i;
        }
}

int indexOfPeak (const juce::AudioBuffer<float>& buffer, int channel)
{
    int best = 0;
    // Compares magnitudes, so a negative peak counts too. The comparison is strict: of equal peaks
    // the first wins, and a silent channel gives 0.
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;
    return best;
}

// A bypassed processor must stay aligned with what the host compensates for. The stages are
// switched on so that their delay counts although nothing is processed: 100 + 61 + 96 = 257
// samples.
TEST (ProcessorAudio, BypassOutputsTheInputDelayedByTheReportedLatency)
{
    ProcessorRig rig;
    rig.installProbes ({ { 100 } });
    rig.set ("master.drive.on", 1.0f);
    rig.set ("master.comp.on", 1.0f);
    rig.set ("bypass", 1.0f);
    rig.prepare (sampleRate, blockSize);

    const int latency = rig.processor.getLatencySamples();
    // The first check ties the report to the stages' own figures, the second pins those figures,
    // so a change in either place is noticed.
    EXPECT_EQ (latency, 100 + rig.processor.master.drive->latency[0] + rig.processor.master.compressor->latency[0]);
    EXPECT_EQ (latency, 100 + 61 + 96);

    // 17 samples more than 20 full blocks, so the length is no multiple of the block size.
    const auto input = noise (20 * blockSize + 17, 1);
    expectDelayedCopy (rig.run (input, blockSize), input, latency, 1.0f);

    // Leaving bypass and coming back clears the line: the first samples are silent again.
    rig.set ("bypass", 0.0f);
    rig.run (input, blockSize);
    rig.set ("bypass", 1.0f);
    expectDelayedCopy (rig.run (input, blockSize), input, latency, 1.0f);
}

// Bypass stops the sound, not the control side. Note 41 lies five above 36 and selects scene 5,
// the controller message is swallowed, and the meters show absolute peaks, so -0.25 reads as 0.25.
TEST (ProcessorAudio, BypassStillTakesSceneRequestsEmitsNoMidiAndMetersTheInput)
{
    ProcessorRig rig;
    rig.set ("bypass", 1.0f);
    rig.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    buffer.setSample (0, 3, 0.5f);
    buffer.setSample (1, 9, -0.25f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 41, (juce::uint8) 64), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 20);
    rig.processor.processBlock (buffer, midi);

    EXPECT_EQ (rig.processor.modulation.sequencer().selectedScene.load(), 5);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (rig.processor.getMeters().outputPeak[0].load(), 0.5f);
    EXPECT_EQ (rig.processor.getMeters().outputPeak[1].load(), 0.25f);
}

// Two probes of 30000 samples make the reported latency 60000, but the bypass line holds no more
// than one second, which is 44100 samples at this rate. Report and actual delay differ here on
// purpose of the limit.
TEST (ProcessorAudio, BypassDelayIsCappedAtOneSecond)
{
    ProcessorRig rig;
    rig.installProbes ({ { 30000 }, { 30000 } });
    rig.set ("bypass", 1.0f);
    rig.prepare (44100.0, 512);
    EXPECT_EQ (rig.processor.getLatencySamples(), 60000);

    // Longer than the delay by 4096 samples; with a second or less of input, the expected output
    // would be nothing but silence.
    const auto input = noise (44100 + 4096, 2);
    expectDelayedCopy (rig.run (input, 512), input, 44100, 1.0f);
}

// At mix zero the dry path alone is heard, delayed by 37 + 61 + 96 = 194 samples to match the
// processed one. Input gain applies to it, while the output gain of -12 dB must leave no trace in
// the result.
TEST (ProcessorAudio, MixZeroIsTheInputTimesTheInputGainDelayedByTheReportedLatency)
{
    ProcessorRig rig;
    rig.installProbes ({ { 37, 0.0, 0, false, 0.3f } });   // the effect's own output is nothing like its input
    rig.set ("master.drive.on", 1.0f);
    rig.set ("master.comp.on", 1.0f);
    rig.set ("master.mix", 0.0f);
    rig.set ("input_gain", 6.0f);
    rig.set ("output_gain", -12.0f);
    rig.prepare (sampleRate, blockSize);

    const int latency = rig.processor.getLatencySamples();
    EXPECT_EQ (latency, 37 + 61 + 96);
    // A gain of 6 dB is 10^0.3, about 1.995. If the parameter did not land on exactly 6.0, the
    // expected gain becomes 0 and the comparison fails at once, rather than by a hard-to-read
    // rounding difference.
    const float gain = rig.processor.parameters.getRawParameterValue ("input_gain")->load() == 6.0f ? std::pow (10.0f, 6.0f * 0.05f) : 0.0f;
    const auto input = noise (30 * blockSize, 3);
    expectDelayedCopy (rig.run (input, blockSize), input, latency, gain);
}

// Each setting makes one store of old audio audible: mix 0 plays the dry delay line, bypass plays
// the bypass line, and recycle at 50 feeds back from the ring. After reset() silence in must give
// exact zeros out, so a single sample left over fails.
TEST (ProcessorAudio, ResetSilencesTheDelayLinesAndTheRecycleRing)
{
    for (const char* path : { "mix", "bypass", "recycle" })
    {
        ProcessorRig rig;
        rig.installProbes ({ { 100 } });
        const juce::String which (path);
        rig.set (which == "mix" ? "master.mix" : which == "bypass" ? "bypass" : "master.recycle",
                 which == "mix" ? 0.0f : which == "bypass" ? 1.0f : 50.0f);
        rig.prepare (sampleRate, blockSize);
        // 512 samples of noise, well past the probe's 100, so the lines are full when reset() is
        // called.
        rig.run (noise (4 * blockSize, 10), blockSize);

        rig.processor.reset();
        juce::AudioBuffer<float> silence (2, 4 * blockSize);
        silence.clear();
        const auto output = rig.run (silence, blockSize);
        EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f) << path;
    }
}

// Checks that the reported latency is the real one. The compressor's delay follows the sample
// rate, 88 samples at 44.1 kHz and 96 at 48 kHz, about 2 ms in both cases, while the drive's stays
// at 61. In low-latency mode both stages add nothing, but an effect's own delay remains: the probe
// of 40 still gives 40.
TEST (ProcessorAudio, AnImpulseComesOutAtTheReportedLatency)
{
    struct Row { double rate; bool drive; bool comp; bool low; int probe; int expected; };
    const Row rows[] {
        { 44100.0, true, false, false, 0, 61 },
        { 44100.0, false, true, false, 0, 88 },
        { 48000.0, false, true, false, 0, 96 },
        { 48000.0, true, true, false, 0, 61 + 96 },
        { 48000.0, true, true, false, 250, 250 + 61 + 96 },
        { 48000.0, true, true, true, 0, 0 },
        { 44100.0, true, false, true, 40, 40 },
        { 96000.0, false, false, false, 0, 0 },
    };
    for (const auto& row : rows)
    {
        ProcessorRig rig;
        // A pure delay or an empty chain: the default sound's clean filter would smear the impulse.
        rig.installProbes (row.probe > 0 ? std::vector<ProcessorRig::Probe> { { row.probe } } : std::vector<ProcessorRig::Probe> {});
        rig.set ("master.drive.on", row.drive ? 1.0f : 0.0f);
        // At amount zero, here and for the compressor below, the stages delay the impulse without
        // reshaping it, so its peak marks the delay.
        rig.set ("master.drive.amount", 0.0f);
        rig.set ("master.comp.on", row.comp ? 1.0f : 0.0f);
        rig.set ("master.comp.amount", 0.0f);
        rig.processor.lowLatency = row.low;
        rig.prepare (row.rate, blockSize);
        ASSERT_EQ (rig.processor.getLatencySamples(), row.expected) << row.rate << " Hz";

        // 1024 samples leave room for the longest row, whose peak falls at 5 + 407 = 412.
        juce::AudioBuffer<float> input (2, 8 * blockSize);
        input.clear();
        input.setSample (0, 5, 0.25f);
        input.setSample (1, 5, -0.25f);
        const auto output = rig.run (input, blockSize);
        EXPECT_EQ (indexOfPeak (output, 0), 5 + row.expected) << row.rate << " Hz, drive " << row.drive << ", comp " << row.comp << ", low " << row.low;
        EXPECT_EQ (indexOfPeak (output, 1), 5 + row.expected);
    }
}

// With mix at zero the output is the dry delay line alone, so anything the switch leaves behind is
// heard directly. The noise first fills the line, which is 157 samples long in normal mode.
TEST (ProcessorAudio, SwitchingTheLatencyModeRestartsTheMasterStagesAtTheNewLatency)
{
    ProcessorRig rig;
    rig.set ("master.drive.on", 1.0f);
    rig.set ("master.drive.amount", 0.0f);
    rig.set ("master.comp.on", 1.0f);
    rig.set ("master.comp.amount", 0.0f);
    rig.set ("master.mix", 0.0f);
    rig.prepare (sampleRate, blockSize);
    rig.run (noise (4 * blockSize, 8), blockSize);
    ASSERT_EQ (rig.processor.getLatencySamples(), 61 + 96);

    rig.processor.lowLatency = true;
    // Setting the flag is followed by a rebuild, after which the new latency must be in force at
    // once.
    rig.processor.rebuildGraph();
    EXPECT_EQ (rig.processor.getLatencySamples(), 0);

    // Nothing of the normal mode's delay lines is left: the dry path starts again from silence.
    juce::AudioBuffer<float> input (2, 4 * blockSize);
    input.clear();
    input.setSample (0, 5, 0.25f);
    const auto output = rig.run (input, blockSize);
    EXPECT_EQ (indexOfPeak (output, 0), 5);
    EXPECT_EQ (output.getSample (0, 5), 0.25f);
    // The right channel gets no input, so old noise from before the switch would show here.
    EXPECT_EQ (output.getMagnitude (1, 0, output.getNumSamples()), 0.0f);
}

// Differences are measured against the latency of the default sound's chain, so the test does not
// depend on that number. The master stages are added to or taken from the report while the running
// graph stays in place.
TEST (ProcessorAudio, TheLatencyIsReportedAgainWhenAMasterStageSwitches)
{
    ProcessorRig rig;
    rig.prepare (sampleRate, blockSize);
    const auto* core = rig.processor.graph.getCurrentCore();
    const int graphLatency = rig.processor.getLatencySamples();

    rig.set ("master.comp.on", 1.0f);
    // The new latency is read only after pending messages have been handled, not straight after
    // the parameter is set.
    ProcessorRig::settleMessages();
    EXPECT_EQ (rig.processor.getLatencySamples(), graphLatency + 96);
    rig.set ("master.drive.on", 1.0f);
    ProcessorRig::settleMessages();
    EXPECT_EQ (rig.processor.getLatencySamples(), graphLatency + 96 + 61);
    rig.set ("master.comp.on", 0.0f);
    ProcessorRig::settleMessages();
    EXPECT_EQ (rig.processor.getLatencySamples(), graphLatency + 61);
    EXPECT_EQ (rig.processor.graph.getCurrentCore(), core);   // a report, not a rebuild
}

// The probe puts out a constant 0.25 whatever it is fed, which keeps the processed part apart from
// the dry noise. At a mix of one half, law 0 weighs both with 0.5, law 1 with the square root of
// 0.5 for equal power, and law 2 leaves both at full level.
TEST (ProcessorAudio, MasterMixLawsAtHalfWeighProcessedAndDry)
{
    struct Row { float law; float processed; float dry; };
    for (const auto& row : { Row { 0.0f, 0.5f, 0.5f }, Row { 1.0f, 0.70710678f, 0.70710678f }, Row { 2.0f, 1.0f, 1.0f } })
    {
        ProcessorRig rig;
        rig.installProbes ({ { 0, 0.0, 0, false, 0.25f } });
        rig.set ("master.mix", 50.0f);
        rig.set ("master.mixlaw", row.law);
        rig.prepare (sampleRate, blockSize);

        const auto input = noise (40 * blockSize, 4);
        const auto output = rig.run (input, blockSize);
        // Comparison starts at sample 2560, so the opening stretch of the stream is not held to
        // the law.
        for (int c = 0; c < 2; ++c)
            for (int i = 20 * blockSize; i < output.getNumSamples(); ++i)
                ASSERT_NEAR (output.getSample (c, i), row.processed * 0.25f + row.dry * input.getSample (c, i), 1.0e-6f)
                    << "law " << row.law << " sample " << i;
    }
}

// Notes 36 to 43 and programs 0 to 7 select scenes 0 to 7, on whichever of the tried channels they
// arrive and even at velocity 1. A note-on with velocity 0 counts as a note-off in MIDI and
// selects nothing, and note 44 or program 8 lies just past the range.
TEST (ProcessorAudio, MidiSelectsScenesAndNoInputMidiReachesTheOutput)
{
    struct Row { juce::MidiMessage message; int scene; };
    const Row rows[] {
        { juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0 },
        { juce::MidiMessage::noteOn (2, 39, (juce::uint8) 1), 3 },
        { juce::MidiMessage::noteOn (1, 43, (juce::uint8) 127), 7 },
        { juce::MidiMessage::programChange (1, 0), 0 },
        { juce::MidiMessage::programChange (1, 6), 6 },
        { juce::MidiMessage::noteOn (1, 38, (juce::uint8) 0), 4 },
        { juce::MidiMessage::noteOn (1, 44, (juce::uint8) 100), 4 },
        { juce::MidiMessage::programChange (1, 8), 4 },
        { juce::MidiMessage::noteOff (1, 38), 4 },
    };
    for (const auto& row : rows)
    {
        ProcessorRig rig;
        rig.prepare (sampleRate, blockSize);
        // Starts on a scene that no accepted row asks for, so an ignored message is told apart
        // from an obeyed one.
        rig.processor.modulation.sequencer().selectedScene = 4;

        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (row.message, 60);
        // A message with no bearing on scenes; it too must be gone from the buffer afterwards.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 70);
        rig.processor.processBlock (buffer, midi);
        EXPECT_EQ (rig.processor.modulation.sequencer().selectedScene.load(), row.scene) << row.message.getDescription();
        EXPECT_TRUE (midi.isEmpty()) << row.message.getDescription();
    }
}

TEST (ProcessorAudio, TheGraphRunsInGridCellsThatHostBlocksCutButDoNotMove)
{
    // A block of 512 samples takes 16 calls of 32. The note at sample 200 lies inside the cell
    // from 192 to 224; had it cut that cell, there would be 17 calls.
    ProcessorRig rig;
    rig.installProbes ({ { 0 } });
    rig.prepare (44100.0, 512);
    auto& probe = *rig.probes[0];

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 100), 200);
    const int before = probe.processCount;
    // Cleared so that the maximum describes this block alone and not earlier calls.
    probe.largestBlock = 0;
    rig.processor.processBlock (buffer, midi);
    EXPECT_EQ (probe.processCount - before, 16);   // a scene request cuts nothing
    EXPECT_EQ (probe.largestBlock, 32);
    EXPECT_EQ (rig.processor.modulation.sequencer().selectedScene.load(), 2);

    // Blocks of 20 samples: a cell's rest is finished in the next block, so the calls follow the
    // grid lines (every 32 samples from the stream's start) and the block boundaries both.
    rig.set ("master.recycle", 50.0f);
    juce::AudioBuffer<float> small (2, 20);
    small.clear();
    std::vector<int> calls;
    for (int b = 0; b < 8; ++b)
    {
        midi.clear();
        const int made = probe.processCount;
        rig.processor.processBlock (small, midi);
        calls.push_back (probe.processCount - made);
    }
    // The stream stands at 512: the grid lines fall at 544, 576, ... and the blocks end every 20.
    EXPECT_EQ (calls, (std::vector<int> { 1, 2, 1, 2, 2, 1, 2, 1 }));
}

// The peak must be gathered over all 16 cells. If each cell overwrote the meter, the silence after
// the first one would hide the impulse. A peak of 0.5 is 20 log10(0.5), about -6.02 dB.
TEST (ProcessorAudio, ASlotsMetersShowTheWholeHostBlocksPeakThoughTheGridCutsIt)
{
    ProcessorRig rig;
    // The slot's type takes effect through the rebuild that follows, which puts a Gain effect in
    // the slot.
    rig.set (pid::slotTypeID (0), (float) pid::Gain);
    rig.processor.rebuildGraph();
    rig.prepare (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    buffer.setSample (0, 10, 0.5f);   // in the block's first cell only
    juce::MidiBuffer midi;
    rig.processor.processBlock (buffer, midi);
    for (const auto& meter : rig.processor.modulation.peakMeters (0))
        EXPECT_NEAR (meter.load(), -6.0206f, 1.0e-3f);

    buffer.clear();
    rig.processor.processBlock (buffer, midi);   // the next block starts afresh
    // Silence reads as the meter's floor of -120 dB; a held peak from the block before would show
    // instead.
    for (const auto& meter : rig.processor.modulation.peakMeters (0))
        EXPECT_EQ (meter.load(), -120.0f);
}

// A follower needs its level often enough in time, not in samples. A full cell of 32 samples lasts
// 1 ms at 32 kHz and longer below that. At 22050 Hz, 1 ms is 22.05 samples, so each cell is split
// into 22 and 10, giving 32 calls for 512 samples. At 44100 Hz the 16 plain cells are short
// enough.
TEST (ProcessorAudio, ARoutedFollowerKeepsTheGridAndShortensCellsOnlyBelowThirtyTwoKilohertz)
{
    for (const auto& [rate, cells, largest] : { std::tuple { 44100.0, 16, 32 }, std::tuple { 22050.0, 32, 22 } })
    {
        ProcessorRig rig;
        rig.installProbes ({ { 0 } });
        rig.prepare (rate, 512);
        auto& probe = *rig.probes[0];
        auto& processor = rig.processor;

        // Cells are shortened for a follower that is routed somewhere, so the route comes first;
        // addRoute() returns a negative value when it fails.
        ModRoute route;
        route.srcKind = ModRoute::slotEnvSource;
        route.srcIndex = 0;
        route.dest = "master.mix";
        route.amount = 0.5f;
        ASSERT_GE (processor.modulation.matrix().addRoute (route), 0);

        juce::AudioBuffer<float> buffer (2, 512);
        test::fillNoise (buffer, 0.1f, 9);
        juce::MidiBuffer midi;
        // Processes one block and returns how many calls the probe received, with the largest
        // block size measured afresh.
        const auto countCells = [&] {
            const int before = probe.processCount;
            probe.largestBlock = 0;
            processor.processBlock (buffer, midi);
            return probe.processCount - before;
        };
        EXPECT_EQ (countCells(), 16) << rate;   // the envelope draws: no key levels needed

        // Finds the mode parameter by the address of its value instead of by its ID: the one whose
        // raw value pointer is the pointer the envelope reads from. The test thus stays
        // independent of how the ID is spelled.
        juce::RangedAudioParameter* mode = nullptr;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr
                && processor.parameters.getRawParameterValue (ranged->getParameterID()) == processor.modulation.envelope (0).modeValue)
                mode = ranged;
        ASSERT_NE (mode, nullptr);
        for (float follower : { 1.0f, 2.0f, 4.0f })
        {
            // Parameters take values normalised to 0..1 from the host, so the mode number is
            // converted first.
            mode->setValueNotifyingHost (mode->convertTo0to1 (follower));
            EXPECT_EQ (countCells(), cells) << rate << " Hz, mode " << follower;
            EXPECT_EQ (probe.largestBlock, largest) << rate << " Hz, mode " << follower;
        }
    }
}

// Recycle at 50 halves the signal on each pass, and one pass takes one grid cell. The impulse of
// 0.5 at sample 10 returns as 0.25 at 42 and 0.125 at 74. Sample 41 must still be zero, so the
// loop is not one sample short.
TEST (ProcessorAudio, RecycleFeedsTheOutputBackThirtyTwoSamplesLater)
{
    ProcessorRig rig;
    rig.installProbes ({ { 0 } });
    rig.set ("master.recycle", 50.0f);
    rig.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> input (2, 4 * blockSize);
    input.clear();
    input.setSample (0, 10, 0.5f);
    const auto output = rig.run (input, blockSize);
    EXPECT_EQ (output.getSample (0, 10), 0.5f);
    EXPECT_FLOAT_EQ (output.getSample (0, 42), 0.25f);
    EXPECT_FLOAT_EQ (output.getSample (0, 74), 0.125f);
    EXPECT_EQ (output.getSample (0, 41), 0.0f);
}

// A sidechain can be absent in two ways, as a disabled second bus or as no second bus at all, and
// hosts may ask for either; both are accepted. The main input and output must each be stereo.
TEST (ProcessorAudio, BusLayoutsTakeAStereoMainAndAnOptionalMonoOrStereoSidechain)
{
    using Set = juce::AudioChannelSet;
    struct Row { Set input, output, sidechain; bool withSidechain; bool accepted; };
    const Row rows[] {
        { Set::stereo(), Set::stereo(), Set::disabled(), true, true },
        { Set::stereo(), Set::stereo(), Set::mono(), true, true },
        { Set::stereo(), Set::stereo(), Set::stereo(), true, true },
        { Set::stereo(), Set::stereo(), {}, false, true },
        { Set::mono(), Set::stereo(), Set::disabled(), true, false },
        { Set::stereo(), Set::mono(), Set::disabled(), true, false },
        { Set::stereo(), Set::stereo(), Set::create5point1(), true, false },
        { Set::disabled(), Set::stereo(), Set::disabled(), true, false },
    };
    TolvarAudioProcessor processor;
    for (const auto& row : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.input);
        // Without the flag the layout has a single input bus, which is not the same as a second
        // one that is disabled.
        if (row.withSidechain)
            layout.inputBuses.add (row.sidechain);
        layout.outputBuses.add (row.output);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), row.accepted)
            << row.input.getDescription() << " / " << row.output.getDescription() << " / " << row.sidechain.getDescription();
    }
}

TEST (ProcessorAudio, TailIsTheLongestPathThroughTheChainUpToThirtySeconds)
{
    struct Row { std::vector<ProcessorRig::Probe> probes; double tail; };
    const Row rows[] {
        { { { 0, 2.0 }, { 0, 1.5 }, { 0, 3.0, 1, true }, { 0, 0.5, 2 } }, 6.5 },
        { { { 0, 20.0 }, { 0, 15.0 } }, 30.0 },
        { {}, 0.0 },
    };
    for (const auto& row : rows)
    {
        ProcessorRig rig;
        rig.installProbes (row.probes);
        EXPECT_DOUBLE_EQ (rig.processor.getTailLengthSeconds(), row.tail);
    }
}

// Full-scale noise with up to 24 dB of input gain, a factor of about 15.8, is pushed into
// compressor mode 1. The bound of 0.9886 is about 0.1 dB below full scale and has to hold for all
// nine combinations, even at amount zero.
TEST (ProcessorAudio, MaximizerNeverExceedsItsCeiling)
{
    for (float amount : { 0.0f, 50.0f, 100.0f })
        for (float inputDb : { 0.0f, 12.0f, 24.0f })
        {
            ProcessorRig rig;
            rig.set ("master.comp.on", 1.0f);
            rig.set ("master.comp.mode", 1.0f);
            rig.set ("master.comp.amount", amount);
            rig.set ("input_gain", inputDb);
            rig.prepare (sampleRate, blockSize);

            const auto output = rig.run (noise (48000, 5, 1.0f), blockSize);
            EXPECT_LE (output.getMagnitude (0, output.getNumSamples()), 0.9886f) << amount << "%, +" << inputDb << " dB";
        }
}

// The audio thread must not wait, so after one block of warm-up neither memory nor a lock may be
// taken, in the default state or with the master stages on.
TEST (ProcessorAudio, SteadyStateProcessingAllocatesNothingAndTakesNoLockAlsoThroughTheHostBypass)
{
    for (bool allStages : { false, true })
    {
        ProcessorRig rig;
        if (allStages)
        {
            rig.installProbes ({ { 64 } });
            for (const char* id : { "master.drive.on", "master.comp.on", "master.bass.on", "master.drive.position" })
                rig.set (id, 1.0f);
            rig.set ("master.mix", 70.0f);
            rig.set ("master.recycle", 20.0f);
            rig.set ("output_gain", -3.0f);
        }
        rig.prepare (sampleRate, blockSize);
        auto buffer = noise (blockSize, 6);
        juce::MidiBuffer midi;
        // Room is reserved beforehand, so that adding notes inside the counted stretch does not
        // itself allocate and fail the test.
        midi.ensureSize (256);
        rig.processor.processBlock (buffer, midi);

        // Counting starts with these objects, so what the rig, the buffers and the first block
        // needed is left out.
        test::AllocationCounter allocations;
        test::LockCounter locks;
        for (int b = 0; b < 50; ++b)
        {
            midi.clear();
            // Blocks 0, 10, 20, 30 and 40 carry notes 36 to 40, so scene changes fall inside the
            // counted stretch too, one of them during the host's bypass.
            if (b % 10 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + b / 10, (juce::uint8) 100), b);
            // The host's bypass switch fades in and out on the way.
            if (b >= 15 && b < 30)
                rig.processor.processBlockBypassed (buffer, midi);
            else
                rig.processor.processBlock (buffer, midi);
        }
        EXPECT_EQ (allocations.count(), 0u) << (allStages ? "all master stages on" : "default state");
        EXPECT_EQ (locks.count(), 0u) << (allStages ? "all master stages on" : "default state");
    }
}

// A play head that has no position to give.
struct SilentPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return {}; }
};

// A play head that reports a fixed position.
struct FixedPlayHead : juce::AudioPlayHead
{
    // Handed out afresh at each call, so a change here is seen the next time the processor asks.
    PositionInfo info;
    juce::Optional<PositionInfo> getPosition() const override { return info; }
};

// The published position must be the block's start even though the block is processed in cells. At
// 96 bpm the last cell begins 96 samples in, about 0.0032 beats later, so a value written per cell
// would fail the exact comparison with 8.5.
TEST (ProcessorAudio, TheHostTransportIsPublishedAndTheBlockStartKept)
{
    ProcessorRig rig;
    FixedPlayHead head;
    head.info.setBpm (96.0);
    head.info.setPpqPosition (8.5);
    // A signature with no beats in the bar must not reach the tempo as 0; 4 beats per bar are
    // expected instead.
    head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 0, 4 });
    head.info.setIsPlaying (true);
    rig.processor.setPlayHead (&head);
    rig.set ("master.recycle", 50.0f);   // many sub-blocks, each with its own position
    rig.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    rig.processor.processBlock (buffer, midi);
    const auto& tempo = rig.processor.tempo;
    EXPECT_EQ (tempo.bpm.load(), 96.0);
    EXPECT_EQ (tempo.ppq.load(), 8.5);
    EXPECT_EQ (tempo.beatsPerBar.load(), 4.0);
    EXPECT_TRUE (tempo.playing.load());
    EXPECT_TRUE (tempo.positionValid.load());

    // Without a position only the validity changes.
    SilentPlayHead none;
    rig.processor.setPlayHead (&none);
    rig.processor.processBlock (buffer, midi);
    EXPECT_FALSE (tempo.positionValid.load());
    EXPECT_EQ (tempo.bpm.load(), 96.0);
    EXPECT_EQ (tempo.ppq.load(), 8.5);
    // The processor keeps a plain pointer to the play head. Both heads are declared after the rig
    // and so are destroyed before it, hence the pointer is cleared first.
    rig.processor.setPlayHead (nullptr);
}

// Covers blocks outside what prepare() announced, at very low and very high rates: one of no
// samples, and one of 16384 where 64 were promised, 256 times as many. Neither may allocate, and
// the long one must yield finite numbers throughout.
TEST (ProcessorAudio, WhatAHostMaySendIsProcessedSafely)
{
    for (double rate : { 8000.0, 44100.0, 192000.0 })
    {
        ProcessorRig rig;
        rig.installProbes ({ { 10 } });
        rig.set ("master.drive.on", 1.0f);
        rig.set ("master.comp.on", 1.0f);
        rig.set ("master.mix", 50.0f);
        SilentPlayHead head;
        rig.processor.setPlayHead (&head);
        rig.prepare (rate, 64);

        juce::AudioBuffer<float> empty (2, 0);
        juce::AudioBuffer<float> longer = noise (16384, 7);
        juce::MidiBuffer midi;

        test::AllocationCounter allocations;
        rig.processor.processBlock (empty, midi);
        rig.processor.processBlock (longer, midi);
        EXPECT_EQ (allocations.count(), 0u) << rate;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < longer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (longer.getSample (c, i))) << rate << " Hz, sample " << i;
        EXPECT_FALSE (rig.processor.tempo.positionValid.load());
        rig.processor.setPlayHead (nullptr);
    }
}

// A mono sidechain is published with left and right naming the same channel, a stereo one with two
// channels. The pointers refer to the host's buffer itself, so they are compared with that
// buffer's own channels.
TEST (ProcessorAudio, TheSidechainIsPublishedOnlyWhenItsBusIsOn)
{
    using Set = juce::AudioChannelSet;
    struct Row { Set sidechain; bool sameChannel; };
    for (const auto& row : { Row { Set::mono(), true }, Row { Set::stereo(), false } })
    {
        ProcessorRig rig;
        auto layout = rig.processor.getBusesLayout();
        layout.inputBuses.getReference (1) = row.sidechain;
        // The layout is changed before prepare(), and a refused one ends the test, as the buffer
        // below is sized for it.
        ASSERT_TRUE (rig.processor.setBusesLayout (layout));
        rig.prepare (sampleRate, blockSize);

        // The sidechain's channels follow the two main ones, so it starts at index 2 and the
        // buffer has three or four channels.
        juce::AudioBuffer<float> buffer (2 + row.sidechain.size(), blockSize);
        buffer.clear();
        std::vector<const float*> seen;
        rig.installProbes ({ { 0 } });
        // The probe gets the address of the offset, which moves along with the cells and must be
        // back at 0 once the block is done.
        rig.probes[0]->sidechainOffset = &rig.processor.sidechain.offset;
        juce::MidiBuffer midi;
        rig.processor.processBlock (buffer, midi);
        // After the block the record still names the bus's channels; the offset is back at 0.
        EXPECT_EQ (rig.processor.sidechain.left, buffer.getReadPointer (2));
        EXPECT_EQ (rig.processor.sidechain.right, buffer.getReadPointer (row.sameChannel ? 2 : 3));
        EXPECT_EQ (rig.processor.sidechain.numSamples, blockSize);
        EXPECT_EQ (rig.processor.sidechain.offset, 0);
    }

    // In the default layout no sidechain is on: the pointers must be null and the length 0, so an
    // effect can tell an absent sidechain from a silent one.
    ProcessorRig rig;
    rig.prepare (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    rig.processor.processBlock (buffer, midi);
    EXPECT_EQ (rig.processor.sidechain.left, nullptr);
    EXPECT_EQ (rig.processor.sidechain.right, nullptr);
    EXPECT_EQ (rig.processor.sidechain.numSamples, 0);
}
} // namespace
} // namespace tolvar
