#include "effects/Modulation.h"

#include "effects/DivisionChoices.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

// Chorus, flanger and phaser share these seven, names included.
std::vector<ParameterRow> sharedParameters()
{
    return {
        floatRow ("rate", "Mod Rate", 0.05f, 12.0f, 0.001f, 0.4f, 1.2f).withText (1.2f, "1.200"),
        switchRow ("sync", "Mod Sync", false),
        choiceRow ("division", "Mod Division", divisionItems, 8),
        floatRow ("depth", "Mod Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f).withText (0.4f, "0.400"),
        floatRow ("feedback", "Mod Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("stereo", "Mod Stereo", 0.0f, 180.0f, 0.1f, 1.0f, 90.0f).withText (90.0f, "90.0"),
        switchRow ("enabled", "Mod On", true),
    };
}

std::vector<ParameterRow> phaserParameters()
{
    auto rows = sharedParameters();
    rows.push_back (choiceRow ("stages", "Phaser Stages", "2|4|6|8|10|12", 2));
    rows.push_back (floatRow ("center", "Phaser Center", 100.0f, 8000.0f, 0.1f, 0.35157427f, 1200.0f)
                        .withText (1200.0f, "1200.0"));
    rows.push_back (switchRow ("notch", "Phaser Notch", false));
    return rows;
}

TEST (ModulationParameters, EachTypeGetsItsListInCreationOrder)
{
    struct Case
    {
        Modulation::Type type;
        pid::EffectType effect;
        std::vector<ParameterRow> rows;
    };
    const Case cases[] = {
        { Modulation::Type::chorus, pid::Chorus, sharedParameters() },
        { Modulation::Type::flanger, pid::Flanger, sharedParameters() },
        { Modulation::Type::phaser, pid::Phaser, phaserParameters() },
    };
    for (const auto& c : cases)
    {
        const auto prefix = pid::effectPrefix (2, c.effect);
        SCOPED_TRACE (prefix);
        expectParameters ([&] (auto& layout) { Modulation::addParameters (layout, prefix, c.type); }, prefix, c.rows);
    }
}

TEST (ModulationParameters, PhaserCenterSitsAtMidTravel)
{
    ParameterLayoutFixture fixture ([] (auto& layout) {
        Modulation::addParameters (layout, "slot.0.phaser.", Modulation::Type::phaser);
    });
    const auto* center = fixture.tree().getParameter ("slot.0.phaser.center");
    ASSERT_NE (center, nullptr);
    EXPECT_NEAR (center->convertFrom0to1 (0.5f), 1200.0f, 0.01f);
}
} // namespace
} // namespace tolvar
