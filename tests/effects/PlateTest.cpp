#include "effects/Plate.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (PlateParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (PlateEffect::addParameters, pid::effectPrefix (3, pid::Plate));
    expectParameterList (reader, {
        choice ("plate", "Plate Plate", 5, 4, 0, "Tin"),
        choice ("electronics", "Plate Electronics", 3, 0, 2, "Clean"),
        real ("decay", "Plate Decay", 0, 1, 0.001f, 1, 0.3f, 0.5f, "5.66 s"),
        real ("preDelay", "Plate Pre-Delay", 0, 1, 0.001f, 1, 0, 1, "250 ms"),
        real ("modulation", "Plate Modulation", 0, 1, 0.001f, 1, 0.25f, 0.25f, "25 %"),
        real ("drive", "Plate Drive", -24, 24, 0.01f, 1, 0, -24, "-24.0 dB"),
        real ("level", "Plate Level", -24, 24, 0.01f, 1, 0, 6, "6.0 dB"),
        real ("lowCut", "Plate Low Cut", 0, 1, 0.001f, 1, 0, 1, "1.00 kHz"),
        real ("highCut", "Plate High Cut", 0, 1, 0.001f, 1, 1, 1, "20.0 kHz"),
        choice ("lowSlope", "Plate Low Cut Slope", 3, 1, 2, "24"),
        choice ("highSlope", "Plate High Cut Slope", 3, 1, 0, "6"),
        onOff ("eq", "Plate EQ", false),
        real ("eq1Gain", "Plate EQ 1 Gain", -24, 24, 0.01f, 1, 0, 3, "3.0 dB"),
        real ("eq1Freq", "Plate EQ 1 Freq", 0, 1, 0.001f, 1, 0.392f, 0.5f, "632 Hz"),
        real ("eq1Q", "Plate EQ 1 Q", 0, 1, 0.001f, 1, 0.4225f, 0.5f, "1.00"),
        real ("eq2Gain", "Plate EQ 2 Gain", -24, 24, 0.01f, 1, 0, -3, "-3.0 dB"),
        real ("eq2Freq", "Plate EQ 2 Freq", 0, 1, 0.001f, 1, 0.667f, 0, "20 Hz"),
        real ("eq2Q", "Plate EQ 2 Q", 0, 1, 0.001f, 1, 0.4225f, 1, "10.00"),
        real ("width", "Plate Width", 0, 1, 0.001f, 1, 1, 1, "100 %"),
        real ("pan", "Plate Pan", -1, 1, 0.001f, 1, 0, -1, "L 45\xc2\xb0"),
        real ("gate", "Plate Gate", 0, 1, 0.001f, 1, 1, 1, "Off"),
        real ("gateDepth", "Plate Gate Depth", 0, 1, 0.001f, 1, 0.5f, 1, "-9.8 dB"),
        onOff ("enabled", "Plate On", true),
    });
}
} // namespace
} // namespace tolvar
