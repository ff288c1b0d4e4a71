#include "effects/Dynamics.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (SimpleCompressor, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (6, pid::Compress);
    expectParameters ([&] (auto& layout) { SimpleCompressor::addParameters (layout, prefix); }, prefix, {
        floatRow ("amount", "Compress Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        floatRow ("speed", "Compress Speed", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        floatRow ("output", "Compress Output", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Compress On", true),
    });
}

const auto gatePrefix = pid::effectPrefix (7, pid::Gate);

void buildGate (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { Gate::addParameters (layout, gatePrefix); }

TEST (Gate, ParametersInCreationOrder)
{
    // The threshold maps through its own functions, so its range has no interval or skew.
    expectParameters (buildGate, gatePrefix, {
        floatRow ("threshold", "Gate Threshold", -96.0f, 6.0f, 0.0f, 1.0f, -40.0f),
        floatRow ("attack", "Gate Attack", 0.1f, 50.0f, 0.01f, 0.4f, 1.0f),
        floatRow ("hold", "Gate Hold", 0.0f, 500.0f, 0.1f, 0.5f, 20.0f),
        floatRow ("release", "Gate Release", 5.0f, 2000.0f, 0.1f, 0.4f, 150.0f),
        floatRow ("range", "Gate Range", -80.0f, 0.0f, 0.01f, 1.0f, -80.0f),
        switchRow ("enabled", "Gate On", true),
    });
}

TEST (Gate, ThresholdGivesTheLowerHalfToMinusNinetySixToMinusTwentyFour)
{
    ParameterLayoutFixture fixture (buildGate);
    auto* threshold = fixture.tree().getParameter (gatePrefix + "threshold");
    ASSERT_NE (threshold, nullptr);

    const std::pair<float, float> cases[] = {
        { 0.0f, -96.0f }, { 0.25f, -60.0f }, { 0.5f, -24.0f }, { 0.75f, -9.0f }, { 1.0f, 6.0f },
        { 0.123456f, -78.22f },     // snapped to hundredths
    };
    for (const auto& [position, value] : cases)
    {
        EXPECT_NEAR (threshold->convertFrom0to1 (position), value, 1.0e-4f) << position;
        EXPECT_NEAR (threshold->convertTo0to1 (value), juce::jmin (position, 1.0f), 1.0e-4f) << value;
    }
    EXPECT_NEAR (threshold->convertTo0to1 (-40.0f), 56.0f / 144.0f, 1.0e-6f);
}
} // namespace
} // namespace tolvar
