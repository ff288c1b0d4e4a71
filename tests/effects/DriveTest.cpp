#include "effects/Drive.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (WavefolderEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (2, pid::Wavefolder);
    expectParameters ([&] (auto& layout) { WavefolderEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("fold", "Folder Fold", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f),
        floatRow ("bias", "Folder Bias", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        choiceRow ("shape", "Folder Shape", "Triangle|Sine", 1),
        floatRow ("output", "Folder Output", -24.0f, 6.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Folder On", true),
    });
}

TEST (LimiterEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Limiter);
    expectParameters ([&] (auto& layout) { LimiterEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("input", "Limiter Input", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("ceiling", "Limiter Ceiling", -24.0f, 0.0f, 0.01f, 1.0f, -0.3f).withText (-0.3f, "-0.30"),
        floatRow ("release", "Limiter Release", 1.0f, 1000.0f, 0.01f, 0.4f, 60.0f),
        switchRow ("enabled", "Limiter On", true),
    });
}

TEST (ClipperEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (4, pid::Clipper);
    expectParameters ([&] (auto& layout) { ClipperEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("input", "Clipper Input", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("ceiling", "Clipper Ceiling", -24.0f, 0.0f, 0.01f, 1.0f, -0.3f),
        floatRow ("softness", "Clipper Softness", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f).withText (0.3f, "0.300"),
        switchRow ("enabled", "Clipper On", true),
    });
}
} // namespace
} // namespace tolvar
