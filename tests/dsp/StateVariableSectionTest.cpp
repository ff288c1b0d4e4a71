/*
 * Compares SvfFilter sample for sample with JUCE's StateVariableTPTFilter, then checks how its
 * low-pass output ends in silence. Filters keep their state from call to call, so a block
 * continues where the last one stopped. A design is set before samples are run through it.
 */
#include "dsp/StateVariableSection.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

namespace tolvar::dsp
{
namespace
{
// The slot filters were voiced on JUCE's TPT filter: the section must give its samples exactly, for
// every output, at high Q, near the top of the band and across a change of design, one channel or two.
TEST (SvfFilter, GivesJuceTptFilterSamplesExactly)
{
    using Output = SvfFilter::Output;
    const std::pair<Output, juce::dsp::StateVariableTPTFilterType> outputs[] = {
        { Output::lowPass, juce::dsp::StateVariableTPTFilterType::lowpass },
        { Output::bandPass, juce::dsp::StateVariableTPTFilterType::bandpass },
        { Output::highPass, juce::dsp::StateVariableTPTFilterType::highpass },
    };
    for (const auto& [ours, theirs] : outputs)
        for (const float hz : { 40.0f, 1200.0f, 18000.0f })
            for (const float q : { 0.5f, 0.70710677f, 14.0f })
            {
                juce::dsp::StateVariableTPTFilter<float> reference;
                reference.prepare ({ 48000.0, 64, 2 });
                reference.setType (theirs);
                SvfFilter left, right;
                for (int block = 0; block < 40; ++block)
                {
                    // From block 20 on the cutoff drops to 0.7 of its value, 1200 to 840 Hz for
                    // example, without a reset, so the state carried across the change has to
                    // match too.
                    const float f = block < 20 ? hz : 0.7f * hz;
                    auto expected = test::noise (2, 64, static_cast<unsigned> (block));
                    auto actual = expected;
                    reference.setCutoffFrequency (f);
                    reference.setResonance (q);
                    juce::dsp::AudioBlock<float> view (expected);
                    reference.process (juce::dsp::ProcessContextReplacing<float> (view));

                    // The design is set again for every block even when nothing changed, so a
                    // repeated call must leave the running state alone.
                    left.setDesign (f, q, 48000.0);
                    right.setDesign (f, q, 48000.0);
                    // Switching between the paired and the single-channel path on the same two
                    // filters makes each path take up the state the other left; a mismatch would
                    // carry on into later blocks.
                    if (block % 2 == 0)
                        SvfFilter::runPair (left, &right, ours, actual.getWritePointer (0), actual.getWritePointer (1), 64);
                    else
                    {
                        left.run (ours, actual.getWritePointer (0), 64);
                        right.run (ours, actual.getWritePointer (1), 64);
                    }
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < 64; ++i)
                            ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i))
                                << "output " << static_cast<int> (ours) << ", " << hz << " Hz, Q " << q << ", block " << block;
                }
            }
}

// A 20 Hz tail falls below 1e-8 within about 14 blocks of 512; left alone it would take some 80 more.
TEST (SvfFilter, ATailInSilenceEndsInExactZerosSoonAfterItFallsBelowAHundredMillionth)
{
    SvfFilter filter;
    filter.setDesign (20.0f, 0.70710677f, 48000.0);
    std::vector<float> block (512, 1.0f);
    filter.run (SvfFilter::Output::lowPass, block.data(), 512);
    int blocks = 0;
    // Counts the silent blocks whose last sample is not yet zero; the cap of 1000 ends the loop if
    // the tail never dies.
    do
    {
        std::fill (block.begin(), block.end(), 0.0f);
        filter.run (SvfFilter::Output::lowPass, block.data(), 512);
    } while (block.back() != 0.0f && ++blocks < 1000);
    // 30 blocks are 15360 samples, or 0.32 s.
    EXPECT_LT (blocks, 30);
    // A single zero at the end of a block could be a mere crossing, so one further block must be
    // zero throughout.
    filter.run (SvfFilter::Output::lowPass, block.data(), 512);
    for (const float x : block)
        ASSERT_EQ (x, 0.0f);
}
} // namespace
} // namespace tolvar::dsp
