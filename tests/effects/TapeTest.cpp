#include "effects/Tape.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (Tape, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (8, pid::Tape);
    expectParameters ([&] (auto& layout) { Tape::addParameters (layout, prefix); }, prefix, {
        floatRow ("wow", "Tape Wow", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f),
        floatRow ("flutter", "Tape Flutter", 0.0f, 1.0f, 0.001f, 1.0f, 0.1f),
        floatRow ("drive", "Tape Drive", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f),
        floatRow ("tone", "Tape Tone", 1000.0f, 20000.0f, 1.0f, 0.4f, 12000.0f),
        floatRow ("hiss", "Tape Hiss", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("stop", "Tape Stop", false),
        floatRow ("stopTime", "Tape Stop Time", 50.0f, 4000.0f, 1.0f, 0.4f, 800.0f),
        switchRow ("enabled", "Tape On", true),
    });
}
} // namespace
} // namespace tolvar
