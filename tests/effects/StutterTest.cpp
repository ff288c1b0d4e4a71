#include "effects/Stutter.h"

#include "support/ParameterLayoutFixture.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

constexpr const char* sliceItems = "1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1/1"
                                   "|1/64|1/64T|1/128|1/128T|1/256";

TEST (StutterParameters, MatchTheStoredLayout)
{
    const juce::String every = juce::String ("Off|") + sliceItems;
    const auto prefix = pid::effectPrefix (5, pid::Stutter);
    expectParameters ([&] (auto& layout) { Stutter::addParameters (layout, prefix); }, prefix, {
        switchRow ("repeat", "Stutter Repeat", false),
        choiceRow ("division", "Stutter Slice", sliceItems, 2),
        floatRow ("gate", "Stutter Gate", 0.05f, 1.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        floatRow ("fade", "Stutter Fade", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("pitch", "Stutter Pitch/Repeat", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f).withText (0.0f, "0.00"),
        switchRow ("reverse", "Stutter Reverse", false),
        switchRow ("enabled", "Stutter On", true),
        choiceRow ("every", "Stutter Every", every.toRawUTF8(), 0),
        switchRow ("free", "Stutter Free", false),
        // Mapped by functions rather than an interval and a skew (checked below).
        floatRow ("freq", "Stutter Freq", 5.0f, 1600.0f, 0.0f, 1.0f, 90.0f),
    });
}

TEST (StutterParameters, FrequencyIsEvenInOctaves)
{
    ParameterLayoutFixture fixture ([] (auto& layout) { Stutter::addParameters (layout, "slot.0.stutter."); });
    const auto* freq = fixture.tree().getParameter ("slot.0.stutter.freq");
    ASSERT_NE (freq, nullptr);
    const auto& range = freq->getNormalisableRange();

    const std::pair<float, float> points[] = {
        { 0.0f, 5.0f }, { 0.5f, 5.0f * std::sqrt (320.0f) }, { 0.25f, 5.0f * std::pow (320.0f, 0.25f) }, { 1.0f, 1600.0f },
    };
    for (const auto& [normalised, hertz] : points)
    {
        EXPECT_NEAR (range.convertFrom0to1 (normalised), hertz, hertz * 1e-5f) << normalised;
        EXPECT_NEAR (range.convertTo0to1 (hertz), normalised, 1e-5f) << hertz;
    }

    const std::pair<float, float> snaps[] = { { 1.0f, 5.0f }, { 90.37f, 90.37f }, { 2000.0f, 1600.0f } };
    for (const auto& [value, snapped] : snaps)
        EXPECT_EQ (range.snapToLegalValue (value), snapped) << value;

    EXPECT_NEAR (freq->convertFrom0to1 (freq->getDefaultValue()), 90.0f, 1e-3f);
}

TEST (StutterParameters, ExtraSlicesAreTheShortOnes)
{
    const std::pair<const char*, float> rows[] = {
        { "1/64", 0.0625f }, { "1/64T", 1.0f / 24.0f }, { "1/128", 0.03125f }, { "1/128T", 1.0f / 48.0f },
        { "1/256", 0.015625f },
    };
    ASSERT_EQ (Stutter::extraSlices.size(), std::size (rows));
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        EXPECT_STREQ (Stutter::extraSlices[i].name, rows[i].first);
        EXPECT_EQ (Stutter::extraSlices[i].beats, rows[i].second);
    }
}
} // namespace
} // namespace tolvar
