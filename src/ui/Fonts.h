#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolvar::ui
{
// Every text of the editor comes from one installed face, so renders are the same on every
// machine and the signs the editor draws (minus, bullet, arrows, note, down triangle) exist:
// JUCE 7 on Linux has no glyph fallback.
juce::Font baseFont (float height, bool bold);

// The product wordmark's heavy sans.
juce::Font heavySansFont (float height);
} // namespace tolvar::ui
