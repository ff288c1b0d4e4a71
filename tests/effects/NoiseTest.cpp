#include "effects/Noise.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (NoiseParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Noise);
    expectParameters ([&prefix] (auto& layout) { NoiseEffect::addParameters (layout, prefix); }, prefix, {
        choiceRow ("type", "Noise Type", "Vinyl|Worn Vinyl|Tape 7.5 ips|Tape 15 ips|Tube Desk|Mains Hum|"
                "Fuzz Pedal|Radio Static|VHS|Cassette|8-bit|White|Pink|Room Tone|"
                "Studio|Space Radio", 0),
        floatRow ("level", "Noise Level", -60, 12, 0.1f, 1, -18).withText (-18, "-18.0").withLabel ("dB"),
        floatRow ("tone", "Noise Tone", -12, 12, 0.1f, 1, 0).withText (12, "12.0").withLabel ("dB"),
        floatRow ("follow", "Noise Follow", 0, 100, 0.1f, 1, 0).withText (0, "0.0").withLabel ("%"),
        floatRow ("duck", "Noise Duck", 0, 100, 0.1f, 1, 0).withText (100, "100.0").withLabel ("%"),
        switchRow ("enabled", "Noise On", true),
    });
}
} // namespace
} // namespace tolvar
