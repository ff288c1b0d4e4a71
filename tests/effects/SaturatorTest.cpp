#include "effects/Saturator.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (Saturator, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::Sat);
    expectParameters ([&] (auto& layout) { Saturator::addParameters (layout, prefix); }, prefix, {
        choiceRow ("type", "Sat Type", "Tube|Tape|Hard Clip", 0),
        floatRow ("drive", "Sat Drive", -12.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("tone", "Sat Tone", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("enabled", "Sat On", true),
    });
}
} // namespace
} // namespace tolvar
