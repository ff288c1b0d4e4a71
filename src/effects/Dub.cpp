#include "Dub.h"

#include "Delay.h"
#include "ParameterHelpers.h"

namespace tolvar
{
void DubEchoEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "time", "Dub Echo Time", { 20.0f, 2000.0f, 0.01f, 0.4f }, 375.0f);
    addSwitch (layout, prefix, "sync", "Dub Echo Sync", true);
    addChoice (layout, prefix, "division", "Dub Echo Division", namesOf (Delay::divisions), 6);
    // Above 1 the saturating loop runs into bounded self-oscillation.
    addFloat (layout, prefix, "feedback", "Dub Echo Feedback", { 0.0f, 1.2f, 0.001f, 1.0f }, 0.6f);
    addFloat (layout, prefix, "lowCut", "Dub Echo Low Cut", { 20.0f, 1000.0f, 0.1f, 0.4f }, 150.0f);
    addFloat (layout, prefix, "highCut", "Dub Echo High Cut", { 500.0f, 12000.0f, 0.1f, 0.4f }, 3500.0f);
    addFloat (layout, prefix, "drive", "Dub Echo Drive", unitRange(), 0.3f);
    addFloat (layout, prefix, "wow", "Dub Echo Wow", unitRange(), 0.25f);
    addSwitch (layout, prefix, "pingpong", "Dub Echo Ping-Pong", false);
    addSwitch (layout, prefix, "freeze", "Dub Echo Freeze", false);
    addFloat (layout, prefix, "duck", "Dub Echo Duck", { 0.0f, 100.0f, 0.1f, 1.0f }, 0.0f, nullptr, "%");
    addSwitch (layout, prefix, "enabled", "Dub Echo On", true);
}

void SpringReverbEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                        const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "decay", "Spring Decay", { 0.3f, 6.0f, 0.001f, 0.5f }, 2.0f);
    addFloat (layout, prefix, "tone", "Spring Tone", { 1000.0f, 8000.0f, 0.1f, 0.5f }, 4000.0f);
    addFloat (layout, prefix, "drip", "Spring Drip", unitRange(), 0.8f);
    addFloat (layout, prefix, "length", "Spring Length", unitRange(), 0.5f);
    addFloat (layout, prefix, "width", "Spring Width", unitRange(), 0.7f);
    addSwitch (layout, prefix, "enabled", "Spring On", true);
}
} // namespace tolvar
