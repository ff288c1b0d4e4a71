#pragma once

#include "dsp/Biquad.h"

#include <algorithm>
#include <array>
#include <cmath>

// Overload's filters around its network, designed from position tables: a low cut (or the
// resonant "thump" cut) and a tone tilt before it, a high cut (or a shelf and three resonant
// low-passes) after it.
namespace tolvar::overload
{
struct FilterControls
{
    float lowCut = 0.0f, thump = 0.0f, tone = 0.5f, highCut = 1.0f, steep = 0.0f;
};

class FilterSections
{
public:
    static constexpr int numSections = 6;   // low cut, tone, then four output sections

    // Redesigns every section when forced or when a control changed; the style plays no part.
    // True when it redesigned.
    bool update (const FilterControls& controls, double sampleRate, bool force) noexcept;

    // Redesigns the tone section alone, for a tone moving within a block.
    void setTone (float tone, double sampleRate) noexcept;

    float before (int channel, float x) noexcept { return sections[1].process (channel, sections[0].process (channel, x)); }

    float after (int channel, float x) noexcept
    {
        for (size_t s = 2; s < sections.size(); ++s)
            x = sections[s].process (channel, x);
        return x;
    }

    void clear() noexcept;
    void clear (int channel) noexcept
    {
        for (auto& s : sections)
            s.clear (channel);
    }

    const dsp::BiquadCoefficients<float>& coefficients (int section) const noexcept { return sections[(size_t) section].c; }

private:
    std::array<dsp::Biquad, numSections> sections {};
    std::array<float, 3> key { -1.0f, -1.0f, -1.0f };
};

template <size_t Columns, size_t Rows>
using PositionTable = std::array<std::array<float, Columns>, Rows>;

// Each row starts with its control position 0..1; the rest are frequencies (Hz), Qs and gains (dB).
extern const PositionTable<4, 11> lowcutTable;   // frequency, Q, gain
extern const PositionTable<4, 8> thumpTable;     // frequency, Q, gain
extern const PositionTable<5, 13> toneTable;     // low corner, low gain, high corner, high gain
extern const PositionTable<3, 11> highcutTable;  // frequency, gain
extern const PositionTable<9, 21> steepTable;    // shelf, shelf gain, then three (frequency, Q)

// A table row interpolated at a position: frequencies and Qs geometrically, gains in dB linearly
// (logColumns marks which columns are geometric). Rows are searched in stored order, so a table
// stored out of order (the tone table's 0.45 row) blends the rows it meets first.
template <size_t Columns, size_t Rows>
std::array<float, Columns - 1> rowAt (const PositionTable<Columns, Rows>& table, float x,
                                      const std::array<bool, Columns - 1>& logColumns) noexcept
{
    size_t i = 0;
    while (i + 2 < Rows && table[i + 1][0] < x)
        ++i;
    const auto& low = table[i];
    const auto& high = table[i + 1];
    const float w = std::clamp ((x - low[0]) / std::max (high[0] - low[0], 0.000001f), 0.0f, 1.0f);
    std::array<float, Columns - 1> row {};
    for (size_t c = 1; c < Columns; ++c)
        row[c - 1] = logColumns[c - 1] ? std::exp (std::log (low[c]) + (std::log (high[c]) - std::log (low[c])) * w)
                                       : low[c] + (high[c] - low[c]) * w;
    return row;
}
} // namespace tolvar::overload
