#include "Modulation.h"

#include "Delay.h"
#include "ParameterHelpers.h"

namespace tolvar
{
const juce::StringArray& Modulation::stageNames()
{
    static const juce::StringArray names { "2", "4", "6", "8", "10", "12" };
    return names;
}

void Modulation::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix,
                                Type type)
{
    using namespace parameterHelpers;
    // The three types share display names; only the phaser's extras say "Phaser".
    addFloat (layout, prefix, "rate", "Mod Rate", { 0.05f, 12.0f, 0.001f, 0.4f }, 1.2f);
    addSwitch (layout, prefix, "sync", "Mod Sync", false);
    addChoice (layout, prefix, "division", "Mod Division", namesOf (Delay::divisions), 8);
    addFloat (layout, prefix, "depth", "Mod Depth", unitRange(), 0.4f);
    addFloat (layout, prefix, "feedback", "Mod Feedback", { 0.0f, 0.95f, 0.001f, 1.0f }, 0.0f);
    addFloat (layout, prefix, "stereo", "Mod Stereo", { 0.0f, 180.0f, 0.1f, 1.0f }, 90.0f);
    addSwitch (layout, prefix, "enabled", "Mod On", true);

    if (type != Type::phaser)
        return;

    addChoice (layout, prefix, "stages", "Phaser Stages", stageNames(), 2);
    // The skew puts 1200 Hz at mid-travel.
    addFloat (layout, prefix, "center", "Phaser Center", { 100.0f, 8000.0f, 0.1f, 0.35157427f }, 1200.0f);
    addSwitch (layout, prefix, "notch", "Phaser Notch", false);
}
} // namespace tolvar
