/*
 * Runs a slot gate around a probe effect and checks the audio it leaves in the buffer, sample by
 * sample where ramps are concerned. The rig connects the meters and the scope, prepares the gate
 * with a starting switch state and strip, and then passes chunks that are processed in place.
 * Because the starting strip takes effect without a ramp, a test sees a ramp only when it asks for
 * something other than what it prepared with. Gain, fade and delay state lives in the gate between
 * chunks, so several tests vary the chunk length or compare against one undivided run. Sleeping,
 * meters, scope and memory allocation are covered at the end.
 */
#include "SlotGate.h"

#include "ModulationEngine.h"
#include "support/AllocationCounter.h"
#include "support/TestEffects.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar
{
namespace
{
    using test::noise;
    // At this rate the ramp of 220 samples used throughout lasts just under 5 ms.
    constexpr double rate = 44100.0;

    struct GateRig
    {
        // The switch state and strip given here are where the gate starts, already settled.
        // Passing the same strip to processChunk afterwards therefore causes no ramp, even on the
        // first sample.
        explicit GateRig (int latency = 0, int blockSize = 512, bool on = true, SlotGateStrip strip = {})
            : effect (latency)
        {
            gate.connect (&inputLevel, &outputLevel, &scope);
            gate.prepare (effect, rate, blockSize, on, strip);
        }

        // Runs n samples of a constant input in chunks; returns channel 0 of the output.
        std::vector<float> runConstant (float value, int n, int chunk, bool on, SlotGateStrip strip, int channels = 2)
        {
            std::vector<float> out;
            juce::AudioBuffer<float> buffer (channels, chunk);
            for (int done = 0; done < n; done += chunk)
            {
                const int length = std::min (chunk, n - done);
                // The last chunk may be shorter: 1024 samples in chunks of 7 end with one of 2.
                // The final argument lets the buffer shrink without reallocating.
                buffer.setSize (channels, length, false, false, true);
                // The gate writes its result into this buffer, so the constant has to be filled in
                // again for the next chunk.
                for (int ch = 0; ch < channels; ++ch)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, length);
                gate.processChunk (buffer, effect, on, strip);
                for (int i = 0; i < length; ++i)
                    out.push_back (buffer.getSample (0, i));
            }
            return out;
        }

        test::ProbeEffect effect;
        SlotGate gate;
        std::atomic<float> inputLevel { 1.0f };
        std::atomic<float> outputLevel { 1.0f };
        ScopeTap scope;
    };

    // With the defaults the strip has unity gain and mix law 0.
    SlotGateStrip strip (float mix, float gain = 1.0f, int law = 0) { return { mix, gain, law }; }

} // namespace

TEST (SlotGate, MixLawsScaleAnIdentityEffectAsTheirFactorsSay)
{
    // At mix 0.5 an identity effect makes the output the sum of the dry and wet factors: 0.5 + 0.5
    // for law 0, 0.7071 twice for law 1, 1 + 1 for law 2. The unknown law 7 must behave like law
    // 0.
    struct Row { int law; float expected; };
    for (const auto row : { Row { 0, 1.0f }, Row { 1, 1.41421356f }, Row { 2, 2.0f }, Row { 7, 1.0f } })
    {
        GateRig rig (0, 512, true, strip (0.5f, 1.0f, row.law));
        const auto out = rig.runConstant (1.0f, 1024, 256, true, strip (0.5f, 1.0f, row.law));
        EXPECT_NEAR (out.back(), row.expected, 1.0e-5f) << "law " << row.law;
        // The first sample must match as well as the last, which shows that the gate started
        // settled.
        EXPECT_NEAR (out.front(), row.expected, 1.0e-5f) << "law " << row.law;
    }
}

