#include "effects/Duck.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (DuckEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::Duck);
    expectParameters ([&] (auto& layout) { DuckEffect::addParameters (layout, prefix); }, prefix, {
        choiceRow ("source", "Duck Source", "Beat|Sidechain", 0),
        choiceRow ("division", "Duck Division",
                   "1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1/1", 8),
        floatRow ("threshold", "Duck Threshold", -60.0f, 0.0f, 0.01f, 1.0f, -24.0f),
        floatRow ("amount", "Duck Amount", -48.0f, 0.0f, 0.01f, 1.0f, -18.0f),
        floatRow ("attack", "Duck Attack", 0.1f, 100.0f, 0.01f, 0.4f, 1.0f),
        floatRow ("hold", "Duck Hold", 0.0f, 500.0f, 0.1f, 0.5f, 30.0f),
        floatRow ("release", "Duck Release", 10.0f, 1000.0f, 0.1f, 0.4f, 200.0f),
        switchRow ("enabled", "Duck On", true),
    });
}
} // namespace
} // namespace tolvar
