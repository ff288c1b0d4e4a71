/*
 * Paints buttons without a background: IconButton as a vector cross or bin scaled to its bounds,
 * WordButton as its name. Both take their colour from iconColour(), so hovering or pressing raises
 * them from half to full opacity.
 */
#include "ui/IconButton.h"

#include "ui/Fonts.h"

namespace tolvar::ui
{
namespace
{
    juce::Colour iconColour (bool highlighted, bool down)
    {
        return juce::Colour (0xffdadadc).withAlpha (highlighted || down ? 1.0f : 0.5f);
    }
} // namespace

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour (iconColour (highlighted, down));
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The icon's square follows the shorter side: a 40 by 40 button gives s = 16.8 and a stroke t
    // of about 4.03. The lower limits keep strokes visible on small buttons.
    const auto s = 0.42f * juce::jmin (w, h);
    const auto x0 = (w - s) * 0.5f, y0 = (h - s) * 0.5f;
    const auto t = juce::jmax (2.6f, 0.24f * s);

    if (icon == 0)
    {
        juce::Path cross;
        cross.startNewSubPath (x0, y0);
        cross.lineTo (x0 + s, y0 + s);
        cross.startNewSubPath (x0 + s, y0);
        cross.lineTo (x0, y0 + s);
        g.strokePath (cross, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        return;
    }

    // Any icon number other than 0 reaches the bin. Its box is slightly wider than the square and
    // starts higher, making room for the handle and lid above the body.
    const auto X = x0 - 0.06f * s, Y = y0 - 0.2f * s, B = 1.12f * s;
    const auto T = juce::jmax (2.0f, 0.8f * t), gap = juce::jmax (1.5f, 0.5f * t);
    g.fillRect (juce::Rectangle<float> (X + 0.33f * B, Y, 0.34f * B, T));
    g.fillRect (juce::Rectangle<float> (X, Y + T, B, T));

    const auto yt = Y + 2.0f * T + gap, yb = Y + 1.4f * s;
    juce::Path body;
    body.startNewSubPath (X + 0.09f * B, yt);
    body.lineTo (X + 0.91f * B, yt);
    body.lineTo (X + 0.8f * B, yb);
    body.lineTo (X + 0.2f * B, yb);
    body.closeSubPath();
    const auto slotWidth = juce::jmax (1.5f, 0.11f * B), slotLength = 0.6f * (yb - yt);
    for (const auto centre : { X + 0.38f * B, X + 0.62f * B })
        body.addRectangle (centre - slotWidth * 0.5f, (yt + yb - slotLength) * 0.5f, slotWidth, slotLength);
    // Even-odd filling turns the two rectangles inside the body into holes, so the background
    // shows through the slots.
    body.setUsingNonZeroWinding (false);
    g.fillPath (body);
}

void WordButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour (iconColour (highlighted, down));
    g.setFont (baseFont (juce::jmin (15.0f, 0.8f * (float) getHeight()), false));
    g.drawText (getName(), getLocalBounds(), juce::Justification::centred, false);
}
} // namespace tolvar::ui
