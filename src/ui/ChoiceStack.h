#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui::filterGlyph
{
enum Pass : int
{
    lowPass = 0,
    highPass,
    bandPass,
    notch,
    twoPeaks,
    band
};

// The response in dB at the frequency ratio r to the centre; order counts 6 dB per octave.
double responseDb (Pass pass, int order, double r) noexcept;

// One response curve over three octaves either side of the centre, 0 dB at a tenth of the height.
void draw (juce::Graphics& g, juce::Rectangle<float> area, Pass pass, int order, juce::Colour colour);
} // namespace tolvar::ui::filterGlyph
