#include "Duck.h"

#include "ParameterHelpers.h"

#include <iterator>

namespace tolvar
{
namespace
{
    // The tempo divisions in their stored order; the choice index is the division index.
    const char* const divisionNames[] = { "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D",
                                          "1/4T", "1/4",   "1/4D", "1/2T",  "1/2", "1/2D", "1/1" };

    juce::StringArray divisionChoices()
    {
        return juce::StringArray (divisionNames, (int) std::size (divisionNames));
    }
} // namespace

void DuckEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addChoice (layout, prefix, "source", "Duck Source", { "Beat", "Sidechain" }, 0);
    addChoice (layout, prefix, "division", "Duck Division", divisionChoices(), 8);
    addFloat (layout, prefix, "threshold", "Duck Threshold", -60.0f, 0.0f, 0.01f, 1.0f, -24.0f);
    addFloat (layout, prefix, "amount", "Duck Amount", -48.0f, 0.0f, 0.01f, 1.0f, -18.0f);
    addFloat (layout, prefix, "attack", "Duck Attack", 0.1f, 100.0f, 0.01f, 0.4f, 1.0f);
    addFloat (layout, prefix, "hold", "Duck Hold", 0.0f, 500.0f, 0.1f, 0.5f, 30.0f);
    addFloat (layout, prefix, "release", "Duck Release", 10.0f, 1000.0f, 0.1f, 0.4f, 200.0f);
    addSwitch (layout, prefix, "enabled", "Duck On", true);
}
} // namespace tolvar
