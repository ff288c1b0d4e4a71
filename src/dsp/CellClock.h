#pragma once

namespace tolvar::dsp
{
// The modulation's grid: one tick per cell of this many samples, counted from the stream's start.
inline constexpr int cellSamples = 32;

// Counts a processor's samples on the grid of cells, so that what it reads once per call (a ramp's
// value, an envelope's level) it can read once per cell instead: the calls that a host's blocks cut
// inside a cell then change nothing. Reset with the processor.
class CellClock
{
public:
    void reset() noexcept { into = 0; }

    // The samples of the cells that begin within the next n samples (a whole number of cells).
    int advance (int n) noexcept
    {
        if (n <= 0)
            return 0;
        const int first = into == 0 ? 0 : cellSamples - into;
        const int cells = n > first ? 1 + (n - 1 - first) / cellSamples : 0;
        into = (into + n) % cellSamples;
        return cells * cellSamples;
    }

    bool atCellStart() const noexcept { return into == 0; }

    // Samples from here to the next cell's start (1 .. cellSamples).
    int untilNextCell() const noexcept { return cellSamples - into; }

private:
    int into = 0;
};
} // namespace tolvar::dsp
