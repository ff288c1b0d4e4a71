#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace tolvar::dsp
{
// N values that follow their targets through two one-pole stages, a step per sample. The path
// bends but never turns a corner, even where the targets step once a block as modulation leaves
// them; a straight ramp's corners are what a moving filter or delay read makes audible as zipper
// noise. Each stage moves to a point between where it was and where it heads, so filter designs
// stay stable where the stable designs form a convex set, as a biquad's (a1, a2) do. Some 25 time
// constants after the last change the values land exactly on their targets and the glide stops.
template <size_t N>
class TwoPoleGlide
{
public:
    using Values = std::array<float, N>;

    // The time constant of each stage; until it is set the values jump to their targets.
    void setTime (double seconds, double sampleRate) noexcept
    {
        const double samples = std::fmax (seconds * sampleRate, 1.0);
        step = static_cast<float> (1.0 - std::exp (-1.0 / samples));
        settleSamples = static_cast<int> (std::ceil (25.0 * samples));
    }

    void setCurrentAndTarget (const Values& v) noexcept
    {
        first = second = target = v;
        remaining = 0;
    }

    // A new target bends the path from where it stands; the same target leaves it running.
    void setTarget (const Values& v) noexcept
    {
        if (v == target)
            return;
        if (settleSamples == 0)
        {
            setCurrentAndTarget (v);
            return;
        }
        target = v;
        remaining = settleSamples;
    }

    void next() noexcept
    {
        if (remaining <= 0)
            return;
        if (--remaining == 0)
        {
            first = second = target;
            return;
        }
        for (size_t i = 0; i < N; ++i)
        {
            first[i] += step * (target[i] - first[i]);
            second[i] += step * (first[i] - second[i]);
        }
    }

    const Values& values() const noexcept { return second; }
    const Values& targets() const noexcept { return target; }
    bool isGliding() const noexcept { return remaining > 0; }

private:
    Values first {}, second {}, target {};
    float step = 1.0f;
    int settleSamples = 0, remaining = 0;
};
} // namespace tolvar::dsp
