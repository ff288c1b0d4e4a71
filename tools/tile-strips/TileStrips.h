#pragma once

#include "ParameterIds.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tolvar
{
class TolvarAudioProcessor;
}

namespace tolvar::tiles
{
// A frame is 88 × 56: the picker's 44 × 28 box at twice the unit, the picture in the middle of
// it where the picker puts a tile's icon (48 high, 1.55 times as wide).
constexpr int frameWidth = 88, frameHeight = 56;
juce::Rectangle<float> iconArea();

// Draws one picture in the colour given into the area given.
using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>;

// Paints a picture in black on transparent and keeps its coverage in red and the part drawn
// lighter than the colour in green; blue stays 0.
juce::Image renderFrame (const Painter& paint);

// The 97 tiles' static pictures, one frame each, in the stills order.
juce::Image renderStills();

// Frames of a strip: 60, 90 or 120 by the tile's key.
int framesOf (const juce::String& key);

// The strip of a tile whose type has an animated icon: the processor runs the effect in slot 0 on
// a signal that repeats with the loop's length, one loop to settle and one recorded, so the loop
// joins up. An invalid image when the type has no animated icon.
juce::Image renderStrip (TolvarAudioProcessor& processor, pid::EffectType type, int variant);

// What the picker does with one frame: its coverage as a mask in the colour, mapped from the
// 88 × 56 frame onto a 44u × 28u box centred on the icon rectangle (u = its height / 24).
void drawFrameAsPicker (juce::Graphics& g, const juce::Image& coverage, const juce::Image& light,
                        juce::Rectangle<float> icon, juce::Colour colour);

// Writes the strips, "stills.png" and "README.md" into the folder; the same bytes every run.
bool writeAll (const juce::File& folder, juce::String& report);

bool writePng (const juce::Image& image, const juce::File& file);
} // namespace tolvar::tiles
