/*
 * Pins the master drive to known numbers by feeding MasterSection::DriveEngine synthetic impulses,
 * sines and noise and measuring delay, gain and peaks. Tests of the whole chain go through
 * process, which works in place, so inputs are written anew before a block is run. Others call
 * shapeBlock, Shape::make or driveToneShelves directly to check one curve, step or table entry by
 * itself. An engine needs prepare first and carries state from block to block, so cases that must
 * not affect each other use a new engine or reset.
 */
#include "MasterDriveEngine.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar
{
namespace
{
using test::fillNoise;

using Engine = MasterSection::DriveEngine;
using Mode = MasterSection::DriveMode;

constexpr double rates[] { 44100.0, 48000.0, 96000.0 };
constexpr int blockSize = 512;
// Both select the path in process and shapeBlock and the matching entry of Engine::latency: 0 is
// oversampled and 61 samples late, 1 adds no delay.
constexpr int normal = 0;
constexpr int lowLatency = 1;

Mode modeAt (int index) { return static_cast<Mode> (index); }

// offset is the position of the buffer's first sample in the whole run. Passing b * blockSize for
// block b keeps the phase continuous; a restart would put a step between blocks.
void fillSine (juce::AudioBuffer<float>& buffer, int offset, double hz, double rate, float level)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, level * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * (offset + i) / rate)));
}

float peak (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
}

// Index of the largest magnitude over a run of blocks fed with one impulse at sample 0.
int impulseDelay (Engine& engine, int index, Mode mode, float amount, float height)
{
    juce::AudioBuffer<float> block (2, blockSize);
    // Stays -1 if channel 0 is silent in all four blocks, so a lost impulse can't pass for a delay
    // of 0.
    int best = -1;
    float bestValue = 0.0f;
    for (int b = 0; b < 4; ++b)
    {
        block.clear();
        if (b == 0)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, 0, height);
        engine.process (block, index, mode, amount, 0.0f);
        // The strict comparison keeps the earliest of equal peaks. Four blocks of 512 search 2048
        // samples, well beyond the 61 expected; a peak at i = 61 of block 0 returns 61.
        for (int i = 0; i < blockSize; ++i)
            if (std::abs (block.getSample (0, i)) > bestValue)
            {
                bestValue = std::abs (block.getSample (0, i));
                best = b * blockSize + i;
            }
    }
    return best;
}

TEST (MasterDriveEngine, ReportsTheOversamplersWholeSampleLatency)
{
    for (double rate : rates)
        for (int size : { 64, 512, 8192 })
        {
            Engine engine;
            engine.prepare (rate, size);
            EXPECT_EQ (engine.latency[normal], 61) << rate << " Hz, block " << size;
            EXPECT_EQ (engine.latency[lowLatency], 0);
        }
}

// Modes whose shaping keeps the peak of a lone impulse in place; Dynamic gets a steady key.
TEST (MasterDriveEngine, AnImpulseIsDelayedByTheReportedLatency)
{
    struct Case { Mode mode; float amount; float height; };
    const Case cases[] = {
        { MasterSection::Overdrive, 0.0f, 0.05f }, { MasterSection::Tube, 0.0f, 0.05f },
        { MasterSection::Clip, 0.0f, 0.3f },       { MasterSection::Rectify, 0.0f, 0.05f },
        { MasterSection::XOver, 0.0f, 0.5f },      { MasterSection::Punch, 0.0f, 0.05f },
        { MasterSection::Fold, 0.0f, 0.05f },      { MasterSection::Crush, 0.0f, 0.5f },
        { MasterSection::Broken, 0.0f, 0.1f },     { MasterSection::Dynamic, 0.0f, 0.3f },
    };
    // Declared outside the loops because envelopeKey is a plain pointer to it, so the buffer has
    // to outlive the engines that use it.
    juce::AudioBuffer<float> key (2, blockSize);
    key.clear();
    for (double rate : rates)
        for (int index : { normal, lowLatency })
            for (const auto& test : cases)
            {
                Engine engine;
                engine.prepare (rate, blockSize);
                if (test.mode == MasterSection::Dynamic)
                {
                    // A key at 1/sqrt 2 settles the envelope at exactly 1, so the band passes unscaled.
                    for (int i = 0; i < blockSize; ++i)
                        key.setSample (0, i, std::sqrt (0.5f)), key.setSample (1, i, std::sqrt (0.5f));
                    engine.envelopeKey = &key;
                    juce::AudioBuffer<float> silence (2, blockSize);
                    // 40 blocks are 20480 samples, about 0.21 s at 96000 Hz. They carry silence,
                    // so the envelope settles on the key while no signal enters ahead of the
                    // impulse.
                    for (int b = 0; b < 40; ++b)
                    {
                        silence.clear();
                        engine.process (silence, index, test.mode, test.amount, 0.0f);
                    }
                }
                EXPECT_EQ (impulseDelay (engine, index, test.mode, test.amount, test.height), engine.latency[index])
                    << "mode " << test.mode << " at " << rate << " Hz, index " << index;
            }
}

