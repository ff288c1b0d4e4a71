/*
 * Turns an envelope's nodes into one line of clipboard text and parses such text back. Writing
 * formats each number in fixed point and joins fields with commas and nodes with semicolons.
 * Reading trims the text, checks its length and prefix, then splits it into nodes and each node
 * into fields, working on views into the caller's string. A broken structure refuses the whole
 * text, while out-of-range numbers are clamped and a field that starts with no number counts as 0.
 */
#include "ui/EnvelopeClipboard.h"

#include "dsp/ClampedIndex.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <charconv>
#include <cmath>
#include <string_view>

namespace tolvar::ui::envelopeClipboard
{
namespace
{
constexpr std::string_view prefix = "TolvarEnvelope:";

// Far above what 256 written nodes take, far below what would make the menu wait.
constexpr size_t maxTextBytes = 65536;

bool isBlank (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit (char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed (std::string_view s)
{
    while (! s.empty() && isBlank (s.front()))
        s.remove_prefix (1);
    while (! s.empty() && isBlank (s.back()))
        s.remove_suffix (1);
    return s;
}

std::string_view skipBlanks (std::string_view s)
{
    while (! s.empty() && isBlank (s.front()))
        s.remove_prefix (1);
    return s;
}

size_t digitsFrom (std::string_view s, size_t i)
{
    while (i < s.size() && isDigit (s[i]))
        ++i;
    return i;
}

// The decimal number the field starts with, 0 when it starts with none; nothing when it does not fit
// a double. Only sign, digits, point and exponent are read, so "nan" and "inf" are no numbers.
std::optional<double> leadingNumber (std::string_view field)
{
    field = skipBlanks (field);
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';

    const size_t start = i;
    size_t end = digitsFrom (field, i);
    bool anyDigit = end > start;
    if (end < field.size() && field[end] == '.')
    {
        const size_t fractionEnd = digitsFrom (field, end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    // A lone sign or point has no digits and reads as 0, while "5." and ".5" are both numbers.
    if (! anyDigit)
        return 0.0;

    // The exponent belongs to the number only when digits follow it: "1e3" gives 1000, but "1e" or
    // "1e+" ends before the e and gives 1. Whatever stands after the number is ignored.
    if (end < field.size() && (field[end] == 'e' || field[end] == 'E'))
    {
        size_t e = end + 1;
        if (e < field.size() && (field[e] == '+' || field[e] == '-'))
            ++e;
        const size_t exponentEnd = digitsFrom (field, e);
        if (exponentEnd > e)
            end = exponentEnd;
    }

    double value = 0.0;
    // from_chars accepts no leading plus, so the sign was consumed above and is put back on
    // return. It also ignores the locale, so the point is the decimal separator everywhere.
    const auto result = std::from_chars (field.data() + start, field.data() + end, value);
    if (result.ec != std::errc() || ! std::isfinite (value))
        return std::nullopt;
    return negative ? -value : value;
}

int leadingInteger (std::string_view field)
{
    field = skipBlanks (field);
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    int value = 0;
    // Capping at every step keeps the sum at 10009 or less, so a long row of digits cannot
    // overflow the int.
    for (; i < field.size() && isDigit (field[i]); ++i)
        value = juce::jmin (1000, value * 10 + (field[i] - '0'));   // only 0..2 survive the clamp
    return negative ? -value : value;
}

// Splits at every separator; an empty text is one empty piece.
template <typename Visit>
bool forEachPiece (std::string_view s, char separator, Visit&& visit)
{
    // A visitor that returns false ends the walk, and that becomes the result. The text "a;b;"
    // yields "a", "b" and an empty last piece, so a trailing semicolon makes read refuse the text.
    for (;;)
    {
        const size_t at = s.find (separator);
        if (! visit (s.substr (0, at)))
            return false;
        if (at == std::string_view::npos)
            return true;
        s.remove_prefix (at + 1);
    }
}

std::optional<SlotEnvelope::Node> readNode (std::string_view token)
{
    std::string_view fields[5];
    int count = 0;
    forEachPiece (token, ',', [&] (std::string_view field)
                  {
                      // A fifth field is counted but not stored, and ends the walk with count at
                      // 5, which the check below refuses.
                      if (count < 5)
                          fields[count] = field;
                      return ++count <= 4;
                  });
    if (count < 3 || count > 4)
        return std::nullopt;

    const auto x = leadingNumber (fields[0]), y = leadingNumber (fields[1]), curve = leadingNumber (fields[2]);
    if (! x || ! y || ! curve)
        return std::nullopt;

    SlotEnvelope::Node node;
    // Clamping happens while the values are still doubles, so 1e300 becomes 1 before it is
    // narrowed to float.
    node.x = (float) juce::jlimit (0.0, 1.0, *x);
    node.y = (float) juce::jlimit (0.0, 1.0, *y);
    node.curve = (float) juce::jlimit (-1.0, 1.0, *curve);
    node.type = count == 4 ? juce::jlimit (0, 2, leadingInteger (fields[3])) : 0;
    return node;
}

void appendFixed (juce::String& out, float value)
{
    const double v = (double) value;
    // Rounds the magnitude to whole hundred-thousandths: 0.05 gives 5000, padded to "05000" behind
    // "0.". The sign is written on its own because the whole part of -0.5 is 0 and would lose it.
    const auto scaled = dsp::floorCount (std::abs (v) * 100000.0 + 0.5);
    if (v < 0.0)
        out << "-";
    out << juce::String (scaled / 100000) << "." << juce::String (scaled % 100000).paddedLeft ('0', 5);
}
} // namespace

juce::String write (const Nodes& nodes)
{
    juce::String text (prefix.data(), prefix.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const auto& node = nodes[i];
        if (i > 0)
            text << ";";
        appendFixed (text, node.x);
        text << ",";
        appendFixed (text, node.y);
        text << ",";
        appendFixed (text, node.curve);
        if (node.type != 0)
            text << "," << juce::String (node.type);
    }
    return text;
}

std::optional<Nodes> read (const juce::String& text)
{
    // The views below point into the buffer of text and must not outlive it; the nodes hold plain
    // numbers.
    const auto* raw = text.toRawUTF8();
    auto body = trimmed (std::string_view (raw, text.getNumBytesAsUTF8()));
    if (body.size() > maxTextBytes || body.substr (0, prefix.size()) != prefix)
        return std::nullopt;
    body.remove_prefix (prefix.size());

    Nodes nodes;
    if (body.empty())
        return std::nullopt;
    const bool wellFormed = forEachPiece (body, ';', [&] (std::string_view token)
                                          {
                                              if ((int) nodes.size() >= SlotEnvelope::maxNodes)
                                                  return false;
                                              const auto node = readNode (token);
                                              // Positions may repeat but not go back. The clamped
                                              // values are compared, so 1.2 followed by 1.1 passes
                                              // as two nodes at 1.
                                              if (! node || (! nodes.empty() && node->x < nodes.back().x))
                                                  return false;
                                              nodes.push_back (*node);
                                              return true;
                                          });
    // A curve needs two nodes, so what write makes of an empty or single-node list is not read
    // back.
    if (! wellFormed || nodes.size() < 2)
        return std::nullopt;
    return nodes;
}

std::optional<Nodes> readSystemClipboard()
{
    return read (juce::SystemClipboard::getTextFromClipboard());
}

void writeSystemClipboard (const Nodes& nodes)
{
    juce::SystemClipboard::copyTextToClipboard (write (nodes));
}
} // namespace tolvar::ui::envelopeClipboard
