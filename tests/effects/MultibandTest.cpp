#include "effects/Multiband.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

const auto prefix = pid::effectPrefix (8, pid::Multiband);

void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    MultibandCompressor::addParameters (layout, prefix);
}

TEST (MultibandCompressor, ParametersInCreationOrder)
{
    expectParameters (build, prefix, {
        floatRow ("lowFreq", "Multiband Low Crossover", 40.0f, 1000.0f, 0.1f, 0.3868528f, 200.0f),
        floatRow ("highFreq", "Multiband High Crossover", 500.0f, 12000.0f, 0.1f, 0.3962653f, 2500.0f),
        floatRow ("lowThreshold", "Multiband Low Threshold", -60.0f, 0.0f, 0.1f, 1.0f, -18.0f),
        floatRow ("lowRatio", "Multiband Low Ratio", 1.0f, 20.0f, 0.1f, 0.37552127f, 3.0f),
        floatRow ("lowGain", "Multiband Low Gain", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("midThreshold", "Multiband Mid Threshold", -60.0f, 0.0f, 0.1f, 1.0f, -18.0f),
        floatRow ("midRatio", "Multiband Mid Ratio", 1.0f, 20.0f, 0.1f, 0.37552127f, 3.0f),
        floatRow ("midGain", "Multiband Mid Gain", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("highThreshold", "Multiband High Threshold", -60.0f, 0.0f, 0.1f, 1.0f, -18.0f),
        floatRow ("highRatio", "Multiband High Ratio", 1.0f, 20.0f, 0.1f, 0.37552127f, 3.0f),
        floatRow ("highGain", "Multiband High Gain", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("attack", "Multiband Attack", 0.1f, 100.0f, 0.1f, 0.29985148f, 10.0f),
        floatRow ("release", "Multiband Release", 10.0f, 1000.0f, 0.1f, 0.3543584f, 150.0f),
        floatRow ("output", "Multiband Output", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Multiband On", true),
    });
}

TEST (MultibandCompressor, SkewsCentreTheirNamedValues)
{
    ParameterLayoutFixture fixture (build);
    const std::pair<const char*, float> cases[] = {
        { "lowFreq", 200.0f }, { "highFreq", 2500.0f }, { "midRatio", 4.0f }, { "attack", 10.0f }, { "release", 150.0f },
    };
    for (const auto& [suffix, centre] : cases)
        EXPECT_NEAR (fixture.tree().getParameter (prefix + suffix)->convertFrom0to1 (0.5f), centre, 0.1f) << suffix;
}
} // namespace
} // namespace tolvar
