#pragma once

#include "ParameterIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tolvar::ui
{
// The effect picker overlay. Only what the editor shell needs of it is here: its opening, its
// result callback and the effect colours; the picker's tiles come with the picker itself.
class EffectPicker : public juce::Component
{
public:
    EffectPicker();

    // (slot, type, variant); (slot, 0, -1) clears the slot.
    std::function<void (int, pid::EffectType, int)> onPick;

    void open (int slot, pid::EffectType type, int variant);

    int openSlot() const noexcept { return slot; }
    int openType() const noexcept { return type; }
    int openVariant() const noexcept { return variant; }

    // The accent of an effect type (EffectColours.cpp); any value outside 0 to 87 gets the default.
    static juce::Colour colourOf (int type);

private:
    int slot = 0, type = 0, variant = -1;
};
} // namespace tolvar::ui
