#include "ui/icons/ModIcons.h"

namespace tolvar::ui::modicon
{
void segment (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour, float width)
{
    g.setColour (colour);
    if (from == to)
    {
        // JUCE's stroker drops a line without length; its round caps alone would make this dot.
        g.fillEllipse (juce::Rectangle<float> (width, width).withCentre (from));
        return;
    }
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace tolvar::ui::modicon
