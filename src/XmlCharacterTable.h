#pragma once

#include <array>
#include <string_view>

namespace tolvar
{
// The bytes that are ASCII letters, digits or one of `others`, for the XML readers' and writers'
// character classes.
constexpr std::array<bool, 256> lettersDigitsAnd (std::string_view others)
{
    std::array<bool, 256> table {};
    for (int c = 0; c < 128; ++c)
        table[static_cast<size_t> (c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    for (const char c : others)
        table[static_cast<unsigned char> (c)] = true;
    return table;
}

// The characters JUCE writes as they are inside an attribute; everything else is escaped.
constexpr auto writtenAsIs = lettersDigitsAnd (" .,;:-()_+=?!$#@[]/|*%~{}'\\");
} // namespace tolvar
