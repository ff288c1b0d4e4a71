/*
 * Drives FilterModels with impulses, noise, sines and silence and measures what comes out. The
 * linear model is held to a closed formula through the spectrum of its impulse response; the
 * nonlinear ones are held to bounds on level and attenuation, since their output depends on how
 * hard they are driven. The measurements share one order of calls: prepare, reset, then process,
 * which overwrites the buffer in place. Each measurement makes a fresh FilterModels, so no filter
 * state leaks from one case into the next.
 */
#include "effects/FilterModels.h"
#include "support/Spectrum.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <tuple>

namespace tolvar
{
namespace
{
using Block = FilterModels::Block;

// Passed as the model argument of process(), so the values must match the numbering FilterModels
// uses there.
constexpr int clean = 0, ladder = 1, diode = 2, sallenKey = 3, model101 = 4;

// Both channels get the same cutoff. Slope counts from 0, so it is one less than the number of 12
// dB/oct stages: slope 3 means four stages and 48 dB/oct.
Block makeBlock (float cutoff, float resonance, int response, int slope, float drive = 0.0f)
{
    Block block;
    block.cutoff = { cutoff, cutoff };
    block.resonance = resonance;
    block.drive = drive;
    block.response = response;
    block.slope = slope;
    // Derived here so that slope and stage count cannot disagree in a test.
    block.stages = slope + 1;
    return block;
}

// Runs the whole response as one block, so prepare is given the full length. The result is not
// divided by the impulse height: with an impulse other than 1, levels can only be compared with
// one another, not read as absolute gain.
juce::AudioBuffer<float> impulseResponse (int model, const Block& block, double sampleRate, int length, float impulse = 1.0f)
{
    FilterModels models;
    models.prepare (sampleRate, length, block.cutoff[0], block.resonance);
    models.reset();
    juce::AudioBuffer<float> buffer (1, length);
    buffer.clear();
    buffer.setSample (0, 0, impulse);
    models.process (buffer, 1, model, block);
    return buffer;
}

// Bilinear 2nd-order Butterworth (prewarped at the cutoff) raised to the power N.
double butterworthDb (double frequency, double cutoff, double sampleRate, int stages, bool highPass)
{
    // The bilinear transform bends the frequency axis by a tangent. Dividing by the tangent at the
    // cutoff makes the ratio exactly 1 there at any sample rate, which is where each stage must
    // lose 3.01 dB.
    const double omega = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate)
                       / std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    // A high-pass is the low-pass mirrored about the cutoff, so the inverse ratio serves the same
    // formula.
    const double ratio = highPass ? 1.0 / omega : omega;
    // One stage has a power gain of 1 / (1 + ratio^4), and cascaded stages add in decibels. At
    // ratio 2 with four stages this gives -40 * log10 (17), about -49.2 dB.
    return -10.0 * stages * std::log10 (1.0 + std::pow (ratio, 4.0));
}

TEST (FilterModels, CleanAtZeroResonanceIsButterworthToThePowerOfTheStageCount)
{
    struct Case { double sampleRate; float cutoff; };
    for (const auto& c : { Case { 48000.0, 1200.0f }, Case { 44100.0, 100.0f }, Case { 96000.0, 15000.0f } })
        for (int response : { FilterModels::lowPass, FilterModels::highPass })
            for (int slope = 0; slope < 4; ++slope)
            {
                SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, cutoff " << c.cutoff << ", response "
                                                 << response << ", " << 12 * (slope + 1) << " dB/oct");
                const auto ir = impulseResponse (clean, makeBlock (c.cutoff, 0.0f, response, slope), c.sampleRate, 16384);
                const int stages = slope + 1;
                // Checks the cutoff itself, which the grid below need not hit: one stage gives
                // -3.01 dB, four give -12.04 dB.
                EXPECT_NEAR (test::responseDb (ir, c.cutoff, c.sampleRate), -3.0103 * stages, 0.1);
                // Steps of 15 percent put about five points in each octave. The grid ends short of
                // half the sample rate, where the tangent in the formula grows without limit.
                for (double f = 20.0; f < 0.45 * c.sampleRate; f *= 1.15)
                {
                    const double expected = butterworthDb (f, c.cutoff, c.sampleRate, stages, response == FilterModels::highPass);
                    // At -80 dB a tolerance of 0.1 dB is a difference of about 1e-6 in magnitude,
                    // so points expected lower than that are left out rather than compared with
                    // rounding error.
                    if (expected > -80.0)
                    {
                        EXPECT_NEAR (test::responseDb (ir, f, c.sampleRate), expected, 0.1) << f << " Hz";
                    }
                }
            }
}

