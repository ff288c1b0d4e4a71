/*
 * Turns a double into the text JUCE would print for it, in a buffer the caller supplies. write
 * settles NaN, infinity and zero first, then picks a printer by magnitude: scientific for very
 * large or small values, one decimal for whole numbers, and a 128-bit integer product for the
 * rest. The scientific and quick results then pass through shorten, which edits the text in place.
 * No terminator is written, so each step hands on a length instead.
 */
#include "DoubleText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include <juce_core/juce_core.h>

namespace tolvar::doubleText
{
namespace
{
    // std::to_chars with a precision prints exactly what printf does with "%.*f" and "%.*e" (the
    // exact binary value, correctly rounded), which is what JUCE's ostream conversion comes to.
    size_t printFixed (double value, int decimals, char* out) noexcept
    {
        return static_cast<size_t> (std::to_chars (out, out + maxLength, value, std::chars_format::fixed, decimals).ptr - out);
    }

    __extension__ using Wide = unsigned __int128;

    // write asks for 20 decimals at most, for magnitudes below 1e-4. 10^20 takes 67 bits, so the
    // table needs entries wider than 64 bits.
    constexpr int mostDecimals = 20;

    constexpr std::array<Wide, mostDecimals + 1> powersOfTen()
    {
        std::array<Wide, mostDecimals + 1> powers {};
        powers[0] = 1;
        for (size_t i = 1; i < powers.size(); ++i)
            powers[i] = powers[i - 1] * 10;
        return powers;
    }

    constexpr auto powerOfTen = powersOfTen();

    // The same as printFixed for 0 < |value| < 1e6 and a number of decimals that keeps the
    // rounded result below 2^64: value * 10^decimals rounded to the nearest integer, ties to even
    // (what printing the exact binary value comes to), found with one 128-bit product.
    size_t printFixedQuickly (double value, int decimals, char* out) noexcept
    {
        int exponent = 0;
        const double fraction = std::frexp (std::abs (value), &exponent); // value = fraction * 2^exponent
        // A fraction in [0.5, 1) times 2^53 is a whole number, so the cast loses nothing: 1.5 is
        // 0.75 * 2^1, which gives the mantissa 0.75 * 2^53 and a shift of 52.
        const auto mantissa = static_cast<juce::uint64> (std::ldexp (fraction, 53));
        const int shift = 53 - exponent; // |value| = mantissa / 2^shift, and shift > 0 here
        // Between 1e-5 and 1e6 the shift runs from 69 down to 33.
        jassert (decimals <= mostDecimals && shift > 0 && shift < 100);
        // A 53-bit mantissa times a factor of at most 67 bits needs no more than 120 bits, so the
        // product cannot overflow.
        const auto scaled = static_cast<Wide> (mantissa) * powerOfTen[static_cast<size_t> (decimals)];
        auto rounded = static_cast<juce::uint64> (scaled >> shift);
        const auto rest = scaled - (static_cast<Wide> (rounded) << shift);
        const auto half = static_cast<Wide> (1) << (shift - 1);
        // An exact half goes to the even neighbour: 0.25 with one decimal scales to 2.5 and stays
        // 2, while 0.75 scales to 7.5 and becomes 8.
        if (rest > half || (rest == half && (rounded & 1u) != 0))
            ++rounded;

        char digits[24];
        auto* end = std::to_chars (digits, digits + sizeof (digits), rounded).ptr;
        auto count = static_cast<int> (end - digits);
        char* p = out;
        if (value < 0.0)
            *p++ = '-';
        // 0.05 with 17 decimals scales to 5000000000000000, which has 16 digits, so one zero goes
        // between the point and the digits.
        if (count <= decimals)
        {
            // Leading zeros: the integer part is 0.
            *p++ = '0';
            *p++ = '.';
            for (int i = count; i < decimals; ++i)
                *p++ = '0';
            std::memcpy (p, digits, static_cast<size_t> (count));
            p += count;
        }
        else
        {
            // 1.5 with 15 decimals scales to a 16-digit number, so one digit stands before the
            // point.
            const int whole = count - decimals;
            std::memcpy (p, digits, static_cast<size_t> (whole));
            p += whole;
            *p++ = '.';
            std::memcpy (p, digits + whole, static_cast<size_t> (decimals));
            p += decimals;
        }
        return static_cast<size_t> (p - out);
    }

    // 15 decimals make 16 significant digits, the same number that the choice of decimals in write
    // aims at.
    size_t printScientific (double value, char* out) noexcept
    {
        return static_cast<size_t> (std::to_chars (out, out + maxLength, value, std::chars_format::scientific, 15).ptr - out);
    }

