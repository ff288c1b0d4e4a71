#include "effects/Magnetic.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (MagneticParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Magnetic);
    expectParameters ([&prefix] (auto& layout) { MagneticEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("amount", "Magnetic Amount", 0, 100, 0.1f, 1, 30).withText (30, "30.0").withLabel ("%"),
        floatRow ("balance", "Magnetic Wear/Flutter", 0, 100, 0.1f, 1, 0).withText (0, "0.0").withLabel ("%"),
        floatRow ("rate", "Magnetic Flutter Rate", 6, 30, 0.01f, 0.706695f, 15).withText (15, "15.00").withLabel ("Hz"),
        floatRow ("dropouts", "Magnetic Dropouts", 0, 100, 0.1f, 1, 0).withText (50, "50.0").withLabel ("%"),
        switchRow ("stereo", "Magnetic Stereo", true),
        switchRow ("enabled", "Magnetic On", true),
    });
}
} // namespace
} // namespace tolvar
