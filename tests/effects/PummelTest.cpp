#include "effects/Pummel.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (PummelParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (PummelEffect::addParameters, pid::effectPrefix (3, pid::Pummel));
    expectParameterList (reader, {
        real ("crush", "Pummel Crush", 0, 1, 0.001f, 1, 0.3f, 0.3f, "3.0"),
        real ("crunch", "Pummel Crunch", 0, 1, 0.001f, 1, 0, 1, "10.0"),
        real ("darkness", "Pummel Darkness", 0, 1, 0.001f, 1, 0, 1, "500 Hz"),
        onOff ("fast", "Pummel Fast", true),
        onOff ("enabled", "Pummel On", true),
    });
}
} // namespace
} // namespace tolvar
