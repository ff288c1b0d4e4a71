/*
 * Holds BlockDelay, which works on whole blocks, to JUCE's uninterpolated DelayLine run one sample
 * at a time, and then checks write() and read() apart on numbers that can be followed by hand.
 * Within a case both delays keep their history from block to block, so a wrong copy can also show
 * up in a later block.
 */
#include "dsp/BlockDelay.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace tolvar::dsp
{
namespace
{
// JUCE's line, pushed and popped sample by sample, is what the copies must reproduce exactly.
TEST (BlockDelay, GivesWhatJucesLineGivesSampleBySample)
{
    struct Case
    {
        const char* name;
        int maximumDelay, maximumBlock;
        std::vector<std::pair<int, int>> blocks;   // length, delay
    };
    const Case cases[] = {
        { "steady", 300, 128, { { 128, 61 }, { 128, 61 }, { 128, 61 }, { 128, 61 } } },
        { "no delay", 300, 128, { { 128, 0 }, { 64, 0 }, { 1, 0 } } },
        { "delay longer than the blocks", 1000, 64, { { 64, 1000 }, { 64, 1000 }, { 37, 999 }, { 64, 1000 } } },
        { "delay changing between blocks", 500, 256, { { 256, 10 }, { 100, 400 }, { 256, 0 }, { 3, 500 }, { 256, 7 } } },
        { "blocks longer than prepared", 200, 48, { { 500, 120 }, { 47, 3 }, { 1000, 200 } } },
        { "delay beyond the maximum", 50, 32, { { 32, 80 }, { 32, 80 }, { 32, 50 } } },
    };

    for (const auto& test : cases)
    {
        BlockDelay delay;
        delay.prepare (test.maximumDelay, test.maximumBlock);
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> line (test.maximumDelay);
        line.prepare ({ 48000.0, 8192, 2 });

        juce::Random random (7);
        for (const auto& [length, samples] : test.blocks)
        {
            juce::AudioBuffer<float> ours (2, length), theirs (2, length);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                    ours.setSample (c, i, random.nextFloat() - 0.5f);
            // Copied before process() runs, since that overwrites its input with the delayed
            // signal.
            theirs.makeCopyOf (ours);

            delay.process (ours.getArrayOfWritePointers(), 2, length, samples);
            // Only JUCE's line gets the limited delay. BlockDelay is handed the raw 80 in the last
            // case, so it has to hold it to 50 itself to match.
            line.setDelay (static_cast<float> (juce::jlimit (0, test.maximumDelay, samples)));
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                {
                    // Pushing before popping lets a delay of 0 return the sample just pushed.
                    line.pushSample (c, theirs.getSample (c, i));
                    theirs.setSample (c, i, line.popSample (c));
                }

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (ours.getSample (c, i), theirs.getSample (c, i)) << test.name << ", channel " << c << ", sample " << i;
        }
    }
}

TEST (BlockDelay, ReadsTheLastBlockWrittenWithoutDisturbingIt)
{
    BlockDelay delay;
    // Room for a delay of 8 and blocks of 4, which the two writes and the longest read below use
    // in full.
    delay.prepare (8, 4);
    const float first[] = { 1, 2, 3, 4 }, second[] = { 5, 6, 7, 8 };
    const float* block[] = { first, first };
    delay.write (block, 2, 4);
    block[0] = block[1] = second;
    delay.write (block, 2, 4);

    float left[4], right[4];
    float* out[] = { left, right };
    // The history is 1 to 8 after silence, and a read starts its delay before the last block: 2
    // gives 3, 4, 5, 6, and 8 reaches the zeros before the first write. No write comes between the
    // reads, so a read that moved the position would spoil the next.
    const std::pair<int, std::array<float, 4>> reads[] = {
        { 0, { 5, 6, 7, 8 } }, { 2, { 3, 4, 5, 6 } }, { 4, { 1, 2, 3, 4 } }, { 8, { 0, 0, 0, 0 } },
    };
    for (const auto& [samples, expected] : reads)
    {
        delay.read (out, 2, 4, samples);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (left[i], expected[(size_t) i]) << samples;
            EXPECT_EQ (right[i], expected[(size_t) i]) << samples;
        }
    }

    // Without the reset, this read would give 3, 4, 5, 6 again.
    delay.reset();
    delay.read (out, 2, 4, 2);
    for (float v : left)
        EXPECT_EQ (v, 0.0f);
}
} // namespace
} // namespace tolvar::dsp
