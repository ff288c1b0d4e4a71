/*
 * Checks the two calls that bracket an effect: split leaves the band between two edges in the
 * buffer and holds the rest back, and merge adds that rest again, delayed by the effect's latency,
 * or leaves it out when its last argument, cut, is true. Blocks are fed in order, split before
 * merge, because the filter state and the ring of held-back samples carry over from one block to
 * the next. Several tests run two objects side by side on equal noise and compare the results, so
 * that one changed call or setting is the only possible cause of a difference.
 */
#include "effects/FocusBand.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tolvar
{
namespace
{
using test::fillNoise;

constexpr int blockSize = 256;

// An effect that only delays what it is given, by a whole number of samples.
struct DelayingEffect
{
    // Each line is one sample longer than the delay, so the new sample can be written before the
    // delayed one is read. A delay of 0 gives a line of length 1, and the read returns what was
    // just written.
    explicit DelayingEffect (int samples) : history (2, std::vector<float> (static_cast<size_t> (samples) + 1)), delay (samples) {}

    void process (juce::AudioBuffer<float>& buffer)
    {
        const int length = delay + 1;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
            {
                auto& line = history[static_cast<size_t> (c)];
                line[static_cast<size_t> (position)] = buffer.getSample (c, i);
                // The read slot is the one after the slot just written, wrapped round, which holds
                // the oldest sample: with delay 61 and position 0 it is slot 1 of 62.
                buffer.setSample (c, i, line[static_cast<size_t> ((position + length - delay) % length)]);
            }
            // The channels share one position, so it may move only after the whole frame is done.
            position = (position + 1) % length;
        }
    }

    std::vector<std::vector<float>> history;
    int delay = 0;
    int position = 0;
};

TEST (FocusBand, BandPlusRestAlignedByTheLatencyIsTheDelayedInput)
{
    struct Case { float low; float high; };
    // Besides ordinary bands, the list holds a crossed pair (5000 / 3000) and a pair at 30000 Hz,
    // which lies above half the sample rate at 44.1 and 48 kHz. Band and rest must still add up to
    // the input there.
    const Case edges[] = { { 21.0f, 20000.0f }, { 20.0f, 3000.0f }, { 1000.0f, 4000.0f }, { 5000.0f, 3000.0f }, { 30000.0f, 30000.0f } };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int latency : { 0, 61 })
            for (const auto& edge : edges)
            {
                FocusBand focus;
                focus.prepare (rate, blockSize, 64);
                DelayingEffect effect (latency);
                juce::AudioBuffer<float> buffer (2, blockSize);
                // Keeps the input of all blocks so far, since split and the effect overwrite the
                // buffer and the expected sample can lie in an earlier block.
                std::vector<float> input;
                for (int b = 0; b < 4; ++b)
                {
                    fillNoise (buffer, 1.0f, static_cast<unsigned> (b));
                    for (int i = 0; i < blockSize; ++i)
                        input.push_back (buffer.getSample (1, i));
                    focus.split (buffer, blockSize, edge.low, edge.high);
                    effect.process (buffer);
                    focus.merge (buffer, blockSize, latency, false);
                    for (int i = 0; i < blockSize; ++i)
                    {
                        // With latency 61, sample 0 of block 1 comes from input 256 - 61 = 195, in
                        // block 0. The first 61 outputs have a negative source and must be silent,
                        // as nothing has entered the ring yet.
                        const int source = b * blockSize + i - latency;
                        const float expected = source < 0 ? 0.0f : input[static_cast<size_t> (source)];
                        ASSERT_NEAR (buffer.getSample (1, i), expected, 1.0e-5f)
                            << rate << " Hz, latency " << latency << ", edges " << edge.low << " / " << edge.high;
                    }
                }
            }
}

