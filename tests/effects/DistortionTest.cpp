#include "effects/Distortion.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (DistortionParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (DistortionEffect::addParameters, pid::effectPrefix (3, pid::Distortion));
    expectParameterList (reader, {
        choice ("mode", "Distortion Mode", 18, 0, 17, "Air"),
        real ("drive", "Distortion Drive", 0, 100, 0.01f, 1, 50, 50, "50%"),
        real ("tone", "Distortion Tone", -100, 100, 0.01f, 1, 0, -12.5f, "-12.50"),
        real ("lowCut", "Distortion Low Cut", 20, 1000, 0.1f, 0.3f, 20, 120, "120 Hz"),
        real ("highCut", "Distortion High Cut", 1000, 20000, 1, 0.3f, 20000, 2500, "2.5 kHz"),
        onOff ("enabled", "Distortion On", true),
        real ("focusLow", "Distortion Focus Low", 20, 20000, 0.1f, 0.19885139f, 20, 20, "20 Hz"),
        real ("focusHigh", "Distortion Focus High", 20, 20000, 0.1f, 0.19885139f, 20000, 20000, "20.0 kHz"),
        onOff ("focusCut", "Distortion Focus Cut", false),
    });
}
} // namespace
} // namespace tolvar