TEST (MasterDriveEngine, EveryModeStaysFiniteBoundedAndResetsToSilence)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (double rate : rates)
        for (int index : { normal, lowLatency })
            for (int m = 0; m < MasterSection::numDriveModes; ++m)
                for (float amount : { 0.0f, 0.6f, 1.0f })
                {
                    Engine engine;
                    engine.prepare (rate, blockSize);
                    float largest = 0.0f;
                    for (int b = 0; b < 8; ++b)
                    {
                        fillNoise (buffer, 1.0f, static_cast<unsigned> (b));
                        engine.process (buffer, index, modeAt (m), amount, b % 2 == 0 ? 1.0f : -1.0f);
                        for (int c = 0; c < 2; ++c)
                        {
                            // Has to come before the peak is taken: std::max (largest, NaN)
                            // returns largest, so a NaN could slip past the bound below.
                            for (int i = 0; i < blockSize; ++i)
                                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
                            largest = std::max (largest, peak (buffer, c));
                        }
                    }
                    EXPECT_LT (largest, 40.0f) << "mode " << m << " amount " << amount;

                    // Eight blocks of noise have filled the engine's state, and reset must empty
                    // it so that silence gives exactly 0. Magnitudes can't cancel, so one sum
                    // covers both channels.
                    engine.reset();
                    buffer.clear();
                    engine.process (buffer, index, modeAt (m), amount, 1.0f);
                    EXPECT_EQ (peak (buffer, 0) + peak (buffer, 1), 0.0f) << "mode " << m << " kept state over reset";
                }
}

TEST (MasterDriveEngine, StaticCurvesAtKnownPoints)
{
    struct Case { Mode mode; float amount; float in; float out; };
    // The first row worked through: at amount 0.5 Overdrive has +20 dB in and -10 dB out, so 0.1 *
    // 10 = 1, tanh (1) = 0.761594, and times 0.316228 that is 0.240837. The Clip rows show both
    // ends of its curve at amount 1: 0.001 comes out 50.1 times larger, while -0.5 is held at
    // -0.125893, or -18 dB.
    const Case cases[] = {
        { MasterSection::Overdrive, 0.5f, 0.1f, 0.240837f },
        { MasterSection::Tube, 0.25f, 0.2f, 0.284111f },
        { MasterSection::Tube, 0.25f, 0.0f, 0.0f },
        { MasterSection::Dynamic, 0.5f, 1.0f, 0.586138f }, // the tabled -4.64 dB at unit input
        { MasterSection::Dynamic, 0.5f, 0.5f, 0.585745f },
        { MasterSection::Adaptive, 0.75f, 0.1f, 0.408390f },
        { MasterSection::Clip, 1.0f, 0.001f, 0.0501187f },
        { MasterSection::Clip, 1.0f, -0.5f, -0.125893f },
        { MasterSection::Rectify, 0.0f, -2.0f, -0.129366f },
        { MasterSection::Rectify, 0.75f, 0.3f, 0.290041f },
        { MasterSection::XOver, 0.5f, 0.05f, 0.0f },
        { MasterSection::XOver, 0.5f, 0.2f, 0.279973f },
        { MasterSection::Punch, 0.0f, 0.691831f, 0.634412f },
        { MasterSection::Punch, 0.5f, 0.05f, 0.229868f },
        { MasterSection::Fold, 0.5f, 0.1f, 0.126240f },
        { MasterSection::Crush, 1.0f, 0.4f, 0.446154f },
        { MasterSection::Broken, 0.0f, 0.5f, 0.5f },
        { MasterSection::Broken, 0.0f, 0.7f, 0.42f },      // a carved band
        { MasterSection::Broken, 0.0f, -0.9f, -0.775f },
    };
    Engine engine;
    engine.prepare (48000.0, blockSize);
    for (const auto& test : cases)
    {
        float value = test.in;
        // One sample on the stack, wrapped as a one-channel block, is shaped in place. shapeBlock
        // takes no tone, so no shelf colours the result.
        float* channels[] { &value };
        juce::dsp::AudioBlock<float> block (channels, 1, 1);
        engine.shapeBlock (block, lowLatency, test.mode, test.amount);
        EXPECT_NEAR (value, test.out, 2.0e-5f) << "mode " << test.mode << " amount " << test.amount << " at " << test.in;
    }
}

