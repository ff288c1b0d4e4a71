/*
 * Drives MasterSection block by block with plain atomics as its settings and a fixed change of
 * signal in the middle. beginBlock sees the dry input, the change then overwrites the buffer, and
 * finishBlock leaves the final mix in that same buffer. The tests compare it with sums worked out
 * from the known dry and processed signals, or read the latency, capacity and reduction that the
 * section exposes. What is set before prepare counts as the starting state, while a later change
 * of output gain ramps.
 */
#include "MasterCompressEngine.h"
#include "MasterDriveEngine.h"
#include "MasterSection.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The master section over plain values, with the graph stood in for by a fixed change of signal.
struct Master
{
    // Mix and amounts are in percent, switches are 0 or 1. Declared ahead of section, these are
    // destroyed after it, so its pointers stay valid to the end.
    std::atomic<float> driveOn { 0.0f }, driveMode { 0.0f }, driveAmount { 50.0f }, driveTone { 0.0f },
        drivePosition { 0.0f }, compOn { 0.0f }, compMode { 0.0f }, compAmount { 50.0f }, bassOn { 0.0f },
        bassFrequency { 120.0f }, bassSolo { 0.0f }, mix { 100.0f }, mixLaw { 0.0f };
    MasterSection section;
    float outputGain = 1.0f;
    int graphLatency = 0;

    Master()
    {
        // The pointers aim into this very object, so a Master has to stay where it is. Later
        // writes to the atomics need no further call to reach the section.
        auto& v = section.values;
        v.driveOn = &driveOn;
        v.driveMode = &driveMode;
        v.driveAmount = &driveAmount;
        v.driveTone = &driveTone;
        v.drivePosition = &drivePosition;
        v.compOn = &compOn;
        v.compMode = &compMode;
        v.compAmount = &compAmount;
        v.bassOn = &bassOn;
        v.bassFrequency = &bassFrequency;
        v.bassSolo = &bassSolo;
        v.mix = &mix;
        v.mixLaw = &mixLaw;
    }

    // Takes the current outputGain as settled: set it before this call for a constant gain, after
    // it for a ramp.
    void prepare (int hostBlock = blockSize) { section.prepare (sampleRate, hostBlock, outputGain); }

    // One block: the "graph" replaces the signal with processed (same length) or scales it.
    void run (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>* processed, float graphGain = 1.0f)
    {
        // Has to come before the graph step, while the buffer still holds the dry input that
        // finishBlock needs for the mix and the clean bass.
        section.beginBlock (buffer);
        if (processed != nullptr)
            buffer.makeCopyOf (*processed, true);
        else
            buffer.applyGain (graphGain);
        section.finishBlock (buffer, graphLatency, outputGain);
    }
};

juce::AudioBuffer<float> noise (int numSamples, unsigned seed, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    test::fillNoise (buffer, level, seed);
    return buffer;
}

juce::AudioBuffer<float> sine (int numSamples, double frequency, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, level * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate)));
    return buffer;
}

// from skips the start of the buffer, where filters are still settling. It must be below the
// number of samples, or the division is by zero.
double rms (const juce::AudioBuffer<float>& buffer, int channel, int from)
{
    double sum = 0.0;
    for (int i = from; i < buffer.getNumSamples(); ++i)
        sum += buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return std::sqrt (sum / (buffer.getNumSamples() - from));
}

TEST (MasterStages, MixLawsAtHalfGiveTheirFactors)
{
    struct Row { float law; float wet; float dry; };
    // Law 0 halves both parts, law 1 scales them by sqrt (0.5) so that the squares of the factors
    // add up to 1, and law 2 keeps both at full level.
    const Row rows[] { { 0.0f, 0.5f, 0.5f }, { 1.0f, 0.70710678f, 0.70710678f }, { 2.0f, 1.0f, 1.0f } };
    for (const auto& row : rows)
    {
        Master master;
        master.mix = 50.0f;
        master.mixLaw = row.law;
        master.prepare();

        auto buffer = noise (blockSize, 3);
        const auto dry = buffer;
        const auto processed = noise (blockSize, 4);
        master.run (buffer, &processed);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (buffer.getSample (c, i), row.wet * processed.getSample (c, i) + row.dry * dry.getSample (c, i), 1.0e-6f)
                    << "law " << row.law << " channel " << c << " sample " << i;
    }
}