TEST (SlotGate, SettledFullyWetUnityGainSlotOutputsExactlyWhatItsEffectOutputs)
{
    // A latency of 37 does not divide the chunk length, so the delay crosses chunk boundaries at
    // uneven places.
    GateRig rig (37);
    auto input = noise (2, 2048, 1);
    auto expected = input;
    test::ProbeEffect reference (37);
    reference.prepare (rate, 2048);
    // The reference handles all 2048 samples in one call while the gate gets chunks of 256, so any
    // state lost between chunks shows up as a difference.
    reference.process (expected);

    for (int start = 0; start < 2048; start += 256)
    {
        // This buffer refers to a section of the existing samples and copies nothing, so the gate
        // overwrites input itself.
        juce::AudioBuffer<float> chunk (input.getArrayOfWritePointers(), 2, start, 256);
        rig.gate.processChunk (chunk, rig.effect, true, strip (1.0f));
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (input.getSample (ch, i), expected.getSample (ch, i)) << ch << ", " << i;
}

TEST (SlotGate, DryIsDelayedByTheLatencyAndMixChangesReachBothSidesOnTheSameSamples)
{
    // A pure delay at any mix must give the delayed input: dry and wet see the same mix per sample.
    constexpr int latency = 32;
    for (int law : { 0, 2 })
    {
        GateRig rig (latency, 64, true, strip (1.0f, 1.0f, law));
        auto input = noise (2, 4096, 2);
        auto output = input;
        float mix = 1.0f;
        for (int start = 0; start < 4096; start += 64)
        {
            // The mix falls by 0.05 a chunk until it rests at 0.3, then climbs by 0.07 a chunk
            // from the middle of the run back to 1. Chunks both with and without a moving mix are
            // thus covered.
            mix = start < 2048 ? std::max (0.3f, mix - 0.05f) : std::min (1.0f, mix + 0.07f);
            juce::AudioBuffer<float> chunk (output.getArrayOfWritePointers(), 2, start, 64);
            rig.gate.processChunk (chunk, rig.effect, true, strip (mix, 1.0f, law));
        }
        float worst = 0.0f;
        // The first 32 samples are skipped because no input has come through the delay yet.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = latency; i < 4096; ++i)
            {
                const float dryAndWet = output.getSample (ch, i);
                const float delayed = input.getSample (ch, i - latency);
                // Under law 0 the two factors add up to 1, so any offset between dry and wet, in
                // time or in mix, leaves a residue of the noise. Under law 2 the value is a flag:
                // 1 as soon as one sample is smaller than the delayed input, otherwise 0.
                if (law == 0)
                    worst = std::max (worst, std::abs (dryAndWet - delayed));
                else // Full Dry sums to at least the input and never more than twice it
                    worst = std::max (worst, std::abs (dryAndWet) < std::abs (delayed) - 1.0e-5f ? 1.0f : 0.0f);
            }
        EXPECT_LT (worst, 1.0e-5f) << "law " << law;
    }
}

TEST (SlotGate, GainRampsAreCappedAtOneRampAndSpreadOverACellWhateverTheChunks)
{
    // The step is the smaller of one ramp (220 samples per unit, scaled by the larger gain) and the
    // change spread over a cell of 32 samples, kept from chunk to chunk: 1 -> 2 moves 2/220 per
    // sample and lands at sample 109, 1 -> 1.05 lands at the cell's end, in chunks of any length.
    struct Checkpoint { int sample; float gain; };
    struct Row { float target; std::vector<Checkpoint> checkpoints; };
    // For a target of 2 the ramp step 2/220 = 0.0091 is smaller than the spread step 1/32 = 0.0313
    // and wins, needing 110 samples. For 1.05 the spread step 0.05/32 = 0.0016 is smaller than
    // 1.05/220 = 0.0048. The first sample already includes one step, hence the landings at indices
    // 109 and 31.
    const Row rows[] = {
        { 2.0f, { { 0, 1.0f + 2.0f / 220.0f }, { 63, 1.0f + 128.0f / 220.0f }, { 108, 1.0f + 218.0f / 220.0f }, { 109, 2.0f }, { 900, 2.0f } } },
        { 1.05f, { { 0, 1.0f + 0.05f / 32.0f }, { 15, 1.025f }, { 30, 1.0f + 0.05f * 31.0f / 32.0f }, { 31, 1.05f }, { 900, 1.05f } } },
    };
    // Chunks of 7 and 20 do not divide the cell of 32, so the cell has to continue across chunk
    // boundaries.
    for (const auto& row : rows)
        for (int chunk : { 7, 20, 64, 512 })
        {
            // A new rig for each combination, so that every ramp starts from gain 1.
            GateRig rig;
            const auto out = rig.runConstant (1.0f, 1024, chunk, true, strip (1.0f, row.target));
            for (const auto point : row.checkpoints)
                EXPECT_NEAR (out[static_cast<size_t> (point.sample)], point.gain, 2.0e-5f)
                    << "chunk " << chunk << " target " << row.target << " sample " << point.sample;
        }
}

TEST (SlotGate, SwitchingFadesOverTwoHundredTwentySamples)
{
    // A muting effect makes the fade visible: the output is the dry share, 1 - active level.
    struct Mute : test::ProbeEffect
    {
        void process (juce::AudioBuffer<float>& b) override { b.clear(); }
    } mute;
    SlotGate gate;
    // Prepared switched on, so the first run fades from an active level of 1.
    gate.prepare (mute, rate, 64, true, strip (1.0f));

    auto run = [&] (bool on)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 64);
        // Five blocks are 320 samples, longer than the fade of 220. The first run therefore ends
        // fully off and the second starts from a level of 0.
        for (int block = 0; block < 5; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 64);
            gate.processChunk (buffer, mute, on, strip (1.0f));
            // The effect is told about the switch from the first block on, not when the fade has
            // finished.
            EXPECT_EQ (mute.inputGated, ! on);
            for (int i = 0; i < 64; ++i)
                out.push_back (buffer.getSample (1, i));
        }
        return out;
    };
    const auto off = run (false);
    const auto on = run (true);
    for (int i = 0; i < 300; ++i)
    {
        // The first sample has already moved by one step and index 219 reaches the end of the
        // fade.
        const float level = std::min (1.0f, static_cast<float> (i + 1) / 220.0f);
        ASSERT_NEAR (off[static_cast<size_t> (i)], level, 1.0e-5f) << i;
        ASSERT_NEAR (on[static_cast<size_t> (i)], 1.0f - level, 1.0e-5f) << i;
    }
}

