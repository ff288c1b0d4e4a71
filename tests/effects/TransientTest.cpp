#include "effects/Transient.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (Transient, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (2, pid::Transient);
    expectParameters ([&] (auto& layout) { Transient::addParameters (layout, prefix); }, prefix, {
        floatRow ("attack", "Transient Attack", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        floatRow ("sustain", "Transient Sustain", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        floatRow ("speed", "Transient Speed", 0.25f, 4.0f, 0.001f, 0.5f, 1.0f),
        floatRow ("output", "Transient Output", -24.0f, 12.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Transient On", true),
    });
}
} // namespace
} // namespace tolvar
