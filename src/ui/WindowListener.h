#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// A mouse listener on everything in the window a component sits in (its top-level component),
// kept there as the component moves between windows: the pointer events the editor receives
// anyway, without a global listener's ten X server queries a second.
class WindowListener
{
public:
    explicit WindowListener (juce::MouseListener& mouseListener) : listener (mouseListener) {}
    ~WindowListener()
    {
        if (top != nullptr)
            top->removeMouseListener (&listener);
    }

    // From the component's constructor and its parentHierarchyChanged.
    void follow (juce::Component& component)
    {
        auto* window = component.getTopLevelComponent();
        if (window == top.getComponent())
            return;
        if (top != nullptr)
            top->removeMouseListener (&listener);
        top = window;
        window->addMouseListener (&listener, true);
    }

private:
    juce::MouseListener& listener;
    juce::Component::SafePointer<juce::Component> top;

    JUCE_DECLARE_NON_COPYABLE (WindowListener)
};
} // namespace tolvar::ui
