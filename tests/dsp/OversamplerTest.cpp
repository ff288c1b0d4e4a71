#include "dsp/Oversampler.h"

#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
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
    const Row rows[] = {
        { Oversampler::twoTimes, Juce::filterHalfBandPolyphaseIIR, 2 },
        { Oversampler::fourTimes, Juce::filterHalfBandPolyphaseIIR, 4 },
        { { 4, 1, false, false, false }, Juce::filterHalfBandPolyphaseIIR, 2 },
        { Oversampler::linearPhase (2), Juce::filterHalfBandFIREquiripple, 4 },
        { Oversampler::linearPhase (0), Juce::filterHalfBandFIREquiripple, 1 },
    };
    for (const auto& row : rows)
    {
        Oversampler ours (row.config);
        ours.prepare (256);
        Juce theirs (static_cast<size_t> (row.config.channels), static_cast<size_t> (row.config.stages), row.type,
                     row.config.maxQuality, row.config.integerLatency);
        theirs.initProcessing (256);
        EXPECT_EQ (ours.factor(), row.factor);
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
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            a.setSample (c, i, std::sin (0.3f * static_cast<float> (i + 7 * c)));
    b.makeCopyOf (a);

    {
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
} // namespace
} // namespace tolvar::dsp
