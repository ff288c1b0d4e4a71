#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar::ui
{
// Where a call-out box that belongs to a component goes so that it scales with the editor: inside
// an editor, the editor's child that holds the component (the editor scales its content, and in the
// standalone's window the editor is no top level); elsewhere the top level.
inline juce::Component& scalingHost (juce::Component& component)
{
    for (auto* c = &component; c->getParentComponent() != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (c->getParentComponent()) != nullptr)
            return *c;
    return *component.getTopLevelComponent();
}
} // namespace tolvar::ui
