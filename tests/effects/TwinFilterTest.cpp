#include "effects/TwinFilter.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (TwinFilterParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (TwinFilterEffect::addParameters, pid::effectPrefix (3, pid::TwinFilter));
    expectParameterList (reader, {
        real ("freq1", "Twin Filter Freq", 0, 1, 0.001f, 1, 0.5f, 0.5f, "625 Hz"),
        real ("res1", "Twin Filter Res", 0, 1, 0.001f, 1, 0, 0.5f, "50 %"),
        choice ("shape1", "Twin Filter Shape", 4, 0, 3, "Band Reject"),
        choice ("poles1", "Twin Filter Poles", 4, 1, 1, "4"),
        real ("input", "Twin Filter Drive", -24, 24, 0.01f, 1, 0, 3, "3.0 dB"),
        choice ("style", "Twin Filter Style", 8, 0, 7, "Op-Amp"),
        real ("gain1", "Twin Filter Gain", -24, 24, 0.01f, 1, 0, -24, "-24.0 dB"),
        onOff ("filter2", "Twin Filter Filter 2", false),
        real ("freq2", "Twin Filter Freq 2", 0, 1, 0.001f, 1, 0.6f, 1, "19.75 kHz"),
        real ("res2", "Twin Filter Res 2", 0, 1, 0.001f, 1, 0, 1, "100 %"),
        choice ("shape2", "Twin Filter Shape 2", 4, 0, 1, "Band Pass"),
        choice ("poles2", "Twin Filter Poles 2", 4, 1, 3, "8"),
        real ("gain2", "Twin Filter Gain 2", -24, 24, 0.01f, 1, 0, 24, "24.0 dB"),
        onOff ("link", "Twin Filter Link", false),
        onOff ("parallel", "Twin Filter Parallel", false),
        onOff ("enabled", "Twin Filter On", true),
        choice ("envelope", "Twin Filter Envelope", 2, 0, 1, "ENV B"),
        real ("freqMod1", "Twin Filter Freq Mod", -10, 10, 0.001f, 1, 0, 1.5f, "1.50 oct"),
        real ("resMod1", "Twin Filter Res Mod", -60, 60, 0.001f, 1, 0, -60, "-60.0 dB"),
        real ("levelMod1", "Twin Filter Level Mod", -60, 60, 0.001f, 1, 0, 12.5f, "12.5 dB"),
        real ("freqMod2", "Twin Filter Freq Mod 2", -10, 10, 0.001f, 1, 0, -10, "-10.00 oct"),
        real ("resMod2", "Twin Filter Res Mod 2", -60, 60, 0.001f, 1, 0, 60, "60.0 dB"),
        real ("levelMod2", "Twin Filter Level Mod 2", -60, 60, 0.001f, 1, 0, 0, "0.0 dB"),
    });
}
} // namespace
} // namespace tolvar
