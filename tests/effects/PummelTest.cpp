#include "effects/Pummel.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (PummelParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Pummel);
    expectParameters ([&prefix] (auto& layout) { PummelEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("crush", "Pummel Crush", 0, 1, 0.001f, 1, 0.3f).withText (0.3f, "3.0"),
        floatRow ("crunch", "Pummel Crunch", 0, 1, 0.001f, 1, 0).withText (1, "10.0"),
        floatRow ("darkness", "Pummel Darkness", 0, 1, 0.001f, 1, 0).withText (1, "500 Hz"),
        switchRow ("fast", "Pummel Fast", true),
        switchRow ("enabled", "Pummel On", true),
    });
}
} // namespace
} // namespace tolvar
