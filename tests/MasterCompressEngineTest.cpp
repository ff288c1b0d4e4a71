/*
 * Drives the master section's compressor engine with constant levels, noise, tones and impulses,
 * and compares the results with fixed gains, a double-precision model of the curve or a second
 * engine. A test prepares an engine for a sample rate and maximum block, then calls process(),
 * which works in place with a latency index, a mode and an amount. Envelopes, delay lines and the
 * Maximizer's window carry over from block to block, so many tests run up to two seconds or more
 * of signal before they measure. Only reset() or a fresh engine starts from silence.
 */
#include "MasterCompressEngine.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tolvar
{
namespace
{
using test::fillNoise;

using Engine = MasterSection::CompressEngine;
using Mode = MasterSection::CompMode;

constexpr double rates[] { 44100.0, 48000.0, 96000.0 };
constexpr int blockSize = 512;
// These two index the engine's latency array and are passed to process() to choose between
// look-ahead and zero delay.
constexpr int normal = 0;
constexpr int lowLatency = 1;
// About -0.1 dB below full scale, the highest peak the Maximizer may let out.
constexpr float ceiling = 0.9886f;
constexpr Mode modes[] { MasterSection::Squash, MasterSection::Maximizer, MasterSection::Multiband, MasterSection::Overkill };

float gainDb (float out, float in) { return 20.0f * std::log10 (std::abs (out) / in); }

// Runs a constant level through the engine until its envelopes have settled; returns the last output.
float settledDcOutput (Engine& engine, int index, Mode mode, float amount, float level, double seconds, int channels = 2)
{
    // The block count assumes 48 kHz, so callers prepare the engine at that rate. The extra block
    // rounds up: 2 s gives 187 + 1 blocks, and 0.001 s still gives one whole block of 512 samples.
    juce::AudioBuffer<float> buffer (channels, blockSize);
    const int blocks = static_cast<int> (seconds * 48000.0 / blockSize) + 1;
    for (int b = 0; b < blocks; ++b)
    {
        // process() overwrites the buffer with its output, so the level is written again before
        // each block. Otherwise the engine would compress its own result.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), level, blockSize);
        engine.process (buffer, index, mode, amount);
    }
    return buffer.getSample (0, blockSize - 1);
}

TEST (MasterCompressEngine, LatencyIsTheTwoMillisecondLookAhead)
{
    // Two milliseconds are 88.2, 96 and 192 samples at the three rates, and the first is rounded
    // to 88.
    const int expected[] { 88, 96, 192 };
    for (int r = 0; r < 3; ++r)
    {
        Engine engine;
        engine.prepare (rates[r], blockSize);
        EXPECT_EQ (engine.latency[normal], expected[r]);
        EXPECT_EQ (engine.latency[lowLatency], 0);
    }
}

TEST (MasterCompressEngine, AnImpulseArrivesAfterTheReportedLatency)
{
    for (double rate : rates)
        for (int index : { normal, lowLatency })
            for (Mode mode : modes)
            {
                Engine engine;
                engine.prepare (rate, blockSize);
                // Settle the Maximizer's window, which starts at zero gain after a reset.
                juce::AudioBuffer<float> buffer (2, blockSize);
                // About one second of silence, in whole blocks. Without it the Maximizer's gain
                // would still be near zero and would hide the impulse.
                for (int b = 0; b < static_cast<int> (rate) / blockSize; ++b)
                {
                    buffer.clear();
                    engine.process (buffer, index, mode, 0.0f);
                }
                buffer.clear();
                buffer.setSample (0, 0, 0.5f);
                buffer.setSample (1, 0, 0.5f);
                engine.process (buffer, index, mode, 0.0f);

                const int delay = engine.latency[index];
                int first = -1;
                // The search stays within one block, which works because the longest delay, 192
                // samples at 96 kHz, is shorter than the 512 samples of the block.
                for (int i = 0; i < blockSize && first < 0; ++i)
                    if (buffer.getSample (0, i) != 0.0f)
                        first = i;
                EXPECT_EQ (first, delay) << "mode " << mode << " at " << rate << " Hz, index " << index;
                // These two modes only scale the delayed signal, so the impulse itself must be the
                // highest sample of the block. The band modes split the signal with filters, so
                // for them only the arrival time is checked.
                if (mode == MasterSection::Squash || mode == MasterSection::Maximizer)
                {
                    EXPECT_EQ (buffer.findMinMax (0, 0, blockSize).getEnd(), buffer.getSample (0, delay));
                }
            }
}

TEST (MasterCompressEngine, EveryModeStaysFiniteBoundedAndResetsToSilence)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (double rate : rates)
        for (int index : { normal, lowLatency })
            for (Mode mode : modes)
                for (bool voicing : { false, true })
                    for (float amount : { 0.0f, 0.4f, 1.0f })
                    {
                        Engine engine;
                        engine.voicing = voicing;
                        engine.prepare (rate, blockSize);
                        float largest = 0.0f;
                        for (int b = 0; b < 12; ++b)
                        {
                            // Six loud blocks are followed by six that are 40 dB quieter. The drop
                            // catches gain that swings too far when the envelopes fall, as well as
                            // overshoot at the start.
                            fillNoise (buffer, b < 6 ? 1.0f : 0.01f, static_cast<unsigned> (b));
                            engine.process (buffer, index, mode, amount);
                            for (int c = 0; c < 2; ++c)
                                for (int i = 0; i < blockSize; ++i)
                                {
                                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
                                    largest = std::max (largest, std::abs (buffer.getSample (c, i)));
                                }
                        }
                        // The Maximizer has a hard limit with a small allowance for rounding. The
                        // other modes may boost, so they only have to stay below 16, about 24 dB
                        // over full scale.
                        EXPECT_LT (largest, mode == MasterSection::Maximizer ? ceiling + 1.0e-6f : 16.0f)
                            << "mode " << mode << " amount " << amount;

                        engine.reset();
                        // Silence after reset() must give exact zeros. A sample left in a delay
                        // line or a filter would come out here, since the block is longer than the
                        // look-ahead.
                        buffer.clear();
                        engine.process (buffer, index, mode, amount);
                        EXPECT_EQ (buffer.getMagnitude (0, blockSize) , 0.0f) << "mode " << mode << " kept state over reset";
                    }
}

TEST (MasterCompressEngine, StaticCurvesAtKnownLevels)
{
    // gainDb is the settled output relative to the input level, in decibels. Both latency indices
    // must reach the same value, because look-ahead makes no difference to a level that never
    // changes.
    struct Case { Mode mode; bool voicing; float amount; float level; float gainDb; };
    const Case cases[] = {
        { MasterSection::Squash, false, 0.0f, 0.25f, -0.2667f },   // never louder at amount 0
        { MasterSection::Squash, false, 0.5f, 0.1f, 13.3077f },
        { MasterSection::Squash, false, 0.5f, 1.0e-4f, 14.9329f },  // the boost half faded near -90 dB
        { MasterSection::Squash, false, 0.3f, 0.5f, 0.7290f },
        { MasterSection::Squash, false, 1.0f, 0.05f, 19.3738f },
        { MasterSection::Multiband, false, 0.0f, 0.1f, 0.0f },
        { MasterSection::Multiband, false, 0.0625f, 0.1f, 1.0387f }, // half faded in
        { MasterSection::Multiband, false, 0.5f, 0.1f, 4.4636f },
        { MasterSection::Multiband, false, 1.0f, 0.3f, -4.5704f },
        { MasterSection::Multiband, true, 0.5f, 0.1f, 4.4636f + 4.5f }, // the voiced low lift
        { MasterSection::Overkill, false, 0.0625f, 0.1f, 3.3387f },
        { MasterSection::Overkill, false, 0.75f, 0.1f, 11.3268f },
        { MasterSection::Overkill, true, 1.0f, 0.3f, 2.2614f + 3.0f },
    };
    for (const auto& test : cases)
        for (int index : { normal, lowLatency })
        {
            Engine engine;
            engine.voicing = test.voicing;
            engine.prepare (48000.0, blockSize);
            // With voicing on, the low lift needs longer to settle to within 0.01 dB, so those
            // cases run for six seconds. A constant level lies wholly in the low band and so gets
            // the full lift.
            const double seconds = test.voicing ? 6.0 : 2.0;
            EXPECT_NEAR (gainDb (settledDcOutput (engine, index, test.mode, test.amount, test.level, seconds), test.level),
                         test.gainDb, 0.01f)
                << "mode " << test.mode << " amount " << test.amount << " level " << test.level;
        }
}

// The static curve in double precision: the level in dB, the boost faded out between -75 and -90 dB,
// the slope above the threshold, the soft knee between them.
double exactCurveGain (double envelope, const Engine::Curve& curve, double levelOffsetDb)
{
    // The envelope is a squared amplitude, hence 10 log10, and the small addend keeps silence at
    // -120 dB instead of minus infinity. For example, envelope 0.01 with boost 10, threshold -7,
    // slope 0.01 and no offset gives level -20, up -10 and down -7.13. The knee takes off another
    // 2.89, so out is -12.89 and the gain is +7.11 dB.
    const double level = 10.0 * std::log10 (envelope + 1.0e-12) - levelOffsetDb;
    const double up = level + curve.boost * std::clamp ((level + 90.0) / 15.0, 0.0, 1.0);
    const double down = curve.threshold + curve.slope * (level - curve.threshold);
    // A smooth minimum of the two lines. Far from their crossing it follows the lower one; where
    // they meet it lies 6 ln 2, about 4.2 dB, below both.
    const double out = std::min (up, down) - 6.0 * std::log (1.0 + std::exp (-std::abs (up - down) / 6.0));
    const double db = curve.scale * (out - level);
    // A gain of -100 dB or less counts as fully closed and returns exactly zero.
    return db <= -100.0 ? 0.0 : std::pow (10.0, db / 20.0);
}

// Curves spanning the modes' tables (boosts to 75 dB, thresholds, slopes, the fade-in scale) over
// envelopes from silence to far above full scale. A gain times the envelope's amplitude is what a
// signal at that level comes out at: within a millionth of the exact curve (relative above full scale),
// as close as the curve computed with the library's single-precision logarithms and powers gets.
TEST (MasterCompressEngine, BlockGainsFollowTheExactCurve)
{
    std::vector<float> envelopes;
    // Steps of about 0.009 dB from -140 dB to +26 dB, roughly 18,000 envelopes, so the knee and
    // the fade of the boost are sampled densely.
    for (double e = 1.0e-14; e < 400.0; e *= 1.0021)
        envelopes.push_back (static_cast<float> (e));
    const Engine::Curve curves[] = {
        { -0.25f, 20.0f, 0.0f, 1.0f },   { 10.0f, -7.0f, 0.01f, 1.0f },  { 69.5f, -9.25f, 0.05f, 1.0f },
        { 15.07f, -11.74f, 0.66f, 0.5f }, { 35.21f, -15.02f, 0.0f, 1.0f }, { 71.55f, -17.68f, 0.32f, 0.25f },
        { 75.0f, -5.15f, 0.02f, 1.0f },   { 46.15f, -8.21f, 0.0f, 1.0f },
    };
    for (const auto& curve : curves)
        for (const float offset : { 0.0f, 3.0f })
        {
            // gainsFor() replaces each envelope with its gain in the same array, so it gets a copy
            // and the originals stay for the comparison.
            auto gains = envelopes;
            Engine::gainsFor (gains.data(), static_cast<int> (gains.size()), curve, offset);
            for (size_t i = 0; i < envelopes.size(); ++i)
            {
                const double amplitude = std::sqrt (static_cast<double> (envelopes[i]));
                const double expected = exactCurveGain (envelopes[i], curve, offset) * amplitude;
                // Weighting by the amplitude keeps large gains on near-silent envelopes from
                // dominating: at envelope 1e-14 a gain error counts only a ten-millionth.
                ASSERT_NEAR (gains[i] * amplitude, expected, 1.0e-6 * std::max (1.0, expected))
                    << "envelope " << envelopes[i] << " boost " << curve.boost << " threshold " << curve.threshold;
            }
        }
}

TEST (MasterCompressEngine, MonoMeasuresChannelZeroAlone)
{
    for (Mode mode : { MasterSection::Squash, MasterSection::Multiband })
    {
        Engine mono, stereo;
        mono.prepare (48000.0, blockSize);
        stereo.prepare (48000.0, blockSize);
        // One channel at 0.1 must be turned up just as two equal channels are. If the missing
        // channel counted as silence, the measured level would drop and the gain would differ.
        const float one = settledDcOutput (mono, normal, mode, 0.5f, 0.1f, 2.0, 1);
        const float two = settledDcOutput (stereo, normal, mode, 0.5f, 0.1f, 2.0, 2);
        EXPECT_NEAR (one, two, 1.0e-4f) << "mode " << mode;
    }

    Engine engine;
    engine.prepare (48000.0, blockSize);
    juce::AudioBuffer<float> wide (3, blockSize), third (1, blockSize);
    fillNoise (wide, 0.5f, 2);
    // A copy of the third channel is kept before processing. All four modes then run over the same
    // buffer, and that channel must stay identical bit for bit.
    third.copyFrom (0, 0, wide, 2, 0, blockSize);
    for (Mode mode : modes)
        engine.process (wide, normal, mode, 0.7f);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (wide.getSample (2, i), third.getSample (0, i));
}

TEST (MasterCompressEngine, ABufferWithoutChannelsLeavesTheStateAlone)
{
    for (Mode mode : modes)
    {
        Engine touched, fresh;
        touched.prepare (48000.0, blockSize);
        fresh.prepare (48000.0, blockSize);
        juce::AudioBuffer<float> none (0, blockSize), a (2, blockSize), b (2, blockSize);
        // The empty block must not advance a delay line, an envelope or the Maximizer's window. If
        // it did, the next block would differ from that of the fresh engine, and the comparison is
        // exact.
        touched.process (none, normal, mode, 0.0f);
        fillNoise (a, 0.5f, 7);
        b.makeCopyOf (a);
        touched.process (a, normal, mode, 0.0f);
        fresh.process (b, normal, mode, 0.0f);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "mode " << mode;
    }
}

TEST (MasterCompressEngine, MultibandAtAmountZeroIsAFlatDelayedSum)
{
    // A 1 kHz tone keeps its level through the complementary band split.
    const double rate = 48000.0;
    Engine engine;
    engine.prepare (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    float out = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, 0.3f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (b * blockSize + i) / rate)));
        engine.process (buffer, normal, MasterSection::Multiband, 0.0f);
        // The first 31 blocks, about a third of a second, let the split filters settle. The peak
        // of the last nine is compared, because delay and phase shift rule out a comparison sample
        // by sample.
        if (b > 30)
            out = std::max (out, buffer.getMagnitude (0, 0, blockSize));
    }
    EXPECT_NEAR (out, 0.3f, 0.003f);
}

