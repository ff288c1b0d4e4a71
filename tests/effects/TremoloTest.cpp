#include "effects/Tremolo.h"

#include "effects/TimeEffectsFixture.h"

#include <list>

namespace tolvar
{
namespace
{
using namespace layoutTest;

Adder adderFor (Tremolo::Type type)
{
    return [type] (Layout& layout, const juce::String& prefix) { Tremolo::addParameters (layout, prefix, type); };
}

TEST (TremoloParameters, TremoloHasEight)
{
    expectParameters (adderFor (Tremolo::Type::tremolo), pid::effectPrefix (0, pid::Tremolo), {
        number ("rate", "Tremolo Rate", 0.05f, 20.0f, 0.001f, 0.4f, 4.0f, "4.000"),
        onOff ("sync", "Tremolo Sync", true),
        choice ("division", "Tremolo Division", divisionItems, 5),
        number ("depth", "Tremolo Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.6f, "0.600"),
        choice ("shape", "Tremolo Shape", "Sine|Triangle|Square|Saw Up|Saw Down", 0),
        number ("smooth", "Tremolo Smooth", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f, "0.200"),
        number ("stereo", "Tremolo Stereo", 0.0f, 180.0f, 0.1f, 1.0f, 0.0f, "0.0"),
        onOff ("enabled", "Tremolo On", true),
    });
}

TEST (TremoloParameters, AutoPanHasThirtyFour)
{
    std::vector<Expected> expected {
        number ("rate", "Auto-pan Rate", 0.05f, 20.0f, 0.001f, 0.4f, 4.0f, "4.000"),
        onOff ("sync", "Auto-pan Sync", true),
        choice ("division", "Auto-pan Division", divisionItems, 11),
        number ("depth", "Auto-pan Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f, "0.800"),
        choice ("shape", "Auto-pan Shape", "Sine|Triangle|Square|Saw Up|Saw Down", 0),
        number ("smooth", "Auto-pan Smooth", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f, "0.200"),
        onOff ("enabled", "Auto-pan On", true),
        choice ("voicing", "Auto-pan Voicing", "Classic|Veerix", 0),
        number ("morph", "Auto-pan Morph", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, "1.000"),
        number ("offset", "Auto-pan Offset", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"),
        number ("width", "Auto-pan Width", 0.0f, 7.0f / 6.0f, 0.001f, 1.0f, 1.0f, "1.000"),
        choice ("direction", "Auto-pan Direction", "Both|Left|Right", 0),
        number ("steps", "Auto-pan Steps", 0.0f, 16.0f, 1.0f, 1.0f, 0.0f, "0"),
        choice ("length", "Auto-pan Length", "1x|2x|4x", 0),
        number ("input", "Auto-pan Input", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f, "0.0"),
        number ("output", "Auto-pan Output", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f, "0.0"),
        onOff ("analog", "Auto-pan Analog", true),
        onOff ("pattern", "Auto-pan Pattern", false),
    };
    // The rows point into these texts, so they must outlive the check.
    std::list<juce::String> texts;
    for (int point = 1; point <= 16; ++point)
    {
        const auto& suffix = texts.emplace_back ("pt" + juce::String (point));
        const auto& name = texts.emplace_back ("Auto-pan Point " + juce::String (point));
        expected.push_back (number (suffix.toRawUTF8(), name.toRawUTF8(), -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"));
    }
    // The first 24, the slot's controls, end with the sixth point.
    ASSERT_STREQ (expected[23].suffix, "pt6");

    expectParameters (adderFor (Tremolo::Type::autoPan), pid::effectPrefix (8, pid::AutoPan), expected);
}
} // namespace
} // namespace tolvar
