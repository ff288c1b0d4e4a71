#include "effects/Dub.h"

#include "effects/DivisionChoices.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (DubEchoParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (0, pid::DubEcho);
    expectParameters ([&] (auto& layout) { DubEchoEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("time", "Dub Echo Time", 20.0f, 2000.0f, 0.01f, 0.4f, 375.0f).withText (375.0f, "375.00"),
        switchRow ("sync", "Dub Echo Sync", true),
        choiceRow ("division", "Dub Echo Division", divisionItems, 6),
        floatRow ("feedback", "Dub Echo Feedback", 0.0f, 1.2f, 0.001f, 1.0f, 0.6f).withText (0.6f, "0.600"),
        floatRow ("lowCut", "Dub Echo Low Cut", 20.0f, 1000.0f, 0.1f, 0.4f, 150.0f).withText (150.0f, "150.0"),
        floatRow ("highCut", "Dub Echo High Cut", 500.0f, 12000.0f, 0.1f, 0.4f, 3500.0f).withText (3500.0f, "3500.0"),
        floatRow ("drive", "Dub Echo Drive", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f).withText (0.3f, "0.300"),
        floatRow ("wow", "Dub Echo Wow", 0.0f, 1.0f, 0.001f, 1.0f, 0.25f).withText (0.25f, "0.250"),
        switchRow ("pingpong", "Dub Echo Ping-Pong", false),
        switchRow ("freeze", "Dub Echo Freeze", false),
        floatRow ("duck", "Dub Echo Duck", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0").withLabel ("%"),
        switchRow ("enabled", "Dub Echo On", true),
    });
}

TEST (SpringReverbParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (1, pid::Spring);
    expectParameters ([&] (auto& layout) { SpringReverbEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("decay", "Spring Decay", 0.3f, 6.0f, 0.001f, 0.5f, 2.0f).withText (2.0f, "2.000"),
        floatRow ("tone", "Spring Tone", 1000.0f, 8000.0f, 0.1f, 0.5f, 4000.0f).withText (4000.0f, "4000.0"),
        floatRow ("drip", "Spring Drip", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f).withText (0.8f, "0.800"),
        floatRow ("length", "Spring Length", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        floatRow ("width", "Spring Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f).withText (0.7f, "0.700"),
        switchRow ("enabled", "Spring On", true),
    });
}
} // namespace
} // namespace tolvar
