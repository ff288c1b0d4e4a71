#include "effects/Magnetic.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (MagneticParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (MagneticEffect::addParameters, pid::effectPrefix (3, pid::Magnetic));
    expectParameterList (reader, {
        real ("amount", "Magnetic Amount", 0, 100, 0.1f, 1, 30, 30, "30.0", "%"),
        real ("balance", "Magnetic Wear/Flutter", 0, 100, 0.1f, 1, 0, 0, "0.0", "%"),
        real ("rate", "Magnetic Flutter Rate", 6, 30, 0.01f, 0.706695f, 15, 15, "15.00", "Hz"),
        real ("dropouts", "Magnetic Dropouts", 0, 100, 0.1f, 1, 0, 50, "50.0", "%"),
        onOff ("stereo", "Magnetic Stereo", true),
        onOff ("enabled", "Magnetic On", true),
    });
}
} // namespace
} // namespace tolvar
