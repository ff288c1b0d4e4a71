#include "effects/SpectralFilters.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (SpectralBandpass, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (4, pid::Bandpass);
    expectParameters ([&] (auto& layout) { SpectralBandpass::addParameters (layout, prefix); }, prefix, {
        floatRow ("center", "Bandpass Center", 20.0f, 20000.0f, 0.01f, 0.22990455f, 1000.0f),
        floatRow ("width", "Bandpass Width", 0.1f, 10.0f, 0.001f, 0.5f, 2.0f),
        switchRow ("enabled", "Bandpass On", true),
    });
}

TEST (SpectralCompress, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (5, pid::SpComp);
    expectParameters ([&] (auto& layout) { SpectralCompress::addParameters (layout, prefix); }, prefix, {
        floatRow ("threshold", "Spectral Comp Threshold", -80.0f, 0.0f, 0.01f, 1.0f, -30.0f),
        floatRow ("ratio", "Spectral Comp Ratio", 1.0f, 20.0f, 0.01f, 0.4f, 4.0f),
        floatRow ("attack", "Spectral Comp Attack", 1.0f, 500.0f, 0.1f, 0.4f, 10.0f),
        floatRow ("release", "Spectral Comp Release", 10.0f, 2000.0f, 0.1f, 0.4f, 150.0f),
        floatRow ("makeup", "Spectral Comp Makeup", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Spectral Comp On", true),
    });
}

TEST (SpectralCorrupt, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (6, pid::Corrupt);
    expectParameters ([&] (auto& layout) { SpectralCorrupt::addParameters (layout, prefix); }, prefix, {
        choiceRow ("mode", "Corrupt Mode", "Loudest|Quietest", 0),
        floatRow ("amount", "Corrupt Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f),
        switchRow ("enabled", "Corrupt On", true),
    });
}

TEST (SpectralLofi, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (7, pid::Lofi);
    expectParameters ([&] (auto& layout) { SpectralLofi::addParameters (layout, prefix); }, prefix, {
        floatRow ("factor", "Lofi Factor", 0.0f, 0.99f, 0.001f, 1.0f, 0.6f),
        floatRow ("randomness", "Lofi Randomness", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f),
        floatRow ("speed", "Lofi Speed", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        switchRow ("enabled", "Lofi On", true),
    });
}

TEST (SpectralSpread, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (8, pid::Spread);
    expectParameters ([&] (auto& layout) { SpectralSpread::addParameters (layout, prefix); }, prefix, {
        floatRow ("amount", "Spread Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        switchRow ("enabled", "Spread On", true),
    });
}
} // namespace
} // namespace tolvar