// Measures the gain of the band alone as the peak of a unit sine after split and a merge with cut
// on. The first 30 of 40 blocks, 160 ms, let the filters settle; the last ten span 53 ms, more
// than half a period at 15 Hz, so they contain a crest even for the lowest test tone.
float bandGainAt (double hz, float low, float high)
{
    const double rate = 48000.0;
    FocusBand focus;
    focus.prepare (rate, blockSize, 0);
    juce::AudioBuffer<float> buffer (1, blockSize);
    float out = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (0, i, static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * (b * blockSize + i) / rate)));
        focus.split (buffer, blockSize, low, high);
        focus.merge (buffer, blockSize, 0, true);
        if (b >= 30)
            out = std::max (out, buffer.getMagnitude (0, 0, blockSize));
    }
    return out;
}

TEST (FocusBand, CutKeepsOnlyTheBandBetweenTheEdges)
{
    struct Case { double hz; float low; float high; float atLeast; float atMost; };
    // The limits leave room around the first-order response: a high-pass at 1000 Hz passes 100 /
    // sqrt (100² + 1000²), about 0.1, of a 100 Hz sine, and one at 21 Hz passes about 0.58 at 15
    // Hz.
    const Case cases[] = {
        { 100.0, 1000.0f, 4000.0f, 0.0f, 0.12f },    // first-order slope below the low edge
        { 2000.0, 1000.0f, 4000.0f, 0.65f, 0.85f },  // between the edges
        { 16000.0, 1000.0f, 4000.0f, 0.0f, 0.3f },   // above the high edge
        { 100.0, 21.0f, 20000.0f, 0.96f, 1.0f },     // only the high-pass at 21 Hz
        { 15.0, 21.0f, 20000.0f, 0.3f, 0.65f },
        { 100.0, 20.0f, 1000.0f, 0.98f, 1.0f },      // only the low-pass
        { 10000.0, 20.0f, 1000.0f, 0.0f, 0.12f },
    };
    for (const auto& test : cases)
    {
        const float gain = bandGainAt (test.hz, test.low, test.high);
        EXPECT_GE (gain, test.atLeast) << test.hz << " Hz through " << test.low << " .. " << test.high;
        EXPECT_LE (gain, test.atMost) << test.hz << " Hz through " << test.low << " .. " << test.high;
    }
}

TEST (FocusBand, AHighEdgeBelowTheLowEdgeSitsJustAboveIt)
{
    // At 48 kHz, 5000 / 3000 Hz behaves as 5000 / 5250 Hz.
    FocusBand crossed, explicitEdges;
    crossed.prepare (48000.0, blockSize, 0);
    explicitEdges.prepare (48000.0, blockSize, 0);
    juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
    fillNoise (a, 1.0f, 5);
    b.makeCopyOf (a);
    crossed.split (a, blockSize, 5000.0f, 3000.0f);
    explicitEdges.split (b, blockSize, 5000.0f, 5250.0f);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_NEAR (a.getSample (0, i), b.getSample (0, i), 1.0e-6f);
}

TEST (FocusBand, LatencyBeyondTheRingIsClampedToTheMaximum)
{
    FocusBand clamped, exact;
    clamped.prepare (44100.0, blockSize, 10);
    exact.prepare (44100.0, blockSize, 10);
    juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
    for (int block = 0; block < 3; ++block)
    {
        fillNoise (a, 1.0f, static_cast<unsigned> (block));
        b.makeCopyOf (a);
        clamped.split (a, blockSize, 500.0f, 2000.0f);
        exact.split (b, blockSize, 500.0f, 2000.0f);
        // 50 exceeds the 10 given to prepare, so this must read the same ring position as the
        // merge below. Equal reads give equal bits, hence the exact comparison.
        clamped.merge (a, blockSize, 50, false);
        exact.merge (b, blockSize, 10, false);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i));
    }
}

