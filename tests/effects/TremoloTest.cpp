#include "effects/Tremolo.h"

#include "effects/DivisionChoices.h"
#include "support/ParameterLayoutFixture.h"

#include <list>

namespace tolvar
{
namespace
{
using namespace test;

TEST (TremoloParameters, TremoloHasEight)
{
    const auto prefix = pid::effectPrefix (0, pid::Tremolo);
    expectParameters ([&] (auto& layout) { Tremolo::addParameters (layout, prefix, Tremolo::Type::tremolo); }, prefix, {
        floatRow ("rate", "Tremolo Rate", 0.05f, 20.0f, 0.001f, 0.4f, 4.0f).withText (4.0f, "4.000"),
        switchRow ("sync", "Tremolo Sync", true),
        choiceRow ("division", "Tremolo Division", divisionItems, 5),
        floatRow ("depth", "Tremolo Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.6f).withText (0.6f, "0.600"),
        choiceRow ("shape", "Tremolo Shape", "Sine|Triangle|Square|Saw Up|Saw Down", 0),
        floatRow ("smooth", "Tremolo Smooth", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        floatRow ("stereo", "Tremolo Stereo", 0.0f, 180.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0"),
        switchRow ("enabled", "Tremolo On", true),
    });
}

TEST (TremoloParameters, AutoPanHasThirtyFour)
{
    std::vector<ParameterRow> expected {
        floatRow ("rate", "Auto-pan Rate", 0.05f, 20.0f, 0.001f, 0.4f, 4.0f).withText (4.0f, "4.000"),
        switchRow ("sync", "Auto-pan Sync", true),
        choiceRow ("division", "Auto-pan Division", divisionItems, 11),
        floatRow ("depth", "Auto-pan Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f).withText (0.8f, "0.800"),
        choiceRow ("shape", "Auto-pan Shape", "Sine|Triangle|Square|Saw Up|Saw Down", 0),
        floatRow ("smooth", "Auto-pan Smooth", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        switchRow ("enabled", "Auto-pan On", true),
        choiceRow ("voicing", "Auto-pan Voicing", "Classic|Veerix", 0),
        floatRow ("morph", "Auto-pan Morph", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        floatRow ("offset", "Auto-pan Offset", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("width", "Auto-pan Width", 0.0f, 7.0f / 6.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        choiceRow ("direction", "Auto-pan Direction", "Both|Left|Right", 0),
        floatRow ("steps", "Auto-pan Steps", 0.0f, 16.0f, 1.0f, 1.0f, 0.0f).withText (0.0f, "0"),
        choiceRow ("length", "Auto-pan Length", "1x|2x|4x", 0),
        floatRow ("input", "Auto-pan Input", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0"),
        floatRow ("output", "Auto-pan Output", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0"),
        switchRow ("analog", "Auto-pan Analog", true),
        switchRow ("pattern", "Auto-pan Pattern", false),
    };
    // The rows point into these texts, so they must outlive the check.
    std::list<juce::String> texts;
    for (int point = 1; point <= 16; ++point)
    {
        const auto& suffix = texts.emplace_back ("pt" + juce::String (point));
        const auto& name = texts.emplace_back ("Auto-pan Point " + juce::String (point));
        expected.push_back (floatRow (suffix.toRawUTF8(), name.toRawUTF8(), -1.0f, 1.0f, 0.001f, 1.0f, 0.0f)
                                .withText (0.0f, "0.000"));
    }

    const auto prefix = pid::effectPrefix (8, pid::AutoPan);
    expectParameters ([&] (auto& layout) { Tremolo::addParameters (layout, prefix, Tremolo::Type::autoPan); }, prefix,
                      expected);
}
} // namespace
} // namespace tolvar
