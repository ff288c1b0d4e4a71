/*
 * Lays the text out on a baseline at y 0 and measures every glyph, whitespace included.
 */
#include "ui/StringBounds.h"

namespace tolvar::ui
{
juce::Rectangle<float> stringBounds (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true);
}
} // namespace tolvar::ui