TEST (SlotGate, SwitchedOffSlotSleepsAfterItsTail)
{
    struct Row { double tail; bool generates; float output; double earliest; double latest; };
    const double fade = 220.0, chunk = 64.0;
    // 2.05 s at 44.1 kHz are 90405 samples. With silent output the slot must thus fall asleep
    // between sample 90625 and 90973.
    const double tailRun = (2.0 + 0.05) * rate;
    const Row rows[] = {
        // silent output: starts its fade once the tail has run out
        { 2.0, false, 0.0f, tailRun + fade, tailRun + 2 * fade + 2 * chunk },
        // an output that never goes quiet: one second later
        { 2.0, false, 0.5f, tailRun + rate + fade, tailRun + rate + 2 * fade + 2 * chunk },
        // a sound generator sleeps as soon as it has been off for longer than its latency
        { 2.0, true, 0.5f, fade, 2 * fade + 2 * chunk },
    };
    for (const auto& row : rows)
    {
        GateRig rig (0, 64);
        rig.effect.tail = row.tail;
        rig.effect.generates = row.generates;
        rig.effect.constantOutput = row.output;
        juce::AudioBuffer<float> buffer (2, 64);
        int samples = 0;
        // The limit of 10 s ends the loop if the slot stays awake, and lies far beyond the latest
        // time in the rows.
        while (! rig.gate.isAsleep() && samples < 10 * 44100)
        {
            // Cleared before every chunk, since the gate has left its output in the buffer and
            // that must not come back as input.
            buffer.clear();
            rig.gate.processChunk (buffer, rig.effect, false, strip (1.0f));
            // Time is counted in whole chunks of 64, which is why the latest times in the rows
            // allow for two extra chunks.
            samples += 64;
        }
        EXPECT_GE (samples, row.earliest) << row.generates << " " << row.output;
        EXPECT_LE (samples, row.latest) << row.generates << " " << row.output;
        EXPECT_GE (rig.effect.resetCount, 1);
    }
}

TEST (SlotGate, AsleepSlotPassesItsInputDelayedAndLeavesMetersAlone)
{
    GateRig rig (16, 128, false, strip (0.7f));
    // A gate prepared while switched off is asleep from the start and needs no fade or tail to get
    // there.
    ASSERT_TRUE (rig.gate.isAsleep());
    // 5 is a marker: it must still be there after the run. The scope is enabled too, so its write
    // position would show any recording.
    rig.inputLevel = 5.0f;
    rig.outputLevel = 5.0f;
    rig.scope.viewerActive = true;

    auto input = noise (2, 512, 3);
    auto output = input;
    for (int start = 0; start < 512; start += 128)
    {
        juce::AudioBuffer<float> chunk (output.getArrayOfWritePointers(), 2, start, 128);
        rig.gate.processChunk (chunk, rig.effect, false, strip (0.7f));
    }
    // The delay stays in force during sleep, which keeps the slot's timing the same as when it is
    // awake. The mix of 0.7 has no effect on the level.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (output.getSample (ch, i), i < 16 ? 0.0f : input.getSample (ch, i - 16));
    EXPECT_EQ (rig.effect.processCount, 0);
    EXPECT_EQ (rig.inputLevel.load(), 5.0f);
    EXPECT_EQ (rig.outputLevel.load(), 5.0f);
    EXPECT_EQ (rig.scope.writePosition.load(), 0u);

    // Switched on, it wakes at once with the active level ramping up from 0.
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    rig.gate.processChunk (buffer, rig.effect, true, strip (0.7f));
    EXPECT_FALSE (rig.gate.isAsleep());
    EXPECT_EQ (rig.effect.processCount, 1);
}

