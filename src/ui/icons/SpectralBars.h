#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tolvar::ui::specicon
{
// The stylised spectrum of the corrupt and lo-fi icons: 16 bars over a fixed profile, some of
// them taken away.
constexpr int numBars = 16;
using Bars = std::array<bool, numBars>;          // true: the bar stays
using BarLevels = std::array<float, numBars>;    // 0 taken away .. 1 kept

// Bar i's share of the height, 0 .. 1: a falling slope with three peaks and a ripple.
float barProfile (int bar) noexcept;

// The bar indices ordered by their profile, stable, loudest first or quietest first.
std::array<int, numBars> barsByProfile (bool loudestFirst) noexcept;

// Kept bars stand at their profile height in the accent; taken-away ones shrink to a stub and pale.
void paintBars (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, const BarLevels& levels);

// Moves each level toward 1 (kept) or 0 with c, snapping within 0.002; true when any differed.
bool stepBars (BarLevels& levels, const Bars& kept, float c) noexcept;
} // namespace tolvar::ui::specicon
