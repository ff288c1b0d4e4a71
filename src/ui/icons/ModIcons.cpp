#include "ui/icons/ModIcons.h"

#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui::modicon
{
void segment (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour, float width)
{
    if (from == to)
    {
        // JUCE's stroker drops a line without length; its round caps alone would make this dot.
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (width, width).withCentre (from));
        return;
    }
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    dyn::stroke (g, line, colour, width);
}
} // namespace tolvar::ui::modicon
