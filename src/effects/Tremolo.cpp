#include "Tremolo.h"

#include "Delay.h"
#include "ParameterHelpers.h"

namespace tolvar
{
const juce::StringArray& Tremolo::shapeNames()
{
    static const juce::StringArray names { "Sine", "Triangle", "Square", "Saw Up", "Saw Down" };
    return names;
}

void Tremolo::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix,
                             Type type)
{
    using namespace parameterHelpers;
    const bool autoPan = type == Type::autoPan;
    const juce::String owner = autoPan ? "Auto-pan" : "Tremolo";

    addFloat (layout, prefix, "rate", owner + " Rate", { 0.05f, 20.0f, 0.001f, 0.4f }, 4.0f);
    addSwitch (layout, prefix, "sync", owner + " Sync", true);
    addChoice (layout, prefix, "division", owner + " Division", namesOf (Delay::divisions), autoPan ? 11 : 5);
    addFloat (layout, prefix, "depth", owner + " Depth", unitRange(), autoPan ? 0.8f : 0.6f);
    addChoice (layout, prefix, "shape", owner + " Shape", shapeNames(), 0);
    addFloat (layout, prefix, "smooth", owner + " Smooth", unitRange(), 0.2f);

    if (! autoPan)
    {
        addFloat (layout, prefix, "stereo", owner + " Stereo", { 0.0f, 180.0f, 0.1f, 1.0f }, 0.0f);
        addSwitch (layout, prefix, "enabled", owner + " On", true);
        return;
    }

    const juce::NormalisableRange<float> bipolar { -1.0f, 1.0f, 0.001f, 1.0f };
    const juce::NormalisableRange<float> level { -24.0f, 24.0f, 0.1f, 1.0f };

    addSwitch (layout, prefix, "enabled", owner + " On", true);
    addChoice (layout, prefix, "voicing", owner + " Voicing", { "Classic", "Veerix" }, 0);
    addFloat (layout, prefix, "morph", owner + " Morph", unitRange(), 1.0f);
    addFloat (layout, prefix, "offset", owner + " Offset", bipolar, 0.0f);
    // Above 1 the sweep overshoots the clamp at each side, so the movement dwells there.
    addFloat (layout, prefix, "width", owner + " Width", { 0.0f, 7.0f / 6.0f, 0.001f, 1.0f }, 1.0f);
    addChoice (layout, prefix, "direction", owner + " Direction", { "Both", "Left", "Right" }, 0);
    addFloat (layout, prefix, "steps", owner + " Steps", { 0.0f, 16.0f, 1.0f, 1.0f }, 0.0f);
    addChoice (layout, prefix, "length", owner + " Length", { "1x", "2x", "4x" }, 0);
    addFloat (layout, prefix, "input", owner + " Input", level, 0.0f);
    addFloat (layout, prefix, "output", owner + " Output", level, 0.0f);
    addSwitch (layout, prefix, "analog", owner + " Analog", true);
    addSwitch (layout, prefix, "pattern", owner + " Pattern", false);

    for (int point = 1; point <= 16; ++point)
        addFloat (layout, prefix, "pt" + juce::String (point), owner + " Point " + juce::String (point),
                  bipolar, 0.0f);
}
} // namespace tolvar
