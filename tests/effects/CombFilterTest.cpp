#include "effects/CombFilter.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (CombFilter, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (6, pid::Comb);
    expectParameters ([&] (auto& layout) { CombFilter::addParameters (layout, prefix); }, prefix, {
        floatRow ("frequency", "Comb Frequency", 20.0f, 8000.0f, 0.1f, 0.3f, 220.0f),
        floatRow ("feedback", "Comb Feedback", 0.0f, 0.995f, 0.001f, 1.0f, 0.5f),
        switchRow ("enabled", "Comb On", true),
        floatRow ("damping", "Comb Damping", 200.0f, 20000.0f, 0.1f, 0.3f, 20000.0f),
        floatRow ("spread", "Comb Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("positive", "Comb Polarity", true),
        floatRow ("ff", "Comb Feed-forward", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("normalise", "Comb Normalise", true),
        floatRow ("loopLowCut", "Comb Loop Low Cut", 0.0f, 500.0f, 0.1f, 1.0f, 0.0f),
        floatRow ("tilt", "Comb Loop Tilt", 0.0f, 3.0f, 0.001f, 1.0f, 0.0f),
    });
}
} // namespace
} // namespace tolvar