TEST (MasterStages, MixZeroIsTheDryCopyDelayedByTheLatencyWhateverTheOutputGain)
{
    for (int latency : { 0, 1, 300, 48000 })
    {
        Master master;
        master.mix = 0.0f;
        master.outputGain = 4.0f;
        master.graphLatency = latency;
        master.prepare();

        // Three blocks longer than the delay, so real input comes out even at 48000. With a
        // latency of 300, the first input sample appears at sample 44 of the second block.
        const auto input = noise (latency + 3 * blockSize, 5);
        juce::AudioBuffer<float> block (2, blockSize);
        for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, start, blockSize);
            // Any wet signal leaking through would show, as it carries this -3 and the output gain
            // of 4.
            master.run (block, nullptr, -3.0f);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const int source = start + i - latency;
                    ASSERT_EQ (block.getSample (c, i), source >= 0 ? input.getSample (c, source) : 0.0f)
                        << "latency " << latency << " channel " << c << " sample " << start + i;
                }
        }
    }
}

TEST (MasterStages, FullMixIsTheProcessedSignalTimesTheOutputGain)
{
    Master master;
    // Set before prepare, so the full factor applies from the first sample, and the latency of 17
    // must not delay the processed signal.
    master.outputGain = 0.25f;
    master.graphLatency = 17;
    master.prepare();

    auto buffer = noise (blockSize, 6);
    const auto processed = noise (blockSize, 7);
    master.run (buffer, &processed);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (buffer.getSample (c, i), processed.getSample (c, i) * 0.25f);
}

TEST (MasterStages, OutputGainRampsOverTwentyMillisecondsOnTheProcessedSignalOnly)
{
    const int ramp = static_cast<int> (0.02 * sampleRate);
    Master master;
    master.mix = 50.0f;
    master.prepare (ramp + 10);

    // Changed after prepare, so the gain climbs from 1 to 2 over 960 samples and is 1 + (n + 1) /
    // 960 at sample n. With the dry half steady at 0.5, the sum is about 1.00052 at sample 0, 1.25
    // at 479 and 1.5 from 959 on.
    master.outputGain = 2.0f;
    juce::AudioBuffer<float> buffer (2, ramp + 10);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, buffer.getNumSamples());
    master.run (buffer, nullptr);

    EXPECT_NEAR (buffer.getSample (0, 0), 0.5f * (1.0f + 1.0f / ramp) + 0.5f, 1.0e-6f);
    EXPECT_NEAR (buffer.getSample (0, ramp / 2 - 1), 0.5f * 1.5f + 0.5f, 1.0e-5f);
    EXPECT_EQ (buffer.getSample (1, ramp - 1), 0.5f * 2.0f + 0.5f);
    EXPECT_EQ (buffer.getSample (1, ramp + 9), 0.5f * 2.0f + 0.5f);
}

TEST (MasterStages, CleanBassKeepsTheDryLowsAndSoloSoundsOnlyThem)
{
    struct Row { double toneHz; bool solo; float mix; double expectedRatio; double tolerance; };
    const Row rows[] {
        { 50.0, false, 100.0f, 0.97, 0.03 },  // the dry lows come through a silent effect
        { 2000.0, false, 100.0f, 0.0, 0.01 }, // the dry highs do not
        { 50.0, true, 0.0f, 0.97, 0.03 },     // solo ignores the mix
        { 2000.0, true, 50.0f, 0.0, 0.01 },
    };
    for (const auto& row : rows)
    {
        Master master;
        master.bassOn = 1.0f;
        master.bassSolo = row.solo ? 1.0f : 0.0f;
        master.mix = row.mix;
        master.prepare (4800);

        auto buffer = sine (4800, row.toneHz);
        const auto input = buffer;
        master.run (buffer, nullptr, 0.0f);
        // The second half is 2400 samples, or 50 ms: the filters have settled, and it holds five
        // whole half-periods at 50 Hz, so the RMS isn't skewed by a cut period.
        const double ratio = rms (buffer, 0, 2400) / rms (input, 0, 2400);
        const double mixedDry = row.solo ? 0.0 : (1.0 - row.mix / 100.0);
        EXPECT_NEAR (ratio, row.expectedRatio + mixedDry, row.tolerance) << row.toneHz << " Hz, solo " << row.solo;
    }
}

