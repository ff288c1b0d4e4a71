#include "LFO.h"

#include "ParameterIds.h"

namespace tolvar
{
namespace
{
    // "lfo" + one digit + "." + name; only LFOs 0 to 7 exist.
    juce::String idFor (int i, const juce::String& name)
    {
        return "lfo" + juce::String::charToString (static_cast<juce::juce_wchar> ('0' + i)) + "." + name;
    }

    juce::String nameFor (int i, const char* suffix)
    {
        return "LFO " + juce::String::charToString (static_cast<juce::juce_wchar> ('1' + i)) + suffix;
    }

    // The names of the shared tempo divisions, in table order: a division index selects its length.
    const juce::StringArray& divisionNames()
    {
        static const juce::StringArray names { "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D",
                                               "1/4T", "1/4", "1/4D", "1/2T", "1/2", "1/2D", "1/1" };
        return names;
    }
} // namespace

void LFO::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int i)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { idFor (i, "shape"), 1 }, nameFor (i, " Shape"),
        juce::StringArray { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "S&H" }, 0));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { idFor (i, "rate"), 1 }, nameFor (i, " Rate"),
        juce::NormalisableRange<float> (0.05f, 20.0f, 0.001f, 0.4f, false), 1.0f));
    layout.add (std::make_unique<SnappedBool> (juce::ParameterID { idFor (i, "sync"), 1 }, nameFor (i, " Sync"), false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { idFor (i, "division"), 1 }, nameFor (i, " Division"), divisionNames(), 8));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { idFor (i, "depth"), 1 }, nameFor (i, " Depth"),
        juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.0f, false), 1.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { idFor (i, "phase"), 1 }, nameFor (i, " Phase"),
        juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.0f, false), 0.0f));
}
} // namespace tolvar
