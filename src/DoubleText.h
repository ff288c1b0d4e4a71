#pragma once

#include <cstddef>

// The text a juce::var holding a double turns into (what JUCE writes into XML for it), made
// without streams or allocation. Stored states hold one such number per parameter, and JUCE's own
// conversion builds an ostream for each.
namespace tolvar::doubleText
{
// Longer than any text write() produces.
constexpr size_t maxLength = 40;

// Writes the text into `out` (at least maxLength bytes; not terminated) and returns its length.
size_t write (double value, char* out) noexcept;
} // namespace tolvar::doubleText
