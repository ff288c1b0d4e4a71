#include "effects/Compressor.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

const auto prefix = pid::effectPrefix (3, pid::Comp);

void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { Compressor::addParameters (layout, prefix); }

TEST (Compressor, ParametersInCreationOrder)
{
    expectParameters (build, prefix, {
        floatRow ("threshold", "Comp Threshold", -60.0f, 0.0f, 0.01f, 1.0f, -12.0f).withText (-12.0f, "-12.00"),
        floatRow ("ratio", "Comp Ratio", 1.0f, 20.0f, 0.01f, 0.4f, 4.0f),
        floatRow ("attack", "Comp Attack", 0.1f, 200.0f, 0.01f, 0.4f, 10.0f),
        floatRow ("release", "Comp Release", 5.0f, 2000.0f, 0.01f, 0.4f, 100.0f),
        floatRow ("makeup", "Comp Makeup", -12.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Comp On", true),
        floatRow ("scHpf", "Comp SC High-Pass", 20.0f, 1000.0f, 0.1f, 0.3f, 20.0f).withText (20.0f, "Off"),
    });
}

TEST (Compressor, HighPassTextShowsOffHertzOrKilohertz)
{
    ParameterLayoutFixture fixture (build);
    auto* highPass = fixture.tree().getParameter (prefix + "scHpf");
    ASSERT_NE (highPass, nullptr);

    const std::pair<float, const char*> cases[] = {
        { 20.5f, "Off" },
        { 20.6f, "21 Hz" },
        { 22.5f, "22 Hz" },     // ties go to the even neighbour
        { 23.5f, "24 Hz" },
        { 999.9f, "1000 Hz" },
        { 1000.0f, "1.0 kHz" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (highPass->getText (highPass->convertTo0to1 (value), 0), juce::String (text)) << value;
}
} // namespace
} // namespace tolvar
