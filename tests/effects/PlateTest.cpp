#include "effects/Plate.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (PlateParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Plate);
    expectParameters ([&prefix] (auto& layout) { PlateEffect::addParameters (layout, prefix); }, prefix, {
        choiceRow ("plate", "Plate Plate", "Tin|Steel|Deep|Foil|Classic", 4),
        choiceRow ("electronics", "Plate Electronics", "Tube|Solid|Clean", 0),
        floatRow ("decay", "Plate Decay", 0, 1, 0.001f, 1, 0.3f).withText (0.5f, "5.66 s"),
        floatRow ("preDelay", "Plate Pre-Delay", 0, 1, 0.001f, 1, 0).withText (1, "250 ms"),
        floatRow ("modulation", "Plate Modulation", 0, 1, 0.001f, 1, 0.25f).withText (0.25f, "25 %"),
        floatRow ("drive", "Plate Drive", -24, 24, 0.01f, 1, 0).withText (-24, "-24.0 dB"),
        floatRow ("level", "Plate Level", -24, 24, 0.01f, 1, 0).withText (6, "6.0 dB"),
        floatRow ("lowCut", "Plate Low Cut", 0, 1, 0.001f, 1, 0).withText (1, "1.00 kHz"),
        floatRow ("highCut", "Plate High Cut", 0, 1, 0.001f, 1, 1).withText (1, "20.0 kHz"),
        choiceRow ("lowSlope", "Plate Low Cut Slope", "6|12|24", 1),
        choiceRow ("highSlope", "Plate High Cut Slope", "6|12|24", 1),
        switchRow ("eq", "Plate EQ", false),
        floatRow ("eq1Gain", "Plate EQ 1 Gain", -24, 24, 0.01f, 1, 0).withText (3, "3.0 dB"),
        floatRow ("eq1Freq", "Plate EQ 1 Freq", 0, 1, 0.001f, 1, 0.392f).withText (0.5f, "632 Hz"),
        floatRow ("eq1Q", "Plate EQ 1 Q", 0, 1, 0.001f, 1, 0.4225f).withText (0.5f, "1.00"),
        floatRow ("eq2Gain", "Plate EQ 2 Gain", -24, 24, 0.01f, 1, 0).withText (-3, "-3.0 dB"),
        floatRow ("eq2Freq", "Plate EQ 2 Freq", 0, 1, 0.001f, 1, 0.667f).withText (0, "20 Hz"),
        floatRow ("eq2Q", "Plate EQ 2 Q", 0, 1, 0.001f, 1, 0.4225f).withText (1, "10.00"),
        floatRow ("width", "Plate Width", 0, 1, 0.001f, 1, 1).withText (1, "100 %"),
        floatRow ("pan", "Plate Pan", -1, 1, 0.001f, 1, 0).withText (-1, "L 45\xc2\xb0"),
        floatRow ("gate", "Plate Gate", 0, 1, 0.001f, 1, 1).withText (1, "Off"),
        floatRow ("gateDepth", "Plate Gate Depth", 0, 1, 0.001f, 1, 0.5f).withText (1, "-9.8 dB"),
        switchRow ("enabled", "Plate On", true),
    });
}
} // namespace
} // namespace tolvar