TEST (FocusBand, CutStillFeedsTheRing)
{
    // A block with cut on, then off: the rest comes back at once, as if cut had never been on.
    FocusBand toggled, steady;
    toggled.prepare (48000.0, blockSize, 32);
    steady.prepare (48000.0, blockSize, 32);
    juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize), band (2, blockSize);
    for (int block = 0; block < 2; ++block)
    {
        fillNoise (a, 1.0f, static_cast<unsigned> (block));
        b.makeCopyOf (a);
        toggled.split (a, blockSize, 300.0f, 3000.0f);
        steady.split (b, blockSize, 300.0f, 3000.0f);
        // Taken between split and merge, this copy is the bare band, which a merge with cut on
        // must hand back unchanged.
        band.makeCopyOf (a);
        toggled.merge (a, blockSize, 20, block == 0);
        steady.merge (b, blockSize, 20, false);
        for (int i = 0; i < blockSize; ++i)
        {
            // In block 1 the first 20 samples of the rest come from block 0. They match only if
            // merge stored that block's rest even though cut kept it out of the output.
            if (block == 0)
                ASSERT_EQ (a.getSample (0, i), band.getSample (0, i));
            else
                ASSERT_EQ (a.getSample (0, i), b.getSample (0, i));
        }
    }
}

TEST (FocusBand, MonoLeavesTheRightChannelsStateAlone)
{
    FocusBand withMono, stereoOnly;
    withMono.prepare (48000.0, blockSize, 0);
    stereoOnly.prepare (48000.0, blockSize, 0);
    juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize), mono (1, blockSize);
    fillNoise (a, 1.0f, 1);
    b.makeCopyOf (a);
    withMono.split (a, blockSize, 800.0f, 5000.0f);
    withMono.merge (a, blockSize, 0, true);
    stereoOnly.split (b, blockSize, 800.0f, 5000.0f);
    stereoOnly.merge (b, blockSize, 0, true);

    // Only withMono gets this extra block. Its left channel state now differs from that of
    // stereoOnly, which is why the final comparison looks at channel 1 alone.
    fillNoise (mono, 1.0f, 2);
    withMono.split (mono, blockSize, 800.0f, 5000.0f);
    withMono.merge (mono, blockSize, 0, true);

    fillNoise (a, 1.0f, 3);
    b.makeCopyOf (a);
    withMono.split (a, blockSize, 800.0f, 5000.0f);
    stereoOnly.split (b, blockSize, 800.0f, 5000.0f);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i));
}

TEST (FocusBand, ResetClearsTheFiltersAndTheRing)
{
    FocusBand focus;
    focus.prepare (44100.0, blockSize, 16);
    juce::AudioBuffer<float> buffer (2, blockSize);
    fillNoise (buffer, 1.0f, 4);
    focus.split (buffer, blockSize, 200.0f, 2000.0f);
    focus.merge (buffer, blockSize, 16, false);
    focus.reset();
    buffer.clear();
    // With silent input, anything but exact zero would be left over from the noise. A latency of
    // 16, the prepared maximum, makes the first 16 outputs depend on what the ring held before the
    // reset.
    focus.split (buffer, blockSize, 200.0f, 2000.0f);
    focus.merge (buffer, blockSize, 16, false);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
}

TEST (FocusBand, SplitAndMergeDoNotAllocate)
{
    FocusBand focus;
    focus.prepare (48000.0, 8192, 61);
    // The buffers are built ahead of the counter to keep their own allocations out of the count.
    // The one without channels checks that merge copes with having nothing to write to.
    juce::AudioBuffer<float> buffer (2, blockSize), empty (0, blockSize);
    fillNoise (buffer, 1.0f, 6);
    test::AllocationCounter allocations;
    focus.split (buffer, blockSize, 300.0f, 6000.0f);
    focus.merge (buffer, blockSize, 61, false);
    focus.merge (empty, blockSize, 61, false);
    focus.reset();
    EXPECT_EQ (allocations.count(), 0u);
}
} // namespace
} // namespace tolvar
