/*
 * Binds the amount and the mode before start, and turns them into the curve.
 */
#include "ui/icons/LoudnessIcon.h"

#include <algorithm>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Loudness = registerIconClass<LoudnessIcon> (pid::Loudness);
}

LoudnessIcon::LoudnessIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    bindKnob (amount, tree, engine, slot, pid::Loudness, "amount");
    mode = dyn::rawOf (tree, pid::effectPrefix (slot, pid::Loudness) + "mode");
    start (engine, slot);
}

float LoudnessIcon::law (float inDb, float amount, int mode) noexcept
{
    const float a = std::clamp (amount, 0.0f, 100.0f);
    // A ratio of 2.5 gives a slope of 0.6.
    const float slope = 1.0f - 1.0f / std::max (ratios[std::clamp (mode, 0, 3)], 1.0f);
    // Amount 50 shifts the knee's input by 18 dB and lifts the whole curve by 9 dB.
    return inDb + softKnee (inDb + 0.36f * a, slope) + 0.18f * a;
}
} // namespace tolvar::ui
