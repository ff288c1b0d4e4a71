#pragma once

namespace tolvar::dsp
{
// Clears a filter state below 1e-8 in magnitude (and a NaN), as JUCE's filters do after each block:
// a tail in silence then ends instead of shrinking for seconds, and filters voiced on JUCE's keep
// their samples.
inline void snapToZero (float& state) noexcept
{
    state = state < -1.0e-8f || state > 1.0e-8f ? state : 0.0f;
}
} // namespace tolvar::dsp
