/*
 * Builds the editor's fonts from one shared face name; callers choose the height, and baseFont
 * also the weight.
 */
#include "ui/Fonts.h"

namespace tolvar::ui
{
namespace
{
const char* const editorFace = "DejaVu Sans";
}

juce::Font baseFont (float height, bool bold)
{
    return juce::Font (editorFace, height, bold ? juce::Font::bold : juce::Font::plain);
}

juce::Font heavySansFont (float height)
{
    return juce::Font (editorFace, height, juce::Font::bold);
}
} // namespace tolvar::ui