TEST (MasterDriveEngine, CrushStepFollowsTheAmount)
{
    // The step is 2 / 2^n, with n falling from 9.5 at amount 0 to 1.5 at amount 1, so it grows
    // from about 0.00276 to 0.7071.
    for (auto [amount, step] : { std::pair { 0.0f, 2.0f / std::pow (2.0f, 9.5f) }, std::pair { 1.0f, 2.0f / std::pow (2.0f, 1.5f) } })
    {
        const auto shape = Engine::Shape::make (MasterSection::Crush, amount);
        EXPECT_FLOAT_EQ (shape.step, step);
        EXPECT_FLOAT_EQ (shape.inputGain, 1.0f);
    }
    // Degrade keeps a neutral Shape with step 0, although the test below sees its output rounded.
    // A step of 0 here doesn't mean unrounded output.
    const auto degrade = Engine::Shape::make (MasterSection::Degrade, 0.7f);
    EXPECT_EQ (degrade.inputGain, 1.0f);
    EXPECT_EQ (degrade.outputGain, 1.0f);
    EXPECT_EQ (degrade.limit, 1.0f);
    EXPECT_EQ (degrade.step, 0.0f);
}

TEST (MasterDriveEngine, DegradeHoldsFourOversampledSamplesInNormalOperation)
{
    Engine engine;
    engine.prepare (48000.0, blockSize);
    // The step at amount 0, 0.001953125. Sample 3 holds 0.4003, or 204.95 steps, so 205 steps come
    // out: 0.400390625.
    const float step = 2.0f / 1024.0f;
    for (int index : { normal, lowLatency })
    {
        // Starts each path with an empty hold, which the zeros expected at samples 0 to 2 depend
        // on.
        engine.reset();
        float left[8], right[8];
        for (int i = 0; i < 8; ++i)
            left[i] = right[i] = 0.1f * static_cast<float> (i + 1) + 0.0003f;
        float* channels[] { left, right };
        juce::dsp::AudioBlock<float> block (channels, 2, 8);
        engine.shapeBlock (block, index, MasterSection::Degrade, 0.0f);
        for (int i = 0; i < 8; ++i)
        {
            // Integer division finds the input sample being held: 0 to 2 give -1, nothing taken
            // yet and so 0 out; 3 to 6 give 3; 7 gives 7. In low latency each sample is taken as
            // it comes.
            const int taken = index == normal ? (i + 1) / 4 * 4 - 1 : i;
            const float expected = taken < 0 ? 0.0f : std::round ((0.1f * static_cast<float> (taken + 1) + 0.0003f) / step) * step;
            EXPECT_FLOAT_EQ (left[i], expected) << "index " << index << " sample " << i;
            EXPECT_FLOAT_EQ (right[i], expected);
        }
    }
}

