#include "effects/SpectralTime.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (SpectralScatter, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::Scatter);
    expectParameters ([&] (auto& layout) { SpectralScatter::addParameters (layout, prefix); }, prefix, {
        floatRow ("time", "Scatter Time", 0.0f, 1.0f, 0.001f, 0.5f, 0.3f),
        floatRow ("feedback", "Scatter Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.3f),
        floatRow ("speed", "Scatter Speed", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f),
        switchRow ("enabled", "Scatter On", true),
    });
}

TEST (SpectralCascade, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::Cascade);
    expectParameters ([&] (auto& layout) { SpectralCascade::addParameters (layout, prefix); }, prefix, {
        floatRow ("time", "Cascade Time", 0.0f, 1.0f, 0.001f, 0.5f, 0.3f),
        floatRow ("center", "Cascade Center", 20.0f, 20000.0f, 0.1f, 0.22990455f, 1000.0f),
        floatRow ("width", "Cascade Width", 0.25f, 10.0f, 0.01f, 1.0f, 4.0f),
        floatRow ("feedback", "Cascade Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.3f),
        switchRow ("enabled", "Cascade On", true),
    });
}

TEST (SpectralSmear, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (2, pid::Smear);
    expectParameters ([&] (auto& layout) { SpectralSmear::addParameters (layout, prefix); }, prefix, {
        floatRow ("time", "Smear Time", 0.01f, 8.0f, 0.001f, 0.24830274f, 0.5f),
        switchRow ("enabled", "Smear On", true),
    });
}

TEST (SpectralReverb, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::SpReverb);
    expectParameters ([&] (auto& layout) { SpectralReverb::addParameters (layout, prefix); }, prefix, {
        floatRow ("decay", "Spectral Reverb Decay", 0.1f, 20.0f, 0.001f, 0.35988784f, 3.0f),
        floatRow ("damping", "Spectral Reverb Damping", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f),
        switchRow ("freeze", "Spectral Reverb Freeze", false),
        switchRow ("enabled", "Spectral Reverb On", true),
    });
}

TEST (SpectralStretch, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (4, pid::Stretch);
    expectParameters ([&] (auto& layout) { SpectralStretch::addParameters (layout, prefix); }, prefix, {
        floatRow ("stretch", "Stretch Amount", 1.0f, 32.0f, 0.001f, 0.29680339f, 4.0f),
        floatRow ("random", "Stretch Random Phase", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("enabled", "Stretch On", true),
    });
}
} // namespace
} // namespace tolvar
