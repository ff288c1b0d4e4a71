/*
 * Saves and restores a plug-in's raw VST3 component state. The constructor sends a visitor through
 * the plug-in's extensions to pick up the component pointer, and save and load pass memory streams
 * to its getState and setState. For a plug-in that isn't VST3 no pointer is found, and both return
 * false.
 */
#include "plugin/ComponentState.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace tolvar::bench
{
struct ComponentState::Component
{
    // Borrowed from the plug-in instance without adding a reference, so the instance must outlive
    // this object.
    Steinberg::Vst::IComponent* pointer = nullptr;
};

namespace
{
struct FindComponent final : juce::ExtensionsVisitor
{
    Steinberg::Vst::IComponent* found = nullptr;
    void visitVST3Client (const VST3Client& client) override { found = client.getIComponentPtr(); }
};
} // namespace

ComponentState::ComponentState (juce::AudioPluginInstance& plugin)
{
    FindComponent visitor;
    plugin.getExtensions (visitor);
    if (visitor.found != nullptr)
        component = new Component { visitor.found };
}

ComponentState::~ComponentState() { delete component; }

bool ComponentState::save (juce::MemoryBlock& destination) const
{
    Steinberg::MemoryStream stream;
    if (component == nullptr || component->pointer->getState (&stream) != Steinberg::kResultTrue)
        return false;
    // Reached only on success, so a failed save leaves the destination's old bytes untouched.
    destination.replaceAll (stream.getData(), static_cast<size_t> (stream.getSize()));
    return true;
}

bool ComponentState::load (const juce::MemoryBlock& source) const
{
    if (component == nullptr)
        return false;
    // A host hands over the bytes it stored; the stream reads them where they are.
    Steinberg::MemoryStream stream (const_cast<void*> (source.getData()), static_cast<Steinberg::TSize> (source.getSize()));
    return component->pointer->setState (&stream) == Steinberg::kResultTrue;
}
} // namespace tolvar::bench