// Each extra stage would multiply the resonant peak if its Q stayed the same. Equal peaks at all
// four slopes show that the per-stage Q falls as stages are added.
TEST (FilterModels, CleanAtFullResonancePeaksByAbout24DecibelsAtEverySlope)
{
    constexpr double sampleRate = 48000.0;
    for (int response : { FilterModels::lowPass, FilterModels::highPass })
        for (int slope = 0; slope < 4; ++slope)
        {
            SCOPED_TRACE (testing::Message() << "response " << response << ", slope " << slope);
            const auto ir = impulseResponse (clean, makeBlock (1200.0f, 1.0f, response, slope), sampleRate, 16384);
            // Lower per-stage Q moves the peak away from the cutoff: search coarse, then fine.
            double best = 0.0, peak = -1000.0;
            // Updates best and peak by reference. The peak carries over between calls, so the fine
            // pass can only raise what the coarse pass found.
            const auto search = [&] (double from, double to, double step)
            {
                for (double f = from; f <= to; f += step)
                    if (const double db = test::responseDb (ir, f, sampleRate); db > peak)
                        std::tie (best, peak) = std::pair (f, db);
            };
            // Covers one octave on either side of the 1200 Hz cutoff. The second pass looks only
            // within one coarse step of the best point, so the coarse step must stay smaller than
            // the width of the peak.
            search (600.0, 2400.0, 10.0);
            search (best - 10.0, best + 10.0, 0.25);
            EXPECT_NEAR (peak, 23.9, 0.05);
        }
}

// Slopes 1, 2 and 3 set two, three and four stages, yet the band-pass must give bit-identical
// samples for them. Exact comparison works because each run starts from a freshly reset filter and
// the same noise.
TEST (FilterModels, CleanBandPassStopsGettingSteeperAtTwoPairs)
{
    juce::AudioBuffer<float> noise (2, 512);
    test::fillNoise (noise, 0.5f, 7);
    const auto run = [&] (int slope)
    {
        FilterModels models;
        models.prepare (48000.0, 512, 800.0f, 0.6f);
        models.reset();
        // Copied because process() writes over its input and the noise is needed for the next run.
        auto buffer = noise;
        models.process (buffer, 2, clean, makeBlock (800.0f, 0.6f, FilterModels::bandPass, slope));
        return buffer;
    };
    const auto reference = run (1);
    for (int slope : { 2, 3 })
    {
        const auto steeper = run (slope);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (steeper.getSample (ch, i), reference.getSample (ch, i)) << slope;
    }
}

// Full-scale noise or a sine at the cutoff, both channels, while the cutoff sweeps 20 Hz to 20 kHz and back
// in steps of one block: returns the largest output magnitude, or infinity for a non-finite sample.
float sweepPeak (int model, double sampleRate, const Block& settings, bool sine)
{
    // 64 blocks of 32 samples in all, half on the way up and half on the way down.
    constexpr int blockSize = 32, blocksPerWay = 32;
    FilterModels models;
    models.prepare (sampleRate, blockSize, 20.0f, settings.resonance);
    models.reset();
    juce::AudioBuffer<float> buffer (2, blockSize);
    // The fixed seed gives every call the same noise, so a failing combination can be repeated.
    std::mt19937 random (3);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    double phase = 0.0;
    float peak = 0.0f;
    for (int b = 0; b < 2 * blocksPerWay; ++b)
    {
        // Runs 0 to 31 and then 31 to 0: block 32 gives 31 again and block 63 gives 0, so the top
        // and both ends are played.
        const int step = b < blocksPerWay ? b : 2 * blocksPerWay - 1 - b;
        // Equal steps in pitch: step 0 gives 20 Hz and step 31 gives 20 * 1000 = 20 kHz. The cap
        // keeps the cutoff below half the sample rate; at 44.1 kHz it lies at about 22006 Hz and
        // does not yet bite.
        const float cutoff = std::fmin (20.0f * std::pow (1000.0f, static_cast<float> (step) / (blocksPerWay - 1)),
                                        static_cast<float> (0.499 * sampleRate));
        for (int i = 0; i < blockSize; ++i)
        {
            const float x = sine ? static_cast<float> (std::sin (phase)) : uniform (random);
            // Adding to a running phase keeps the sine continuous when its frequency changes
            // between blocks; computing it from the sample index would add clicks to the input.
            phase += juce::MathConstants<double>::twoPi * cutoff / sampleRate;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, sine ? x : uniform (random));
        }
        // The cutoff in the settings is replaced for each block, which is why callers may pass 0
        // for it.
        auto block = settings;
        block.cutoff = { cutoff, cutoff };
        models.process (buffer, 2, model, block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = buffer.getSample (ch, i);
                // Must come before the maximum below, because fmax drops a NaN and would hide it.
                // Infinity then fails any finite bound in the caller.
                if (! std::isfinite (y))
                    return std::numeric_limits<float>::infinity();
                peak = std::fmax (peak, std::abs (y));
            }
    }
    return peak;
}

