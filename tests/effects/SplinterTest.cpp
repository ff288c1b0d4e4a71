#include "effects/Splinter.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (SplinterParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (SplinterEffect::addParameters, pid::effectPrefix (3, pid::Splinter));
    expectParameterList (reader, {
        real ("pitch", "Splinter Pitch", 0, 1, 0.0001f, 1, 0.5f, 1, "3600 cents"),
        real ("splice", "Splinter Splice", 0, 1, 0.0001f, 1, 0.5f, 0.5f, "44.6 ms"),
        real ("delay", "Splinter Delay", 0, 1, 0.0001f, 1, 0.5714f, 1, "20.00 s"),
        real ("recycle", "Splinter Recycle", 0, 1, 0.0001f, 1, 0.21f, 0.21f, "21 %"),
        onOff ("reverse", "Splinter Reverse", true),
        onOff ("sync", "Splinter Sync", true),
        real ("threshold", "Splinter Threshold", 0, 1, 0.0001f, 1, 1.0f / 3.0f, 0.5f, "-30.0 dB"),
        real ("gateDuck", "Splinter Gate/Duck", 0, 1, 0.0001f, 1, 0.5f, 0, "Gate 60.0 dB"),
        real ("pitchOfs", "Splinter Pitch Ofs", 0, 1, 0.0001f, 1, 0.3113f, 0.3113f, "13 cents"),
        real ("spliceOfs", "Splinter Splice Ofs", 0, 1, 0.0001f, 1, 0.06f, 0.06f, "6.0 %"),
        real ("delayOfs", "Splinter Delay Ofs", 0, 1, 0.0001f, 1, 0.02f, 1, "100.0 %"),
        real ("smoothing", "Splinter Smoothing", 0, 1, 0.0001f, 1, 0, 0, "20 ms"),
        real ("lowCut", "Splinter Low Cut", 0, 1, 0.0001f, 1, 0.2703f, 0.2703f, "10.0 Hz"),
        real ("highCut", "Splinter High Cut", 0, 1, 0.0001f, 1, 0.8121f, 0.8121f, "10.0 kHz"),
        choice ("fbMode", "Splinter Feedback Mode", 3, 0, 2, "Ping-Pong"),
        choice ("duckMode", "Splinter Ducking Mode", 3, 0, 2, "Both"),
        real ("attack", "Splinter Attack", 0, 1, 0.0001f, 1, 0.6384f, 1, "5.00 s"),
        real ("release", "Splinter Release", 0, 1, 0.0001f, 1, 0.7872f, 0, "0.1 ms"),
        real ("input", "Splinter Input", 0, 1, 0.0001f, 1, 0.5f, 0.5f, "0.0 dB"),
        real ("output", "Splinter Output", 0, 1, 0.0001f, 1, 0.5f, 1, "24.0 dB"),
        onOff ("analog", "Splinter Analog", true),
        onOff ("enabled", "Splinter On", true),
    });
}
} // namespace
} // namespace tolvar
