/*
 * Draws a pointer arrow beside a labelled pill and wraps the picture as a mouse cursor. Both
 * variants share the arrow and pill, and the split flag picks the glyph and the word. The two
 * accessors each build their cursor once and return a reference to it.
 */
#include "ui/ActionCursor.h"

#include "ui/Fonts.h"

namespace tolvar::ui
{
juce::Image drawActionCursor (bool split)
{
    juce::Image image (juce::Image::ARGB, 124, 52, true);
    juce::Graphics g (image);
    // Everything below is laid out in 62 x 26 units, and this doubles it to fill the 124 x 52
    // pixels.
    g.addTransform (juce::AffineTransform::scale (2.0f));

    juce::Path arrow;
    arrow.startNewSubPath (1.0f, 1.0f);
    for (auto [x, y] : { std::pair { 1.0f, 14.0f }, { 4.5f, 10.8f }, { 7.0f, 16.0f }, { 9.2f, 15.0f }, { 6.8f, 9.8f }, { 11.0f, 9.8f } })
        arrow.lineTo (x, y);
    arrow.closeSubPath();
    g.setColour (juce::Colours::white);
    g.fillPath (arrow);
    g.setColour (juce::Colours::black);
    g.strokePath (arrow, juce::PathStrokeType (1.0f));

    g.setColour (juce::Colour (0xf213141a));
    g.fillRoundedRectangle (13.0f, 10.0f, 47.0f, 15.0f, 4.0f);
    g.setColour (juce::Colour (0xff5aa9ff));
    // Inset by half a unit, so the 1-unit line covers 13 to 60 across and ends flush with the
    // fill.
    g.drawRoundedRectangle (13.5f, 10.5f, 46.0f, 14.0f, 4.0f, 1.0f);

    juce::Path glyph;
    // Split forks one stem at x = 21 into two ends; Join runs two starts into one stem at x = 26.
    if (split)
    {
        glyph.startNewSubPath (17.0f, 17.5f);
        glyph.lineTo (21.0f, 17.5f);
        glyph.cubicTo (24.0f, 17.5f, 24.0f, 14.0f, 30.0f, 14.0f);
        glyph.startNewSubPath (21.0f, 17.5f);
        glyph.cubicTo (24.0f, 17.5f, 24.0f, 21.0f, 30.0f, 21.0f);
    }
    else
    {
        glyph.startNewSubPath (17.0f, 14.0f);
        glyph.cubicTo (23.0f, 14.0f, 23.0f, 17.5f, 26.0f, 17.5f);
        glyph.lineTo (30.0f, 17.5f);
        glyph.startNewSubPath (17.0f, 21.0f);
        glyph.cubicTo (23.0f, 21.0f, 23.0f, 17.5f, 26.0f, 17.5f);
    }
    g.strokePath (glyph, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (0xffe0e2ea));
    g.setFont (baseFont (10.0f, true));
    g.drawText (split ? "Split" : "Join", juce::Rectangle<float> (33.0f, 10.0f, 27.0f, 15.0f), juce::Justification::centredLeft, false);
    return image;
}

juce::MouseCursor makeActionCursor (bool split)
{
    // The scale of 2 matches the transform in the drawing, and the hot spot is the arrow path's
    // first point.
    return juce::MouseCursor (juce::ScaledImage (drawActionCursor (split), 2.0), { 1, 1 });
}

const juce::MouseCursor& splitCursor()
{
    static const auto cursor = makeActionCursor (true);
    return cursor;
}

const juce::MouseCursor& joinCursor()
{
    static const auto cursor = makeActionCursor (false);
    return cursor;
}
} // namespace tolvar::ui
