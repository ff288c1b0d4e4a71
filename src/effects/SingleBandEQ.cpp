#include "SingleBandEQ.h"

#include "ParameterHelpers.h"

namespace tolvar
{
void SingleBandEQ::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                  const juce::String& prefix, Shape shape)
{
    using namespace parameterHelpers;
    const auto isBell = shape == Bell;
    const juce::String name = isBell ? "Bell" : (shape == HighShelf ? "High Shelf" : "Low Shelf");
    const auto frequency = isBell ? 1000.0f : (shape == HighShelf ? 5000.0f : 200.0f);

    addFloat (layout, prefix, "freq", name + " Freq", 20.0f, 20000.0f, 0.01f, 0.3f, frequency);
    addFloat (layout, prefix, "gain", name + " Gain", -40.0f, 40.0f, 0.01f, 1.0f, 0.0f);
    if (isBell)
        addFloat (layout, prefix, "q", name + " Q", 0.05f, 10.0f, 0.001f, 0.4f, 1.0f);
    else
        addFloat (layout, prefix, "q", name + " Q", 0.3f, 2.0f, 0.001f, 0.6f, 0.707f);
    addSwitch (layout, prefix, "enabled", name + " On", true);
}
} // namespace tolvar