TEST (MasterDriveEngine, ToneShelvesFollowTheTable)
{
    struct Case { Mode mode; float amount; float tone; MasterSection::DriveToneShelves expected; };
    // Level and gains are blended over amount and tone, but the frequencies stay whole and are
    // compared exactly. The Tube row takes a quarter of each of four table values, so its level is
    // -17.77 / 4 = -4.4425 dB.
    const Case cases[] = {
        { MasterSection::Overdrive, 1.0f, -1.0f, { -7.29f, 451.0f, 17.52f, 4351.0f, 2.18f } },
        { MasterSection::Overdrive, 0.5f, 0.5f, { -1.94f, 451.0f, -5.04f, 4351.0f, 0.08f } },
        // halfway between rows 0.5 and 1 and between tone points -1 and -0.5
        { MasterSection::Tube, 0.75f, -0.75f, { (-6.12f - 1.11f - 6.39f - 4.15f) / 4.0f, 1178.0f,
                                                (9.09f + 4.05f + 11.42f + 8.32f) / 4.0f, 4709.0f,
                                                (2.76f + 1.71f + 0.59f + 3.96f) / 4.0f } },
        { MasterSection::Degrade, 0.25f, 1.0f, { -8.38f, 776.0f, -42.75f, 37.0f, 20.26f } },
        { MasterSection::Adaptive, 1.0f, 0.0f, { 0.0f, 115.0f, -5.0f, 1447.0f, 5.0f } },
        { MasterSection::Adaptive, 0.125f, 0.0f, { 0.0f, 115.0f, -0.6f, 1447.0f, 1.0f } }, // faded in
        { MasterSection::Rectify, 0.0f, 1.0f, { 0.0f, 282.0f, 0.0f, 6788.0f, 0.0f } },
        { MasterSection::XOver, 0.8f, 0.0f, { 0.0f, 4181.0f, 0.0f, 123.0f, 0.0f } },
    };
    for (const auto& test : cases)
    {
        const auto got = MasterSection::driveToneShelves (test.mode, test.amount, test.tone);
        EXPECT_NEAR (got.levelDb, test.expected.levelDb, 1.0e-4f) << "mode " << test.mode;
        EXPECT_EQ (got.lowFreq, test.expected.lowFreq);
        EXPECT_NEAR (got.lowGainDb, test.expected.lowGainDb, 1.0e-4f) << "mode " << test.mode;
        EXPECT_EQ (got.highFreq, test.expected.highFreq);
        EXPECT_NEAR (got.highGainDb, test.expected.highGainDb, 1.0e-4f) << "mode " << test.mode;
    }
}

// Gain from input level to output peak on channel 0, read in the last 10 of 40 blocks once
// envelope and filters have settled. Those 5120 samples hold more than ten periods even of a 200
// Hz tone at 96000 Hz, where one period is 480 samples.
float settledPeakRatio (Engine& engine, int index, Mode mode, float amount, float tone, float level, double rate, double hz)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    float out = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        fillSine (buffer, b * blockSize, hz, rate, level);
        engine.process (buffer, index, mode, amount, tone);
        if (b >= 30)
            out = std::max (out, peak (buffer, 0));
    }
    return out / level;
}

TEST (MasterDriveEngine, SmallSignalGainAndLevelIndependenceOfTheDynamicModes)
{
    for (double rate : rates)
        for (int index : { normal, lowLatency })
        {
            // 1.0e-4 becomes 0.001 after the input gain, where the curve is still straight, so the
            // ratio is the plain +10 dB, or 3.162.
            Engine overdrive;
            overdrive.prepare (rate, blockSize);
            // +20 dB in, -10 dB out at amount 0.5; tone 0 leaves the shelves flat.
            EXPECT_NEAR (settledPeakRatio (overdrive, index, MasterSection::Overdrive, 0.5f, 0.0f, 1.0e-4f, rate, 1000.0),
                         std::sqrt (10.0f), 0.02f);

            // The envelope normalisation makes the gain the same 40 dB apart.
            float ratios[2] {};
            for (int l = 0; l < 2; ++l)
            {
                // A new engine for each level, so the envelope of the quiet run can't carry over
                // into the loud one.
                Engine dynamic;
                dynamic.prepare (rate, blockSize);
                ratios[l] = settledPeakRatio (dynamic, index, MasterSection::Dynamic, 0.5f, 0.0f, l == 0 ? 0.005f : 0.5f, rate, 200.0);
            }
            EXPECT_NEAR (ratios[0], ratios[1], 0.005f) << rate << " Hz, index " << index;
            EXPECT_GT (ratios[0], 0.5f);
            EXPECT_LT (ratios[0], 1.0f);
        }
}

TEST (MasterDriveEngine, AShortKeyFallsBackToTheSignal)
{
    juce::AudioBuffer<float> input (2, blockSize), withKey (2, blockSize), plain (2, blockSize);
    // 256 samples can't cover a block of 512. The outputs are compared exactly, so this key must
    // leave no trace in channel 0.
    juce::AudioBuffer<float> shortKey (2, blockSize / 2);
    shortKey.clear();
    Engine keyed, unkeyed;
    keyed.prepare (48000.0, blockSize);
    unkeyed.prepare (48000.0, blockSize);
    keyed.envelopeKey = &shortKey;
    for (int b = 0; b < 4; ++b)
    {
        fillNoise (input, 0.5f, static_cast<unsigned> (b));
        withKey.makeCopyOf (input);
        plain.makeCopyOf (input);
        keyed.process (withKey, normal, MasterSection::Dynamic, 0.7f, 0.2f);
        unkeyed.process (plain, normal, MasterSection::Dynamic, 0.7f, 0.2f);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (withKey.getSample (0, i), plain.getSample (0, i));
    }
}

