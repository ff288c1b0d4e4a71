#pragma once

#include <algorithm>

namespace tolvar::ui
{
// m^2 (3 - 2m): an S-shaped weight for cross-fading two pictures.
inline float smoothStep (float m) noexcept
{
    return m * m * (3.0f - 2.0f * m);
}

// The cross-fade of a picture that a choice selects. A new choice during the first half of a fade
// keeps fading from where it started, so flicking through choices never snaps back and forth.
struct ChoiceMorph
{
    int from = 0, to = 0;
    float progress = 1.0f;   // 1 = done

    static ChoiceMorph at (int choice) noexcept { return { choice, choice, 1.0f }; }

    // One frame toward the current choice; true when the fade moved.
    bool step (int choice, float dtSeconds, float morphMs) noexcept
    {
        const float rate = 1000.0f * dtSeconds / std::max (morphMs, 1.0f);
        if (choice != to)
        {
            if (progress >= 0.5f)
                from = to;
            to = choice;
            progress = std::min (1.0f, rate);
            return true;
        }
        const float before = progress;
        if (progress < 1.0f)
            progress = std::min (1.0f, progress + rate);
        return progress != before;
    }

    bool done() const noexcept { return progress >= 1.0f; }
    float weight() const noexcept { return smoothStep (progress); }
};
} // namespace tolvar::ui
