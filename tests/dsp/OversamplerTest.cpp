/*
 * Holds the oversampler to juce::dsp::Oversampling in factor, latency and samples. Each round trip
 * calls up, shapes the returned block in place and calls down, with both implementations fed
 * copies of one input and compared without a tolerance. Further tests check that the division into
 * host blocks does not alter the output, that filter states carry over correctly from block to
 * block and clear on reset, and that a real-time guard stays clean around the oversampler's own
 * calls.
 */
#include "dsp/Oversampler.h"

#include "support/RealtimeGuard.h"
#include "support/ReferenceSignals.h"
#include "support/SampleChecks.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
// Works in place, because down takes no oversampled block as an argument and reads what up left
// behind. The tanh also adds harmonics, so the filters on the way down have new content to remove.
void shape (juce::dsp::AudioBlock<float> block)
{
    for (size_t c = 0; c < block.getNumChannels(); ++c)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            block.setSample (static_cast<int> (c), static_cast<int> (i), std::tanh (2.0f * block.getSample (static_cast<int> (c), static_cast<int> (i))));
}

TEST (Oversampler, FactorsAndLatenciesMatchJucesOwnOversampling)
{
    using Juce = juce::dsp::Oversampling<float>;
    struct Row { Oversampler::Config config; Juce::FilterType type; int factor; };
    // The factor is two to the power of the number of stages: none gives 1, and three give 8.
    const Row rows[] = {
        { Oversampler::twoTimes, Juce::filterHalfBandPolyphaseIIR, 2 },
        { Oversampler::fourTimes, Juce::filterHalfBandPolyphaseIIR, 4 },
        { { 4, 1, false, false, false }, Juce::filterHalfBandPolyphaseIIR, 2 },
        { Oversampler::linearPhase (2), Juce::filterHalfBandFIREquiripple, 4 },
        { Oversampler::linearPhase (0), Juce::filterHalfBandFIREquiripple, 1 },
        { Oversampler::linearPhase (1), Juce::filterHalfBandFIREquiripple, 2 },
        { { 2, 3, true, false, true }, Juce::filterHalfBandFIREquiripple, 8 },
        { { 2, 2, true, true, false }, Juce::filterHalfBandFIREquiripple, 4 },
    };
    for (const auto& row : rows)
    {
        Oversampler ours (row.config);
        ours.prepare (256);
        Juce theirs (static_cast<size_t> (row.config.channels), static_cast<size_t> (row.config.stages), row.type,
                     row.config.maxQuality, row.config.integerLatency);
        theirs.initProcessing (256);
        EXPECT_EQ (ours.factor(), row.factor);
        // JUCE reports its latency as a floating-point number, which may be fractional where no
        // whole-sample latency is asked for, so it is rounded to the nearest sample before the
        // comparison.
        EXPECT_EQ (ours.latencySamples(), static_cast<int> (std::lround (theirs.getLatencyInSamples()))) << row.factor;
    }
}

TEST (Oversampler, ARoundTripGivesJucesSamplesWithoutAllocating)
{
    using Juce = juce::dsp::Oversampling<float>;
    Oversampler ours (Oversampler::fourTimes);
    ours.prepare (64);
    Juce theirs (2, 2, Juce::filterHalfBandPolyphaseIIR, false, false);
    theirs.initProcessing (64);

    juce::AudioBuffer<float> a (2, 64), b (2, 64);
    // The second channel runs seven samples ahead of the first, so that channels mixed up with
    // each other would show.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            a.setSample (c, i, std::sin (0.3f * static_cast<float> (i + 7 * c)));
    b.makeCopyOf (a);

    {
        // The guard starts after prepare and ends with this inner scope, so neither the set-up nor
        // JUCE's calls further down are watched.
        test::RealtimeGuard guard;
        auto up = ours.up (a);
        shape (up);
        ours.down (a);
        EXPECT_EQ (up.getNumSamples(), 256u);
        EXPECT_TRUE (guard.isClean()) << guard.describe();
    }

    juce::dsp::AudioBlock<float> block (b);
    shape (theirs.processSamplesUp (block));
    theirs.processSamplesDown (block);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << c << ", " << i;
}
// The shapers' set-ups in the calls a processor makes (one per cell, and one more where a host
// block ends inside a cell), down a tail that rings out below where small states are cleared: a
// host's blocks change no sample.
TEST (Oversampler, HostBlocksEndingInsideCellsChangeNoSample)
{
    const auto input = test::reference::pannedChords (96000.0, 0.2, 0.3);
    for (const auto& config : { Oversampler::twoTimes, Oversampler::fourTimes })
    {
        // Every run gets a new oversampler and its own copy of the input, so two runs of one
        // configuration differ only in how the calls are cut.
        const auto shapedIn = [&] (const std::vector<int>& blocks) {
            Oversampler oversampler (config);
            oversampler.prepare (2048);
            auto buffer = input;
            test::processInCalls (buffer, test::cellCalls (blocks, buffer.getNumSamples()), [&] (auto& view) {
                // Both directions run on the same view within one call, and only the filter states
                // link one call to the next.
                shape (oversampler.up (view));
                oversampler.down (view);
            });
            return buffer;
        };
        // The run in blocks of 2048 samples is the reference for the shorter and uneven ones.
        const auto expected = shapedIn ({ 2048 });
        for (const auto& blocks : std::vector<std::vector<int>> { { 1 }, { 517 }, { 31, 3, 700 } })
            EXPECT_EQ (test::findFirstDifference (expected, shapedIn (blocks)), "")
                << config.stages << " stages, blocks of " << blocks.front();
    }
}

