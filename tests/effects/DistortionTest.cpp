#include "effects/Distortion.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (DistortionParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Distortion);
    expectParameters ([&prefix] (auto& layout) { DistortionEffect::addParameters (layout, prefix); }, prefix, {
        choiceRow ("mode", "Distortion Mode", "Overdrive|Tube|Dynamic|Adaptive|Clip|Rectify|X-Over|Punch|Fold|Crush|"
                "Broken|Degrade|Tube Pair|Iron|Crunch|Heavy|Zap|Air", 0),
        floatRow ("drive", "Distortion Drive", 0, 100, 0.01f, 1, 50).withText (50, "50%"),
        floatRow ("tone", "Distortion Tone", -100, 100, 0.01f, 1, 0).withText (-12.5f, "-12.50"),
        floatRow ("lowCut", "Distortion Low Cut", 20, 1000, 0.1f, 0.3f, 20).withText (120, "120 Hz"),
        floatRow ("highCut", "Distortion High Cut", 1000, 20000, 1, 0.3f, 20000).withText (2500, "2.5 kHz"),
        switchRow ("enabled", "Distortion On", true),
        floatRow ("focusLow", "Distortion Focus Low", 20, 20000, 0.1f, 0.19885139f, 20).withText (20, "20 Hz"),
        floatRow ("focusHigh", "Distortion Focus High", 20, 20000, 0.1f, 0.19885139f, 20000).withText (20000, "20.0 kHz"),
        switchRow ("focusCut", "Distortion Focus Cut", false),
    });
}
} // namespace
} // namespace tolvar