TEST (SlotGate, MetersReadPeaksInDecibelsWithTheFloorForSilence)
{
    GateRig rig;
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // One negative sample on the second channel: the meter must take the absolute value and look
    // at both channels. 20 * log10 (0.5) = -6.0206.
    buffer.setSample (1, 17, -0.5f);
    rig.gate.processChunk (buffer, rig.effect, true, strip (1.0f));
    EXPECT_NEAR (rig.inputLevel.load(), -6.0206f, 1.0e-3f);
    EXPECT_NEAR (rig.outputLevel.load(), -6.0206f, 1.0e-3f);

    // JUCE marks a buffer as clear in clear() and drops the mark in setSample(), even for a zero.
    // Both kinds of silence must read -120, directly after a chunk that read -6 dB.
    for (bool flaggedClear : { false, true })
    {
        buffer.clear();
        if (! flaggedClear)
            buffer.setSample (0, 0, 0.0f);   // silent but not flagged
        rig.gate.processChunk (buffer, rig.effect, true, strip (1.0f));
        EXPECT_EQ (rig.inputLevel.load(), -120.0f);
        EXPECT_EQ (rig.outputLevel.load(), -120.0f);
    }
}

TEST (SlotGate, ScopeRecordsTheChannelMeanOnlyWhileEnabled)
{
    GateRig rig;
    juce::AudioBuffer<float> buffer (2, 100);
    buffer.clear();
    rig.gate.processChunk (buffer, rig.effect, true, strip (1.0f));
    EXPECT_EQ (rig.scope.writePosition.load(), 0u);

    rig.scope.viewerActive = true;
    // Starts 10 samples before the end of the ring, so that a chunk of 100 has to wrap. The write
    // position itself keeps counting to ringSize + 90, while the samples land in the last 10
    // places and then in 0 to 89.
    rig.scope.writePosition = ScopeTap::ringSize - 10;
    // The channel mean is (0.25 + 0.75) / 2 = 0.5, a value neither channel has.
    for (int i = 0; i < 100; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, 0.75f);
    }
    rig.gate.processChunk (buffer, rig.effect, true, strip (1.0f));
    EXPECT_EQ (rig.scope.writePosition.load(), juce::uint32 (ScopeTap::ringSize + 90));
    EXPECT_EQ (rig.scope.ring[ScopeTap::ringSize - 1], 0.5f);
    EXPECT_EQ (rig.scope.ring[89], 0.5f);
    EXPECT_EQ (rig.scope.sampleRate.load(), 44100.0f);
}

TEST (SlotGate, MonoBufferIsMixedOnChannelZero)
{
    GateRig rig (0, 512, true, strip (0.5f, 1.0f, 1));
    // Law 1 at mix 0.5 gives 1.4142, as with two channels, although the buffer has no second
    // channel to work on.
    const auto out = rig.runConstant (1.0f, 512, 512, true, strip (0.5f, 1.0f, 1), 1);
    EXPECT_NEAR (out.back(), 1.41421356f, 1.0e-5f);
}

TEST (SlotGate, ProcessingAllocatesNothing)
{
    GateRig rig (24, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    rig.scope.viewerActive = true;
    // Created after the rig and the buffer, whose own allocations must not be counted.
    test::AllocationCounter allocations;
    for (int block = 0; block < 200; ++block)
    {
        buffer.clear();
        // Setting a sample also removes JUCE's clear mark, so the gate gets a buffer with real
        // content.
        buffer.setSample (0, 3, 0.5f);
        // Off from block 50 to block 150, so the run includes a fade in each direction. The
        // changes of mix every 7 blocks and of gain every 5 start ramps separately and together.
        const bool on = block < 50 || block > 150;
        rig.gate.processChunk (buffer, rig.effect, on, strip (block % 7 == 0 ? 0.4f : 1.0f, block % 5 == 0 ? 1.5f : 1.0f));
    }
    EXPECT_EQ (allocations.count(), 0u);
}
} // namespace tolvar