// The FIR set-ups and the IIR ones without a whole-sample latency run on our own stages: every
// sample must still be JUCE's, block after block, whatever the block length, on fewer channels than
// prepared too.
TEST (Oversampler, OwnSetUpsGiveJucesSamplesBlockAfterBlock)
{
    using Juce = juce::dsp::Oversampling<float>;
    const Oversampler::Config configs[] = {
        Oversampler::linearPhase (1), Oversampler::linearPhase (2), { 2, 2, true, false, true },
        { 2, 2, true, true, false },  { 2, 3, true, true, true },   { 2, 1, true, false, false },
        Oversampler::twoTimes,        Oversampler::fourTimes,       { 4, 1, false, false, false },
        { 3, 3, false, true, false }, { 1, 2, false, false, false },
    };
    // One pair of oversamplers runs these in order with no reset between them, so the state left
    // by a long block feeds a short one. The fourth entry drops a channel and the fifth brings it
    // back, so the state of the idle channel must also be what JUCE's would be.
    const std::pair<int, int> blocks[] = { { 64, 2 }, { 7, 2 }, { 1, 2 }, { 64, 1 }, { 33, 2 }, { 64, 2 } };   // length, channels

    for (const auto& config : configs)
    {
        Oversampler ours (config);
        ours.prepare (64);
        Juce theirs (static_cast<size_t> (config.channels), static_cast<size_t> (config.stages),
                     config.fir ? Juce::filterHalfBandFIREquiripple : Juce::filterHalfBandPolyphaseIIR, config.maxQuality,
                     config.integerLatency);
        theirs.initProcessing (64);
        const auto name = juce::String (config.fir ? "FIR, " : "IIR, ") + juce::String (config.channels) + " channels, "
                        + juce::String (config.stages) + " stages, quality " + juce::String ((int) config.maxQuality)
                        + ", whole " + juce::String ((int) config.integerLatency);

        // Counts the samples already sent, so that the sines continue across block borders without
        // a jump.
        int start = 0;
        for (const auto& [length, wanted] : blocks)
        {
            // The table's counts are meant for two channels and shift with the configuration: with
            // four prepared, 2 becomes 4 and 1 becomes 3. With one prepared, 1 would become 0 and
            // is raised to 1.
            const int channels = std::max (1, wanted + config.channels - 2);
            juce::AudioBuffer<float> a (channels, length), b (channels, length);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < length; ++i)
                    a.setSample (c, i, std::sin (0.05f * static_cast<float> (start + i) * (1.0f + 0.3f * c)));
            b.makeCopyOf (a);
            start += length;

            juce::dsp::AudioBlock<float> ourBlock (a), theirBlock (b);
            // The guard is asked straight after our own up call and before JUCE's, so that JUCE's
            // work cannot count against ours.
            test::RealtimeGuard guard;
            auto up = ours.up (ourBlock);
            ASSERT_TRUE (guard.isClean()) << guard.describe();
            auto theirUp = theirs.processSamplesUp (theirBlock);
            ASSERT_EQ (up.getNumSamples(), theirUp.getNumSamples()) << name;
            // Comparing the oversampled samples before shaping separates a mismatch in the filters
            // on the way up from one on the way down.
            for (int c = 0; c < channels; ++c)
                for (size_t i = 0; i < up.getNumSamples(); ++i)
                    ASSERT_EQ (up.getSample (c, (int) i), theirUp.getSample (c, (int) i)) << name << ", up " << c << ", " << i;
            shape (up);
            shape (theirUp);
            ours.down (ourBlock);
            theirs.processSamplesDown (theirBlock);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << name << ", down " << c << ", " << i;
        }

        // After the reset a single impulse goes through both. Any state left over from the sines
        // would add to our response and break the equality.
        ours.reset();
        theirs.reset();
        juce::AudioBuffer<float> a (config.channels, 16), b (config.channels, 16);
        a.clear();
        a.setSample (0, 0, 1.0f);
        b.makeCopyOf (a);
        juce::dsp::AudioBlock<float> ourBlock (a), theirBlock (b);
        // There is no shaping here, so down reads the block just as up left it, and the output is
        // the plain impulse response of the filters.
        ours.up (ourBlock);
        ours.down (ourBlock);
        theirs.processSamplesUp (theirBlock);
        theirs.processSamplesDown (theirBlock);
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << name << ", after reset " << i;
    }
}
} // namespace
} // namespace tolvar::dsp