TEST (FilterModels, NonlinearModelsStayFiniteAndBoundedOverTheWholeControlRange)
{
    // Nothing runs away from full-scale input. The guarded models stay near 5; the unguarded diode
    // low-pass at full resonance reaches about 10 while the cutoff sweeps (6 at a steady cutoff).
    const auto boundOf = [] (int model) { return model == sallenKey || model == model101 ? 8.0f : 16.0f; };
    for (double sampleRate : { 44100.0, 96000.0 })
        for (int model : { ladder, diode, sallenKey, model101 })
            for (int response : { FilterModels::lowPass, FilterModels::highPass, FilterModels::bandPass })
                for (int slope = 0; slope < 4; ++slope)
                    for (float resonance : { 0.0f, 0.5f, 1.0f })
                        for (float drive : { 0.0f, 24.0f })
                            for (bool sine : { false, true })
                            {
                                const float peak = sweepPeak (model, sampleRate, makeBlock (0.0f, resonance, response, slope, drive), sine);
                                // Fatal, so the first combination over its bound ends the test
                                // instead of reporting many of the 1152 sweeps.
                                ASSERT_LE (peak, boundOf (model)) << sampleRate << " Hz, model " << model << ", response " << response
                                                        << ", slope " << slope << ", resonance " << resonance
                                                        << ", drive " << drive << (sine ? ", sine" : ", noise");
                            }
}

// Half a second of steady noise through a model; the levels of the second half, after the guards settled.
struct Levels { double inRms, outRms; float inPeak, outPeak; };

// The rate sets the length: at 48 kHz, 24000 samples are requested and 94 blocks of 256 run.
// Blocks that start at sample 12032 or later are measured, 47 in all.
Levels steadyLevels (int model, double sampleRate, const Block& block, float level)
{
    const int length = static_cast<int> (sampleRate / 2), blockSize = 256;
    FilterModels models;
    models.prepare (sampleRate, blockSize, block.cutoff[0], block.resonance);
    models.reset();
    juce::AudioBuffer<float> buffer (1, blockSize);
    std::mt19937 random (11);
    std::uniform_real_distribution<float> uniform (-level, level);
    Levels l {};
    double inSum = 0.0, outSum = 0.0;
    int counted = 0;
    for (int start = 0; start < length; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (0, i, uniform (random));
        // Keeps the input, since process() replaces the buffer and both levels must come from the
        // same samples.
        juce::AudioBuffer<float> input (buffer);
        models.process (buffer, 1, model, block);
        // Tested after process(), so the early blocks still move the filter and its guards forward
        // and are left out of the sums only.
        if (start < length / 2)
            continue;
        for (int i = 0; i < blockSize; ++i)
        {
            const float x = input.getSample (0, i), y = buffer.getSample (0, i);
            inSum += x * x;
            outSum += y * y;
            l.inPeak = std::fmax (l.inPeak, std::abs (x));
            l.outPeak = std::fmax (l.outPeak, std::abs (y));
        }
        // Counts the samples really summed, 12032 at 48 kHz, and not half the nominal length of
        // 12000.
        counted += blockSize;
    }
    l.inRms = std::sqrt (inSum / counted);
    l.outRms = std::sqrt (outSum / counted);
    return l;
}

TEST (FilterModels, LevelGuardsHoldHeavilyDrivenModelsNearTheInputLevel)
{
    // Drive 24 pushes the cores far above the input; the guards pull them back. High- and band-pass
    // hold the power (RMS), low-pass the peak envelope, which lets single peaks through by its 0.5 ms rise.
    for (int model : { sallenKey, model101 })
        for (int response : { FilterModels::lowPass, FilterModels::highPass, FilterModels::bandPass })
            for (int slope : { 0, 3 })
                for (float resonance : { 0.0f, 1.0f })
                    for (float cutoff : { 200.0f, 2000.0f, 10000.0f })
                    {
                        SCOPED_TRACE (testing::Message() << "model " << model << ", response " << response << ", slope " << slope
                                                         << ", resonance " << resonance << ", cutoff " << cutoff);
                        const auto l = steadyLevels (model, 48000.0, makeBlock (cutoff, resonance, response, slope, 24.0f), 1.0f);
                        // The factor 1.5 allows single peaks about 3.5 dB over the input; 1.03
                        // allows about 0.26 dB of extra power.
                        if (response == FilterModels::lowPass)
                            EXPECT_LE (l.outPeak, 1.5f * l.inPeak);
                        else
                            EXPECT_LE (l.outRms, 1.03 * l.inRms);
                    }
}

