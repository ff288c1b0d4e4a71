#include "effects/Modulation.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

// Chorus, flanger and phaser share these seven, names included.
std::vector<Expected> sharedParameters()
{
    return {
        number ("rate", "Mod Rate", 0.05f, 12.0f, 0.001f, 0.4f, 1.2f, "1.200"),
        onOff ("sync", "Mod Sync", false),
        choice ("division", "Mod Division", divisionItems, 8),
        number ("depth", "Mod Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f, "0.400"),
        number ("feedback", "Mod Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.0f, "0.000"),
        number ("stereo", "Mod Stereo", 0.0f, 180.0f, 0.1f, 1.0f, 90.0f, "90.0"),
        onOff ("enabled", "Mod On", true),
    };
}

Adder adderFor (Modulation::Type type)
{
    return [type] (Layout& layout, const juce::String& prefix) { Modulation::addParameters (layout, prefix, type); };
}

TEST (ModulationParameters, ChorusHasTheSharedSeven)
{
    expectParameters (adderFor (Modulation::Type::chorus), pid::effectPrefix (1, pid::Chorus), sharedParameters());
}

TEST (ModulationParameters, FlangerHasTheSharedSeven)
{
    expectParameters (adderFor (Modulation::Type::flanger), pid::effectPrefix (2, pid::Flanger), sharedParameters());
}

TEST (ModulationParameters, PhaserAddsStagesCenterAndNotch)
{
    auto expected = sharedParameters();
    expected.push_back (choice ("stages", "Phaser Stages", "2|4|6|8|10|12", 2));
    expected.push_back (number ("center", "Phaser Center", 100.0f, 8000.0f, 0.1f, 0.35157427f, 1200.0f, "1200.0"));
    expected.push_back (onOff ("notch", "Phaser Notch", false));
    expectParameters (adderFor (Modulation::Type::phaser), pid::effectPrefix (3, pid::Phaser), expected);
}

TEST (ModulationParameters, PhaserCenterSitsAtMidTravel)
{
    LayoutHost host (adderFor (Modulation::Type::phaser), "slot.0.phaser.");
    const auto* center = findParameter (host, "slot.0.phaser.center");
    ASSERT_NE (center, nullptr);
    EXPECT_NEAR (center->convertFrom0to1 (0.5f), 1200.0f, 0.01f);
    EXPECT_EQ (Modulation::stageNames().joinIntoString ("|"), "2|4|6|8|10|12");
}
} // namespace
} // namespace tolvar
