#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tolvar::ui
{
// The one repaint timer of every running hover fade; exists while anyone holds a
// juce::SharedResourcePointer of it (the look-and-feel does for its whole life).
class HoverFades : public juce::Timer
{
public:
    struct Live
    {
        juce::WeakReference<juce::Component> component;
        double endMs = 0.0;
    };

    ~HoverFades() override;
    void timerCallback() override;

    // Repaint the component on every tick until endMs (and a little after).
    void keepRepainting (juce::Component& component, double endMs);
    const std::vector<Live>& live() const noexcept { return records; }

    static constexpr int periodMs = 16;

private:
    std::vector<Live> records;
};

// The hover level (0..1) to paint a component's key with; rises over 300 ms, falls over 800 ms,
// each new fade starting from the current level. The state lives in the component's properties.
float hoverFade (juce::Component& component, const juce::String& key, bool hovered);
} // namespace tolvar::ui