TEST (MasterCompressEngine, MaximizerPassesQuietMaterialAndHoldsTheCeiling)
{
    for (double rate : rates)
        for (int index : { normal, lowLatency })
        {
            Engine engine;
            engine.prepare (rate, blockSize);
            const int delay = engine.latency[index];
            juce::AudioBuffer<float> buffer (2, blockSize);
            std::vector<float> history;
            for (int b = 0; b < static_cast<int> (rate) / blockSize + 2; ++b)
            {
                fillNoise (buffer, 0.5f, static_cast<unsigned> (b));
                // The input is stored before process() overwrites it, for the comparison with the
                // delayed output below.
                for (int i = 0; i < blockSize; ++i)
                    history.push_back (buffer.getSample (0, i));
                engine.process (buffer, index, MasterSection::Maximizer, 0.5f);
            }
            // No drive at 0.5 and nothing near the ceiling: the delayed input once the window has filled
            // (the float one-pole stalls within 3e-4 of unity gain).
            const int end = static_cast<int> (history.size());
            for (int i = 0; i < blockSize; ++i)
            {
                // The output at i belongs to the input `delay` samples earlier, which for the
                // first samples of the block lies in the previous one.
                const float in = history[static_cast<size_t> (end - blockSize + i - delay)];
                ASSERT_NEAR (buffer.getSample (0, i), in, 3.0e-4f * std::abs (in) + 1.0e-7f);
            }

            for (int b = 0; b < 8; ++b)
            {
                // The noise jumps to eight times its level with full drive, and no block may
                // exceed the ceiling, not even the first, where the gain still has to come down.
                fillNoise (buffer, 4.0f, static_cast<unsigned> (100 + b));
                engine.process (buffer, index, MasterSection::Maximizer, 1.0f);
                EXPECT_LE (buffer.getMagnitude (0, blockSize), ceiling);
            }
        }
}

