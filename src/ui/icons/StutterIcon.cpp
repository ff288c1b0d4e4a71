/*
 * Maps the bar onto its first slice for the shared tape drawing in TapeIcon. Parameter values are
 * read afresh on each call; only the gate is smoothed, in stepKnobs(), which also compares the
 * switches and slice choice with those last seen.
 */
#include "ui/icons/StutterIcon.h"

#include "effects/Stutter.h"
#include "ui/icons/TapeSlices.h"

namespace tolvar::ui
{
StutterIcon::StutterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : TapeIcon (engine, slot)
{
    const auto prefix = pid::effectPrefix (slot, pid::Stutter);
    gateKnob.bind (tree, engine, prefix + "gate");
    repeatValue = RawValue::of (tree, prefix + "repeat");
    divisionValue = RawValue::of (tree, prefix + "division", 2.0f);
    reverseValue = RawValue::of (tree, prefix + "reverse");
    shown = choices();
}

StutterIcon::Choices StutterIcon::choices() const noexcept
{
    return { slices(), repeatValue.get() >= 0.5f, reverseValue.on() };
}

int StutterIcon::slices() const
{
    // The slice choice lists the shared divisions, then the shorter slices.
    const int i = std::clamp (choiceIndex (divisionValue), 0, 18);
    // Indices 0 to 13 select a shared division and 14 to 18 the extra slices 0 to 4, so the clamp
    // above keeps both lookups in range.
    const auto& row = i >= 14 ? Stutter::extraSlices[(size_t) (i - 14)] : Delay::divisions[(size_t) i];
    return slicesInBar (row.beats);
}

float StutterIcon::sourceOf (float u, float& level) const
{
    level = 1.0f;
    if (repeatValue.get() < 0.5f)
        return u;
    const int n = slices();
    float p = wrapped (u * (float) n);
    // The gate is tested before the reversal, so it cuts the end of the slice on screen in either
    // direction. With 4 slices, u = 0.3 gives p = 0.2 and tape position 0.05, or 0.2 when
    // reversed.
    level = p < gateKnob.current() ? 1.0f : 0.0f;
    if (reverseValue.on())
        p = 1.0f - p;
    return p / (float) n;
}

bool StutterIcon::stepKnobs (float cValue, float cMod)
{
    const bool moved = gateKnob.step (cValue, cMod, 0.001f);
    const auto now = choices();
    const bool switched = now != shown;
    shown = now;
    return moved || switched;
}

namespace
{
    const bool tolvar_icon_registered_Stutter = registerIconClass<StutterIcon> (pid::Stutter);
}
} // namespace tolvar::ui
