/*
 * Shows a slider's value in a single popup placed below an anchor. The callbacks set by attach()
 * lead to show(), which picks a host component, creates the popup on first use, fills and places
 * it, and restarts its timer. From then on the popup decides by itself when to hide, by watching
 * the mouse sources and the slider.
 */
#include "ui/ValueTag.h"

#include "ui/Fonts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace tolvar::ui
{
class ValueTag::Popup : public juce::Component, public juce::Timer
{
public:
    Popup()
    {
        setInterceptsMouseClicks (false, false);
        setAlwaysOnTop (true);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xeb0a0b0e));
        g.setColour (colour);
        g.setFont (baseFont (11.5f, false));
        g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
    }

    // A drag on the slider holds the count at 0. Afterwards, with the pointer still over the
    // slider, ticks 0 to 15 return early and the next one hides the bubble, about a second at 60
    // ms a tick. With the pointer elsewhere, the limit is 0 and the first tick hides it.
    void timerCallback() override
    {
        auto* s = slider.getComponent();
        if (s != nullptr)
            for (auto& source : juce::Desktop::getInstance().getMouseSources())
                if (source.isDragging() && source.getComponentUnderMouse() == s)
                {
                    counter = 0;
                    return;
                }
        const auto t = counter++;
        const auto limit = s != nullptr && s->isMouseOver (false) ? 16 : 0;
        if (t < limit)
            return;
        stopTimer();
        setVisible (false);
    }

    juce::String text;
    juce::Colour colour;
    // Becomes null if the slider is deleted while the bubble is up; the next tick then hides it.
    juce::Component::SafePointer<juce::Slider> slider;
    int counter = 0;
};

// Defined here because destroying the unique_ptr needs the complete Popup type.
ValueTag::ValueTag() = default;
ValueTag::~ValueTag() = default;

juce::Component* ValueTag::bubble() const
{
    return popup.get();
}

juce::String ValueTag::bubbleText() const
{
    return popup != nullptr ? popup->text : juce::String();
}

void ValueTag::attach (juce::Slider& slider, juce::Component& anchor, std::function<juce::Colour()> colour)
{
    slider.onDragStart = [this, &slider, &anchor, colour] { show (slider, anchor, colour()); };
    // A value changed from elsewhere, with the pointer away and no button down, shows no bubble.
    // The callbacks hold this tag and the anchor by reference, so both must outlive their use.
    slider.onValueChange = [this, &slider, &anchor, colour] {
        if (slider.isMouseOverOrDragging() || slider.isMouseButtonDown())
            show (slider, anchor, colour());
    };
}

void ValueTag::show (juce::Slider& slider, juce::Component& anchor, juce::Colour colour)
{
    auto* parent = anchor.getParentComponent();
    if (parent == nullptr)
        return;
    // The host is the child of the top level that holds the anchor, or, inside an editor, the
    // editor's child: the editor scales its content, and a bubble beside the content (in the
    // standalone's window the editor is no top level) would keep one size at every window size.
    auto* top = anchor.getTopLevelComponent();
    juce::Component* host = parent;
    while (host->getParentComponent() != nullptr && host->getParentComponent() != top
           && dynamic_cast<juce::AudioProcessorEditor*> (host->getParentComponent()) == nullptr)
        host = host->getParentComponent();
    if (host == &anchor || parent == top)
        return;

    if (popup == nullptr)
        popup = std::make_unique<Popup>();
    if (popup->getParentComponent() != host)
        host->addChildComponent (*popup);

    popup->text = slider.getTextFromValue (slider.getValue());
    const auto u = (int) std::ceil (baseFont (11.5f, false).getStringWidthFloat (popup->text)) + 12;
    const auto a = host->getLocalArea (parent, anchor.getBounds());
    const auto W = host->getWidth(), H = host->getHeight();
    // Centred under the anchor, then kept inside the host: for a host 200 wide, an anchor 20 wide
    // at 180 and a bubble of 40, x is 170 and becomes 160. The inner max keeps x at 0 when the
    // bubble is wider than the host.
    auto x = a.getX() + a.getWidth() / 2 - u / 2;
    x = x < 0 ? 0 : std::min (x, std::max (0, W - u));
    // Near the bottom edge the bubble moves up over the anchor: in a host 100 high, an anchor
    // ending at 95 gives 96, which becomes 84.
    auto y = a.getBottom() + 1;
    y = y < 0 ? 0 : std::min (y, std::max (0, H - 16));
    popup->setBounds (x, y, std::min (u, W), std::min (16, H));
    popup->colour = colour;
    popup->slider = &slider;
    popup->counter = 0;
    popup->setVisible (true);
    popup->toFront (false);
    popup->repaint();
    popup->startTimer (60);
}
} // namespace tolvar::ui