TEST (FilterModels, SelfOscillationIntoSilenceSettlesAtThePeakGuardFloor)
{
    // The 101 low-pass oscillates on its own at full resonance; with no input the guard lets it reach 0.4.
    FilterModels models;
    const auto block = makeBlock (1000.0f, 1.0f, FilterModels::lowPass, 1);
    models.prepare (48000.0, 480, 1000.0f, 1.0f);
    models.reset();
    juce::AudioBuffer<float> buffer (1, 480);
    float peak = 0.0f;
    for (int b = 0; b < 100; ++b)
    {
        buffer.clear();
        // One small sample starts the oscillation, since a filter at rest has nothing to build on
        // when its input is exactly zero. All later blocks are silent.
        if (b == 0)
            buffer.setSample (0, 0, 0.01f);
        models.process (buffer, 1, model101, block);
        // The first 50 blocks last half a second and give the oscillation time to grow and the
        // guard time to settle; the second half second is measured.
        if (b >= 50)
            peak = std::fmax (peak, buffer.getMagnitude (0, 0, 480));
    }
    EXPECT_NEAR (peak, 0.4f, 0.05f);
}

TEST (FilterModels, LadderLowPass24AttenuatesSmallSignalsAtFourTimesTheCutoffByAtLeast40Decibels)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (float cutoff : { 250.0f, 1000.0f, 4000.0f })
        {
            // Slope 1 is 24 dB/oct, so two octaves above the cutoff come to a nominal 48 dB, which
            // leaves 8 dB of margin over the limit tested.
            const auto block = makeBlock (cutoff, 0.0f, FilterModels::lowPass, 1);
            // A small impulse stays on the linear part of the saturation curves.
            const auto ir = impulseResponse (ladder, block, sampleRate, 16384, 1.0e-4f);

            // Measuring against the response far below the cutoff cancels the tiny impulse height
            // and any pass-band gain of the ladder.
            const double passBand = test::responseDb (ir, cutoff / 20.0, sampleRate);
            EXPECT_GE (passBand - test::responseDb (ir, 4.0 * cutoff, sampleRate), 40.0) << sampleRate << " Hz, cutoff " << cutoff;
        }
}

TEST (FilterModels, LadderClearsItsStateWhenTheSlopeOrModeAsksForAnotherLadderMode)
{
    struct Case { int response, slope, nextResponse, nextSlope; bool clears; };
    // Each row gives the first response and slope, the ones that follow, and whether the change
    // must wipe the ladder.
    const Case cases[] = {
        { FilterModels::lowPass, 0, FilterModels::lowPass, 1, true },
        { FilterModels::lowPass, 1, FilterModels::highPass, 1, true },
        { FilterModels::bandPass, 0, FilterModels::bandPass, 1, true },
        { FilterModels::lowPass, 1, FilterModels::lowPass, 1, false },
        { FilterModels::lowPass, 1, FilterModels::lowPass, 3, false },   // same core, a top-up stage more
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.response << "/" << c.slope << " -> " << c.nextResponse << "/" << c.nextSlope);
        FilterModels models;
        models.prepare (48000.0, 256, 800.0f, 0.5f);
        models.reset();
        juce::AudioBuffer<float> buffer (2, 256);
        test::fillNoise (buffer, 0.8f, 5);
        models.process (buffer, 2, ladder, makeBlock (800.0f, 0.5f, c.response, c.slope));

        // With silence at the input, any further output can only come from state left by the noise
        // block.
        buffer.clear();
        models.process (buffer, 2, ladder, makeBlock (800.0f, 0.5f, c.nextResponse, c.nextSlope));
        // Compared with exact zero on purpose: a cleared filter gives zeros, while a decaying one
        // leaves small values.
        const bool silent = buffer.getMagnitude (0, 0, 256) == 0.0f && buffer.getMagnitude (1, 0, 256) == 0.0f;
        // Only low- and high-pass up to slope 1 run the ladder with no stage around it, so only
        // there does silence tell whether the ladder was cleared.
        if (c.nextResponse != FilterModels::bandPass && c.nextSlope <= 1)
            EXPECT_EQ (silent, c.clears);
        else
            EXPECT_FALSE (silent);   // the shaping stages around the ladder keep ringing
        // The channels have a ladder each, and both must have taken the new mode.
        EXPECT_EQ (models.ladder (0).getMode(), models.ladder (1).getMode());
    }
}
} // namespace
} // namespace tolvar