TEST (MasterStages, CleanBassRemovesTheProcessedLows)
{
    Master master;
    master.bassOn = 1.0f;
    master.prepare (4800);

    // The dry input is silent; the effect's 50 Hz tone is replaced by the (silent) dry lows.
    juce::AudioBuffer<float> buffer (2, 4800);
    buffer.clear();
    const auto processed = sine (4800, 50.0);
    master.run (buffer, &processed);
    EXPECT_LT (rms (buffer, 0, 2400) / rms (processed, 0, 2400), 0.05);
}

TEST (MasterStages, CleanBassFrequencyIsClampedToItsRange)
{
    // Pairs of setting and frequency in use: below 40 Hz or above 1000 Hz the nearer limit
    // applies, and 300 Hz passes unchanged.
    for (auto [given, used] : { std::pair { 20.0f, 40.0f }, std::pair { 2000.0f, 1000.0f }, std::pair { 300.0f, 300.0f } })
    {
        Master master;
        master.bassOn = 1.0f;
        master.bassFrequency = given;
        master.prepare();
        auto buffer = noise (blockSize, 8);
        master.run (buffer, nullptr);
        EXPECT_EQ (master.section.appliedBassFrequency, used);
    }
}

TEST (MasterStages, ABlockLongerThanTheCapacityHasNoDryMixOrCleanBass)
{
    Master master;
    master.mix = 0.0f;
    master.bassOn = 1.0f;
    master.prepare (512);
    // A host block of 512 still gets room for 8192, so the block below needs 16384 to go past it.
    // If it did fit, a mix of 0 would return the dry noise and not processed.
    ASSERT_EQ (master.section.dryCapacity, 8192);

    auto buffer = noise (16384, 9);
    const auto processed = noise (16384, 10);
    master.run (buffer, &processed);
    for (int i = 0; i < 16384; i += 97)
        ASSERT_EQ (buffer.getSample (1, i), processed.getSample (1, i));
}

TEST (MasterStages, CompressorReductionReadsZeroWhenOffOrSilent)
{
    Master master;
    master.compOn = 1.0f;
    master.compAmount = 100.0f;
    master.prepare();

    auto loud = noise (blockSize, 11, 1.0f);
    // Twenty blocks, about 107 ms, give the compressor time to act. Each pass takes a new copy,
    // since run works in place and the gain of 4 would otherwise pile up.
    for (int b = 0; b < 20; ++b)
    {
        auto block = loud;
        master.run (block, nullptr, 4.0f);
    }
    EXPECT_LT (master.section.compressorReductionDb, -1.0f);

    juce::AudioBuffer<float> silence (2, blockSize);
    // A single silent block must bring the reading from below -1 dB to exactly 0, with no gradual
    // return.
    silence.clear();
    master.run (silence, nullptr);
    EXPECT_EQ (master.section.compressorReductionDb, 0.0f);

    // The input is loud again, so this 0 has to come from the switch and not from silence.
    master.compOn = 0.0f;
    auto block = loud;
    master.run (block, nullptr);
    EXPECT_EQ (master.section.compressorReductionDb, 0.0f);
}

TEST (MasterStages, EngineLatencyCountsTheStagesThatAreOnForTheMode)
{
    Master master;
    master.prepare();
    const int drive = master.section.drive->latency[0];
    const int comp = master.section.compressor->latency[0];
    EXPECT_EQ (drive, 61);
    EXPECT_EQ (comp, 96);

    struct Row { float driveOn, compOn; bool low; int expected; };
    const Row rows[] { { 0, 0, false, 0 }, { 1, 0, false, drive }, { 0, 1, false, comp }, { 1, 1, false, drive + comp },
                       { 1, 1, true, master.section.drive->latency[1] + master.section.compressor->latency[1] } };
    // The switches change without a new prepare, so engineLatency must follow their present
    // values. Both on in normal operation give 61 + 96 = 157 samples.
    for (const auto& row : rows)
    {
        master.driveOn = row.driveOn;
        master.compOn = row.compOn;
        master.section.lowLatency = row.low;
        EXPECT_EQ (master.section.engineLatency(), row.expected);
    }

    // The dry delay must have room for 48000 samples of graph latency plus both engines: 48000 +
    // 157 = 48157.
    master.driveOn = 1.0f;
    master.compOn = 1.0f;
    master.section.lowLatency = false;
    master.prepare();
    EXPECT_EQ (master.section.dryDelayCapacity, 48000 + drive + comp);
}

