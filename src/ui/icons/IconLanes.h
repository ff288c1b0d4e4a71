#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

// The cross-fade rule of the icons that morph between two drawings when a switch flips.
namespace tolvar::ui::lanes
{
// Advances a cross-fade by one frame of a morph time; a time of 0 or less ends it at once.
inline float morphStep (float morph, float dtSeconds, float morphMs) noexcept
{
    return morphMs <= 0.0f ? 1.0f : std::min (1.0f, morph + 1000.0f * dtSeconds / morphMs);
}

// The raised-cosine weight of a cross-fade's progress.
inline float eased (float morph) noexcept
{
    return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * morph);
}
} // namespace tolvar::ui::lanes
