#include "effects/Dub.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

TEST (DubEchoParameters, MatchTheStoredLayout)
{
    expectParameters (DubEchoEffect::addParameters, pid::effectPrefix (0, pid::DubEcho), {
        number ("time", "Dub Echo Time", 20.0f, 2000.0f, 0.01f, 0.4f, 375.0f, "375.00"),
        onOff ("sync", "Dub Echo Sync", true),
        choice ("division", "Dub Echo Division", divisionItems, 6),
        number ("feedback", "Dub Echo Feedback", 0.0f, 1.2f, 0.001f, 1.0f, 0.6f, "0.600"),
        number ("lowCut", "Dub Echo Low Cut", 20.0f, 1000.0f, 0.1f, 0.4f, 150.0f, "150.0"),
        number ("highCut", "Dub Echo High Cut", 500.0f, 12000.0f, 0.1f, 0.4f, 3500.0f, "3500.0"),
        number ("drive", "Dub Echo Drive", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f, "0.300"),
        number ("wow", "Dub Echo Wow", 0.0f, 1.0f, 0.001f, 1.0f, 0.25f, "0.250"),
        onOff ("pingpong", "Dub Echo Ping-Pong", false),
        onOff ("freeze", "Dub Echo Freeze", false),
        number ("duck", "Dub Echo Duck", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "0.0", "%"),
        onOff ("enabled", "Dub Echo On", true),
    });
}

TEST (SpringReverbParameters, MatchTheStoredLayout)
{
    expectParameters (SpringReverbEffect::addParameters, pid::effectPrefix (1, pid::Spring), {
        number ("decay", "Spring Decay", 0.3f, 6.0f, 0.001f, 0.5f, 2.0f, "2.000"),
        number ("tone", "Spring Tone", 1000.0f, 8000.0f, 0.1f, 0.5f, 4000.0f, "4000.0"),
        number ("drip", "Spring Drip", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f, "0.800"),
        number ("length", "Spring Length", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, "0.500"),
        number ("width", "Spring Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f, "0.700"),
        onOff ("enabled", "Spring On", true),
    });
}
} // namespace
} // namespace tolvar
