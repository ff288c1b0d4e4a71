#include "effects/ParametricEQ.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

const auto prefix = pid::effectPrefix (2, pid::EQ);

void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { ParametricEQ::addParameters (layout, prefix); }

TEST (ParametricEQ, ParametersInCreationOrder)
{
    expectParameters (build, prefix, {
        floatRow ("band0.freq", "EQ B1 Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 80.0f),
        floatRow ("band0.gain", "EQ B1 Gain", -18.0f, 18.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("band0.q", "EQ B1 Q", 0.1f, 10.0f, 0.001f, 0.4f, 0.707f),
        switchRow ("band0.enabled", "EQ B1 On", true),
        floatRow ("band1.freq", "EQ B2 Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 350.0f),
        floatRow ("band1.gain", "EQ B2 Gain", -18.0f, 18.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("band1.q", "EQ B2 Q", 0.1f, 10.0f, 0.001f, 0.4f, 0.707f),
        switchRow ("band1.enabled", "EQ B2 On", true),
        floatRow ("band2.freq", "EQ B3 Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 2500.0f),
        floatRow ("band2.gain", "EQ B3 Gain", -18.0f, 18.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("band2.q", "EQ B3 Q", 0.1f, 10.0f, 0.001f, 0.4f, 0.707f),
        switchRow ("band2.enabled", "EQ B3 On", true),
        floatRow ("band3.freq", "EQ B4 Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 9000.0f),
        floatRow ("band3.gain", "EQ B4 Gain", -18.0f, 18.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("band3.q", "EQ B4 Q", 0.1f, 10.0f, 0.001f, 0.4f, 0.707f),
        switchRow ("band3.enabled", "EQ B4 On", true),
        choiceRow ("character", "EQ Character", "Off|Console", 0),
        floatRow ("drive", "EQ Drive", -15.0f, 15.0f, 0.01f, 1.0f, 0.0f).withText (-7.26f, "-7.3 dB"),
    });
}

TEST (ParametricEQ, DriveTextHasOneDecimalAndDecibels)
{
    ParameterLayoutFixture fixture (build);
    auto* drive = fixture.tree().getParameter (prefix + "drive");
    ASSERT_NE (drive, nullptr);

    const std::pair<float, const char*> cases[] = {
        { 0.0f, "0.0 dB" }, { 15.0f, "15.0 dB" }, { -15.0f, "-15.0 dB" }, { 3.14f, "3.1 dB" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (drive->getText (drive->convertTo0to1 (value), 0), juce::String (text)) << value;
}
} // namespace
} // namespace tolvar
