#include "effects/Filter.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

// The five filter types share one list; only the prefix differs.
TEST (Filter, EveryFilterTypeGetsTheSameParametersInCreationOrder)
{
    for (auto type : { pid::FilterClean, pid::FilterLadder, pid::FilterDiode, pid::FilterSallenKey, pid::Filter101 })
    {
        const auto prefix = pid::effectPrefix (4, type);
        SCOPED_TRACE (prefix);
        expectParameters ([&] (auto& layout) { Filter::addParameters (layout, prefix); }, prefix, {
            choiceRow ("mode", "Filter Mode", "Low Pass|High Pass|Band Pass", 0),
            choiceRow ("slope", "Filter Slope", "12 dB/oct|24 dB/oct|36 dB/oct|48 dB/oct", 0),
            floatRow ("cutoff", "Filter Cutoff", 20.0f, 20000.0f, 0.01f, 0.3f, 1200.0f).withText (1200.0f, "1200.00"),
            floatRow ("resonance", "Filter Resonance", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f),
            floatRow ("drive", "Filter Drive", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f),
            floatRow ("envAmount", "Filter Env Amt", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
            floatRow ("envAttack", "Filter Env Atk", 0.5f, 200.0f, 0.01f, 0.4f, 8.0f),
            floatRow ("envRelease", "Filter Env Rel", 5.0f, 1000.0f, 0.01f, 0.4f, 120.0f),
            switchRow ("enabled", "Filter On", true),
        });
    }
}
} // namespace
} // namespace tolvar
