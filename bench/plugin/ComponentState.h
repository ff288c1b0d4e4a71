#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's own state as a VST3 host keeps it: the bytes of the component's getState, read
// and given back through the component, without the document JUCE's hosting wraps them in.
namespace tolvar::bench
{
class ComponentState
{
public:
    explicit ComponentState (juce::AudioPluginInstance& plugin);
    ~ComponentState();

    bool valid() const noexcept { return component != nullptr; }
    bool save (juce::MemoryBlock& destination) const;
    bool load (const juce::MemoryBlock& source) const;

private:
    struct Component;
    Component* component = nullptr;
};
} // namespace tolvar::bench
