#include "Resonator.h"

#include "ParameterHelpers.h"

namespace tolvar
{
const juce::StringArray& Resonator::chordNames()
{
    static const juce::StringArray names { "Unison", "Octaves", "Fifths", "Major", "Minor",
                                           "Sus4", "Major 7", "Minor 7", "Stacked 5ths" };
    return names;
}

void Resonator::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "note", "Resonator Note", 24.0f, 96.0f, 0.01f, 1.0f, 48.0f);
    addChoice (layout, prefix, "chord", "Resonator Chord", chordNames(), 4);
    addFloat (layout, prefix, "decay", "Resonator Decay", 0.05f, 10.0f, 0.001f, 0.4f, 1.5f);
    addFloat (layout, prefix, "brightness", "Resonator Brightness", 0.0f, 1.0f, 0.001f, 1.0f, 0.6f);
    addFloat (layout, prefix, "spread", "Resonator Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    addSwitch (layout, prefix, "enabled", "Resonator On", true);
}
} // namespace tolvar