TEST (MasterCompressEngine, MaximizerLowersTheGainAheadOfAPeak)
{
    // A quiet tone, then one sample far over the ceiling: with look-ahead the tone just before the
    // peak is already turned down; without it the tone is untouched.
    const double rate = 48000.0;
    for (int index : { normal, lowLatency })
    {
        Engine engine;
        engine.prepare (rate, blockSize);
        const int delay = engine.latency[index];
        juce::AudioBuffer<float> buffer (2, blockSize);
        // The sign alternates but the magnitude is constant, so the absolute value of any output
        // sample shows the gain directly. The even block length keeps the alternation unbroken
        // between blocks.
        const auto tone = [] (int i) { return i % 2 == 0 ? 0.25f : -0.25f; };
        for (int b = 0; b < 200; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, tone (i));
            engine.process (buffer, index, MasterSection::Maximizer, 0.5f);
        }
        const int spike = 200;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, i == spike ? 8.0f : tone (i));
        engine.process (buffer, index, MasterSection::Maximizer, 0.5f);

        EXPECT_LE (std::abs (buffer.getSample (0, spike + delay)), ceiling);
        // Two samples before the peak leaves the engine. Holding 8.0 under the ceiling takes a
        // gain of about 0.12, so with look-ahead the tone must already be below half its level.
        // Without delay this sample was output before the spike came in.
        const float before = std::abs (buffer.getSample (0, spike + delay - 2));
        if (index == normal)
            EXPECT_LT (before, 0.25f * 0.5f);
        else
            EXPECT_NEAR (before, 0.25f, 1.0e-5f);
    }
}