TEST (MasterStages, AllStagesOnAllocateNothing)
{
    Master master;
    master.driveOn = 1.0f;
    master.drivePosition = 1.0f;
    master.compOn = 1.0f;
    master.bassOn = 1.0f;
    master.mix = 60.0f;
    master.mixLaw = 1.0f;
    master.outputGain = 0.5f;
    master.graphLatency = 100;
    master.prepare();

    auto buffer = noise (blockSize, 12);
    // One block runs before counting starts, so work done once on the first block isn't measured.
    master.run (buffer, nullptr);
    test::AllocationCounter allocations;
    for (int b = 0; b < 8; ++b)
    {
        master.mix = b % 2 == 0 ? 30.0f : 70.0f;
        master.outputGain = b % 2 == 0 ? 0.7f : 1.2f;
        master.run (buffer, nullptr);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

// A fresh start, or a stage switched on, plays the drive and the compressor at their amounts from
// the first sample: a ramp from earlier amounts would move once per host block and sound different
// at every buffer size.
TEST (MasterStages, AFreshStartOrAStageSwitchedOnSoundsTheSameAtAnyHostBlockSize)
{
    struct Case
    {
        const char* name;
        float driveOn, compOn;
        bool switchedOnAfterPrepare;   // prepared off at other amounts, then on with these
    };
    const Case cases[] = {
        { "drive", 1.0f, 0.0f, false },
        { "compressor", 0.0f, 1.0f, false },
        { "both", 1.0f, 1.0f, false },
        { "drive switched on", 1.0f, 0.0f, true },
        { "compressor switched on", 0.0f, 1.0f, true },
    };
    for (const auto& c : cases)
    {
        const auto input = sine (9600, 220.0, 0.7f);
        const auto render = [&] (int hostBlock) {
            Master master;
            master.driveOn = c.switchedOnAfterPrepare ? 0.0f : c.driveOn;
            master.compOn = c.switchedOnAfterPrepare ? 0.0f : c.compOn;
            // A ramp from 10 to 80 would give itself away: the drive's 20 ms are 960 samples,
            // which a block of 2048 passes in one step and blocks of 32 climb in thirty.
            master.driveAmount = master.compAmount = c.switchedOnAfterPrepare ? 10.0f : 80.0f;
            // The same for both renders, so the length of the blocks given to run is their sole
            // difference.
            master.prepare (2048);
            master.driveOn = c.driveOn;
            master.compOn = c.compOn;
            master.driveAmount = master.compAmount = 80.0f;
            juce::AudioBuffer<float> output (2, input.getNumSamples());
            for (int start = 0; start < input.getNumSamples(); start += hostBlock)
            {
                const int n = std::min (hostBlock, input.getNumSamples() - start);
                juce::AudioBuffer<float> block (2, n);
                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, input, ch, start, n);
                master.run (block, nullptr);
                for (int ch = 0; ch < 2; ++ch)
                    output.copyFrom (ch, start, block, ch, 0, n);
            }
            return output;
        };
        const auto whole = render (2048), small = render (32);
        double difference = 0.0, signal = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < whole.getNumSamples(); ++i)
            {
                const double d = whole.getSample (ch, i) - small.getSample (ch, i);
                difference += d * d;
                signal += whole.getSample (ch, i) * whole.getSample (ch, i);
            }
        // A ratio of energies, so -100 dB means a difference below 1/100000 of the signal in
        // amplitude. The floor of 1.0e-30 keeps the logarithm finite when both renders match
        // exactly.
        EXPECT_LT (10.0 * std::log10 (std::max (difference, 1.0e-30) / signal), -100.0) << c.name;
    }
}
} // namespace
} // namespace tolvar
