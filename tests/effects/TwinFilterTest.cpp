#include "effects/TwinFilter.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (TwinFilterParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::TwinFilter);
    expectParameters ([&prefix] (auto& layout) { TwinFilterEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("freq1", "Twin Filter Freq", 0, 1, 0.001f, 1, 0.5f).withText (0.5f, "625 Hz"),
        floatRow ("res1", "Twin Filter Res", 0, 1, 0.001f, 1, 0).withText (0.5f, "50 %"),
        choiceRow ("shape1", "Twin Filter Shape", "Low Pass|Band Pass|High Pass|Band Reject", 0),
        choiceRow ("poles1", "Twin Filter Poles", "2|4|6|8", 1),
        floatRow ("input", "Twin Filter Drive", -24, 24, 0.01f, 1, 0).withText (3, "3.0 dB"),
        choiceRow ("style", "Twin Filter Style", "Clean|Fat|Squash|Dirt|Crunch|Shred|Pump|Op-Amp", 0),
        floatRow ("gain1", "Twin Filter Gain", -24, 24, 0.01f, 1, 0).withText (-24, "-24.0 dB"),
        switchRow ("filter2", "Twin Filter Filter 2", false),
        floatRow ("freq2", "Twin Filter Freq 2", 0, 1, 0.001f, 1, 0.6f).withText (1, "19.75 kHz"),
        floatRow ("res2", "Twin Filter Res 2", 0, 1, 0.001f, 1, 0).withText (1, "100 %"),
        choiceRow ("shape2", "Twin Filter Shape 2", "Low Pass|Band Pass|High Pass|Band Reject", 0),
        choiceRow ("poles2", "Twin Filter Poles 2", "2|4|6|8", 1),
        floatRow ("gain2", "Twin Filter Gain 2", -24, 24, 0.01f, 1, 0).withText (24, "24.0 dB"),
        switchRow ("link", "Twin Filter Link", false),
        switchRow ("parallel", "Twin Filter Parallel", false),
        switchRow ("enabled", "Twin Filter On", true),
        choiceRow ("envelope", "Twin Filter Envelope", "ENV A|ENV B", 0),
        floatRow ("freqMod1", "Twin Filter Freq Mod", -10, 10, 0.001f, 1, 0).withText (1.5f, "1.50 oct"),
        floatRow ("resMod1", "Twin Filter Res Mod", -60, 60, 0.001f, 1, 0).withText (-60, "-60.0 dB"),
        floatRow ("levelMod1", "Twin Filter Level Mod", -60, 60, 0.001f, 1, 0).withText (12.5f, "12.5 dB"),
        floatRow ("freqMod2", "Twin Filter Freq Mod 2", -10, 10, 0.001f, 1, 0).withText (-10, "-10.00 oct"),
        floatRow ("resMod2", "Twin Filter Res Mod 2", -60, 60, 0.001f, 1, 0).withText (60, "60.0 dB"),
        floatRow ("levelMod2", "Twin Filter Level Mod 2", -60, 60, 0.001f, 1, 0).withText (0, "0.0 dB"),
    });
}
} // namespace
} // namespace tolvar