TEST (MasterDriveEngine, MonoUsesChannelZeroAndFurtherChannelsAreUntouched)
{
    for (int m = 0; m < MasterSection::numDriveModes; ++m)
    {
        Engine engine;
        engine.prepare (44100.0, blockSize);
        juce::AudioBuffer<float> mono (1, blockSize), wide (3, blockSize);
        fillNoise (mono, 0.5f, 3);
        fillNoise (wide, 0.5f, 4);
        juce::AudioBuffer<float> third (1, blockSize);
        // Copied before the call: the engine may change the first two channels at most, so channel
        // 2 has to match this bit for bit.
        third.copyFrom (0, 0, wide, 2, 0, blockSize);
        // The same engine takes one channel and then three without a reset, so the channel count
        // may change between calls.
        engine.process (mono, normal, modeAt (m), 0.8f, 0.3f);
        engine.process (wide, normal, modeAt (m), 0.8f, 0.3f);
        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_TRUE (std::isfinite (mono.getSample (0, i)));
            ASSERT_EQ (wide.getSample (2, i), third.getSample (0, i));
        }
    }
}

TEST (MasterDriveEngine, AnAmountJumpTakesTwentyMillisecondsInWholeBlocks)
{
    // Overdrive's small-signal gain is 20 dB per unit of amount, so each block's gain shows its amount.
    const double rate = 44100.0;
    // 0.02 * 44100 = 882 samples. In blocks of 64 the first block already plays at 64 / 882 =
    // 0.0726, or 1.45 dB, and the fourteenth reaches 1, as 14 * 64 = 896.
    const int rampLength = static_cast<int> (std::floor (0.02 * rate));
    const int length = 64;
    Engine engine;
    engine.prepare (rate, blockSize);
    juce::AudioBuffer<float> buffer (1, length);
    const auto blockGain = [&] (float amount)
    {
        // Alternating signs give each sample the same magnitude, so the last one shows the gain of
        // the block. The low-latency path adds no delay that would mix in an earlier block.
        for (int i = 0; i < length; ++i)
            buffer.setSample (0, i, i % 2 == 0 ? 1.0e-5f : -1.0e-5f);
        engine.process (buffer, lowLatency, MasterSection::Overdrive, amount, 0.0f);
        return std::abs (buffer.getSample (0, length - 1)) / 1.0e-5f;
    };
    for (int b = 0; b < 4; ++b)
        blockGain (0.0f);
    const float unity = blockGain (0.0f);
    // Goes on to block 15, past the end of the ramp, to check that the gain then stays at 20 dB.
    for (int b = 0; b * length < rampLength + 2 * length; ++b)
    {
        const float expected = std::min (1.0f, static_cast<float> ((b + 1) * length) / static_cast<float> (rampLength));
        EXPECT_NEAR (20.0f * std::log10 (blockGain (1.0f) / unity), 20.0f * expected, 0.01f) << "block " << b;
    }
}

TEST (MasterDriveEngine, ProcessDoesNotAllocate)
{
    Engine engine;
    // Prepared for 256 but fed 1000 samples below, so a block longer than announced must not
    // allocate either.
    engine.prepare (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 1000), key (2, 1000);
    fillNoise (key, 0.5f, 9);
    for (int m = 0; m < MasterSection::numDriveModes; ++m)
        for (int index : { normal, lowLatency })
        {
            engine.envelopeKey = m == MasterSection::Dynamic ? &key : nullptr;
            fillNoise (buffer, 0.8f, static_cast<unsigned> (m));
            // Counting starts after fillNoise, so just process and reset are measured, including
            // the change of mode and path since the last pass.
            test::AllocationCounter allocations;
            engine.process (buffer, index, modeAt (m), 0.9f, -0.4f);
            engine.reset();
            EXPECT_EQ (allocations.count(), 0u) << "mode " << m << " index " << index;
        }
}
} // namespace
} // namespace tolvar