    // JUCE's shortening of a printed number, step for step: trailing zeros of the fraction go but
    // one, and a zero or zero-padded exponent is dropped or trimmed ("1.500e+07" -> "1.5e7").
    size_t shorten (char* text, size_t length) noexcept
    {
        const char* const start = text;
        const char* const end = text + length;
        const char* trimStart = end;
        const char* trimEnd = end;
        const char* exponentTrimStart = end;
        const char* exponentTrimEnd = end;
        char current = 0;

        // Walks from the end to the front, so the exponent is met before the fraction and the
        // fraction's trailing zeros before its point.
        for (const char* c = end - 1; c > start; --c)
        {
            current = *c;
            // Any other digit ends the run of zeros, because from then on c + 1 no longer meets
            // trimStart: "1.050" loses its last zero but keeps the inner one.
            if (current == '0' && c + 1 == trimStart)
            {
                --trimStart;
            }
            else if (current == '.')
            {
                // The whole fraction was zeros, so one is given back: "2.000" becomes "2.0".
                if (trimStart == c + 1 && trimStart != end && *trimStart == '0')
                    ++trimStart;
                break;
            }
            else if (current == 'e' || current == 'E')
            {
                const char* next = c + 1;
                if (next != end)
                {
                    if (*next == '-')
                        ++next;
                    exponentTrimStart = next;
                    if (next != end && *next == '+')
                        ++next;
                    exponentTrimEnd = next;
                }
                // next also steps past the digit that ends the loop, so exponentTrimEnd, not next,
                // marks the first character to keep.
                while (next != end && *next++ == '0')
                    exponentTrimEnd = next;
                // An exponent of nothing but zeros goes together with its e.
                if (exponentTrimEnd == end)
                    exponentTrimStart = c;
                // Restarts the run of zeros in front of the e, so the fraction is trimmed as if
                // the text ended there.
                trimStart = c;
                trimEnd = trimStart;
            }
        }

        // Without a point, trailing zeros belong to a whole number and must stay, as in "100".
        if (! ((trimStart != trimEnd && current == '.') || exponentTrimStart != exponentTrimEnd))
            return length;

        // The kept pieces, in order; each moves towards the front, so moving them one by one is safe.
        const char* pieces[3][2] {};
        // There are up to two cuts, one in the fraction and one in the exponent, and they may
        // touch. "1.500e+07" loses "00" and "+0", which leaves "1.5", "e" and "7".
        if (trimStart == trimEnd)
            pieces[0][0] = start, pieces[0][1] = exponentTrimStart, pieces[1][0] = exponentTrimEnd, pieces[1][1] = end;
        else if (exponentTrimStart == exponentTrimEnd)
            pieces[0][0] = start, pieces[0][1] = trimStart, pieces[1][0] = trimEnd, pieces[1][1] = end;
        else if (trimEnd == exponentTrimStart)
            pieces[0][0] = start, pieces[0][1] = trimStart, pieces[1][0] = exponentTrimEnd, pieces[1][1] = end;
        else
            pieces[0][0] = start, pieces[0][1] = trimStart, pieces[1][0] = trimEnd, pieces[1][1] = exponentTrimStart,
            pieces[2][0] = exponentTrimEnd, pieces[2][1] = end;

        size_t written = 0;
        for (const auto& piece : pieces)
            if (piece[0] != nullptr && piece[1] > piece[0])
            {
                const auto size = static_cast<size_t> (piece[1] - piece[0]);
                // A piece may overlap the place it moves to, which memmove allows and memcpy does
                // not.
                std::memmove (text + written, piece[0], size);
                written += size;
            }
        return written;
    }

    size_t copy (const char* text, char* out) noexcept
    {
        const auto length = std::strlen (text);
        std::memcpy (out, text, length);
        return length;
    }
} // namespace

size_t write (double value, char* out) noexcept
{
    // NaN fails the range tests below and would reach the cast to int, which is undefined for it.
    if (std::isnan (value))
        return copy (std::signbit (value) ? "-nan" : "nan", out);
    if (std::isinf (value))
        return copy (value < 0.0 ? "-inf" : "inf", out);

    const double magnitude = std::abs (value);
    // Must come before the range test, which would send zero to the scientific printer.
    if (magnitude == 0.0)
        return copy (std::signbit (value) ? "-0.0" : "0.0", out);
    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
        return shorten (out, printScientific (value, out));

    // Magnitudes are below 1e6 here, so the cast to int cannot overflow. 42 prints as "42.0",
    // which needs no shortening.
    if (static_cast<double> (static_cast<int> (value)) == value)
        return printFixed (value, 1, out);

    // Gives 16 significant digits whatever the magnitude: 12.5 gets 14 decimals and 0.05 gets 17.
    // This also keeps the scaled integer near 1e16 at most, well below 2^64.
    const int decimals = magnitude < 1.0 ? (magnitude >= 1.0e-1   ? 16
                                            : magnitude >= 1.0e-2 ? 17
                                            : magnitude >= 1.0e-3 ? 18
                                            : magnitude >= 1.0e-4 ? 19
                                                                  : 20)
                         : magnitude < 1.0e1 ? 15
                         : magnitude < 1.0e2 ? 14
                         : magnitude < 1.0e3 ? 13
                         : magnitude < 1.0e4 ? 12
                         : magnitude < 1.0e5 ? 11
                                             : 10;
    return shorten (out, printFixedQuickly (value, decimals, out));
}
} // namespace tolvar::doubleText
