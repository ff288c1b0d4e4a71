#include "effects/Utility.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (Utility, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::Utility);
    expectParameters ([&] (auto& layout) { Utility::addParameters (layout, prefix); }, prefix, {
        floatRow ("width", "Stereo Width", 0.0f, 2.0f, 0.001f, 1.0f, 1.0f),
        switchRow ("monoBass", "Stereo Mono Bass", false),
        floatRow ("bassFreq", "Stereo Bass Freq", 20.0f, 500.0f, 0.1f, 0.5f, 120.0f),
        switchRow ("invertL", "Stereo Invert L", false),
        switchRow ("invertR", "Stereo Invert R", false),
        switchRow ("enabled", "Stereo On", true),
    });
}
} // namespace
} // namespace tolvar
