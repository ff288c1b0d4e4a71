#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tolvar::ui
{
// An opaque child that its owner paints, in the owner's coordinates: what repaints often repaints
// it alone, and nothing behind it.
class OwnerPaintedLayer : public juce::Component
{
public:
    explicit OwnerPaintedLayer (std::function<void (juce::Graphics&)> paintInOwner) : paintOwner (std::move (paintInOwner))
    {
        setOpaque (true);
        setInterceptsMouseClicks (false, false);
    }

    void paint (juce::Graphics& g) override
    {
        g.setOrigin (-getPosition());
        paintOwner (g);
    }

private:
    std::function<void (juce::Graphics&)> paintOwner;
};
} // namespace tolvar::ui
