#include "ui/Readable.h"

namespace tolvar::ui::readable
{
void fitText (juce::Label& label, float sideMargin)
{
    // The look draws every label at its own height unless the label carries "ownFont"; a look that
    // draws the label's font gets that back at the height it had before it was shrunk.
    auto& properties = label.getProperties();
    if (properties.contains ("fitFrom"))
        label.setFont (label.getFont().withHeight ((float) properties["fitFrom"]));
    properties.remove ("fitFrom");
    properties.remove ("ownFont");
    const auto font = label.getLookAndFeel().getLabelFont (label);
    const auto room = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth() - 2.0f * sideMargin;
    const auto widthAt = [&] (float height) { return font.withHeight (height).getStringWidthFloat (label.getText()); };
    auto height = font.getHeight();
    // Widths grow nearly in proportion to the height; a few steps absorb the hinting.
    for (int i = 0; i < 4 && height > textHeight && widthAt (height) > room; ++i)
        height = std::max (textHeight, height * room / widthAt (height) - 0.05f);
    if (height < font.getHeight())
    {
        properties.set ("fitFrom", label.getFont().getHeight());
        label.setFont (font.withHeight (height));
        properties.set ("ownFont", true);
    }
}
} // namespace tolvar::ui::readable
