#include "ui/EffectPicker.h"

namespace tolvar::ui
{
EffectPicker::EffectPicker()
{
    setWantsKeyboardFocus (true);
}

void EffectPicker::open (int newSlot, pid::EffectType newType, int newVariant)
{
    slot = newSlot;
    type = newType;
    variant = newVariant;
    setVisible (true);
    toFront (true);
    grabKeyboardFocus();
    repaint();
}

juce::Colour EffectPicker::colourOf (int)
{
    // Every type shares the accent until the picker brings its colour table.
    return juce::Colour (0xff5aa9ff);
}
} // namespace tolvar::ui
