#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tolvar::ui
{
// Cmd+Q in the editor quits the host where the host (Ableton Live) leaves that key to its
// plug-in windows; everywhere else the key press is left alone.
class HostQuit : public juce::KeyListener
{
public:
    explicit HostQuit (juce::Component& listenedTo);
    ~HostQuit() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    // The host type, taken once per process; tests put their own in before the first key press.
    static void setHostTypeForTesting (std::function<juce::PluginHostType::HostType()> source);
    // What the posted action does; the platform's quit request by default (nothing on Linux).
    static void setQuitRequestForTesting (std::function<void()> request);

private:
    juce::Component& component;
};
} // namespace tolvar::ui
