/*
 * Draws a whole compressor curve from two knobs, with the threshold, slope and make-up all derived
 * from amount.
 */
#include "ui/icons/CompressIcon.h"

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Compress = registerIconClass<CompressIcon> (pid::Compress);
}

CompressIcon::CompressIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    bindKnob (amount, tree, engine, slot, pid::Compress, "amount");
    bindKnob (output, tree, engine, slot, pid::Compress, "output");
    start (engine, slot);
}

float CompressIcon::law (float inDb, float amount, float output) noexcept
{
    const float e = 36.0f * amount;
    const float slope = 1.0f - 1.0f / (7.0f * amount + 1.0f);
    // At amount 1 and 0 dB in, the slope is 0.875 and the knee takes 31.5 dB; half comes back,
    // leaving -15.75 dB plus output.
    return inDb + softKnee (inDb + e, slope) - 0.5f * softKnee (e, slope) + output;
}
} // namespace tolvar::ui