TEST (MasterCompressEngine, MaximizerFadesInAfterAReset)
{
    Engine engine;
    engine.prepare (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, blockSize);
    engine.process (buffer, normal, MasterSection::Maximizer, 0.0f);
    // One block is under 11 ms, too short for the window that starts at zero gain to open, so less
    // than half the input level comes through.
    EXPECT_LT (std::abs (buffer.getSample (0, blockSize - 1)), 0.25f);
}

TEST (MasterCompressEngine, OnlyAnotherMultibandModeRestartsTheBands)
{
    const auto afterDetour = [] (Mode detour)
    {
        Engine engine;
        engine.prepare (48000.0, blockSize);
        const float settled = settledDcOutput (engine, lowLatency, MasterSection::Multiband, 0.75f, 0.1f, 2.0);
        // 0.001 s is a single block in the other mode, and the return is a single block too, so
        // lost band envelopes have no time to recover. Low latency keeps delayed samples from the
        // detour out of the result.
        settledDcOutput (engine, lowLatency, detour, 0.75f, 0.1f, 0.001);
        return settledDcOutput (engine, lowLatency, MasterSection::Multiband, 0.75f, 0.1f, 0.001) / settled;
    };
    EXPECT_NEAR (afterDetour (MasterSection::Squash), 1.0f, 1.0e-3f);
    EXPECT_NEAR (afterDetour (MasterSection::Maximizer), 1.0f, 1.0e-3f);
    // Overkill also works on the bands, so coming back from it restarts them and the level is more
    // than 10 % off its settled value. The other two modes leave the band envelopes as they were.
    EXPECT_GT (std::abs (afterDetour (MasterSection::Overkill) - 1.0f), 0.1f);
}

TEST (MasterCompressEngine, ProcessDoesNotAllocate)
{
    Engine engine;
    engine.voicing = true;
    engine.prepare (48000.0, 256);
    // The block is 1000 samples although the engine was prepared for 256, so a longer block than
    // announced must also be processed without allocating.
    juce::AudioBuffer<float> buffer (2, 1000);
    for (Mode mode : modes)
        for (int index : { normal, lowLatency })
        {
            fillNoise (buffer, 0.8f, static_cast<unsigned> (mode));
            // Counting starts after the noise is written, so that only process() and reset() are
            // measured.
            test::AllocationCounter allocations;
            engine.process (buffer, index, mode, 0.6f);
            engine.reset();
            EXPECT_EQ (allocations.count(), 0u) << "mode " << mode << " index " << index;
        }
}
} // namespace
} // namespace tolvar
