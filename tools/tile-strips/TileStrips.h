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

// What a tile's strip shows: its effect at work. The settings ("name=value", plain units) stay for
// the whole loop; the sweep ("name from to", optionally "@phase" with the phase a share of the
// loop) moves one control there and back once per loop; the input plays the same sound every loop.
enum class Input
{
    struck,   // a tone struck at the start and half-way, decaying
    steady,   // the tone held
    beats,    // four short hits a loop
    swell,    // the tone rising from -36 dB to 0 dB and falling back
};

struct Demonstration
{
    const char* key;   // the tile key
    const char* settings;
    const char* sweep;
    Input input;
    const char* reason;   // what the loop shows, in a word or two
};

// The row of a tile key, or null.
const Demonstration* demonstrationOf (const juce::String& key);
int numDemonstrations() noexcept;
const Demonstration& demonstration (int index) noexcept;

// The strip of a tile whose type has an animated icon: the processor runs the effect in slot 0 with
// the tile's demonstration, one loop to settle and one recorded, so the loop joins up. An invalid
// image when the type has no animated icon.
juce::Image renderStrip (TolvarAudioProcessor& processor, pid::EffectType type, int variant);

// How a strip plays, for the checks on the committed set. Two pixels differ when their red or green
// values are more than 8 apart (resampling noise stays under that).
// The share of frames that differ from the frame before in at least 1 % of their pixels (the last
// one comes before the first).
float changingShare (const juce::Image& strip);
// The share of frames, as both play from one clock (frame k against frame k, each strip wrapping
// at its own length, over a whole common cycle), in which the two differ in at least 5 % of
// their pixels.
float distinctShare (const juce::Image& a, const juce::Image& b);

// What the picker does with one frame: its coverage as a mask in the colour, mapped from the
// 88 × 56 frame onto a 44u × 28u box centred on the icon rectangle (u = its height / 24).
void drawFrameAsPicker (juce::Graphics& g, const juce::Image& coverage, const juce::Image& light,
                        juce::Rectangle<float> icon, juce::Colour colour);

// Writes the strips, "stills.png" and "README.md" into the folder; the same bytes every run.
bool writeAll (const juce::File& folder, juce::String& report);

bool writePng (const juce::Image& image, const juce::File& file);
} // namespace tolvar::tiles
