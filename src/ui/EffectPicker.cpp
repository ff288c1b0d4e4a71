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
} // namespace tolvar::ui
