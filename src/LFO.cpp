#include "LFO.h"

#include "ParameterIds.h"
#include "effects/Delay.h"
#include "effects/ParameterHelpers.h"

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
} // namespace

void LFO::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int i)
{
    using namespace parameterHelpers;
    const auto prefix = idFor (i, {});
    addChoice (layout, prefix, "shape", nameFor (i, " Shape"),
               { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "S&H" }, 0);
    addFloat (layout, prefix, "rate", nameFor (i, " Rate"), 0.05f, 20.0f, 0.001f, 0.4f, 1.0f);
    addSwitch (layout, prefix, "sync", nameFor (i, " Sync"), false);
    addChoice (layout, prefix, "division", nameFor (i, " Division"), namesOf (Delay::divisions), 8);
    addFloat (layout, prefix, "depth", nameFor (i, " Depth"), unitRange(), 1.0f);
    addFloat (layout, prefix, "phase", nameFor (i, " Phase"), unitRange(), 0.0f);
}
} // namespace tolvar
