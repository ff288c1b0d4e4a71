#include "effects/Bitcrush.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

const auto prefix = pid::effectPrefix (5, pid::Crush);

void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { Bitcrush::addParameters (layout, prefix); }

TEST (Bitcrush, ParametersInCreationOrder)
{
    expectParameters (build, prefix, {
        floatRow ("bits", "Crush Bits", 1.0f, 16.0f, 0.01f, 1.0f, 8.0f),
        floatRow ("rate", "Crush Rate", 20.0f, 48000.0f, 1.0f, 0.3f, 11025.0f).withText (11025.0f, "11025"),
        switchRow ("enabled", "Crush On", true),
        floatRow ("smooth", "Crush Smooth", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f),
        floatRow ("focusLow", "Crush Focus Low", 20.0f, 20000.0f, 0.1f, 0.19885139f, 20.0f),
        floatRow ("focusHigh", "Crush Focus High", 20.0f, 20000.0f, 0.1f, 0.19885139f, 20000.0f),
        switchRow ("focusCut", "Crush Focus Cut", false),
    });
}

TEST (Bitcrush, FocusKnobsCentreOn632Hertz)
{
    ParameterLayoutFixture fixture (build);
    for (const auto* suffix : { "focusLow", "focusHigh" })
        EXPECT_NEAR (fixture.tree().getParameter (prefix + suffix)->convertFrom0to1 (0.5f), 632.0f, 0.1f) << suffix;
}
} // namespace
} // namespace tolvar
