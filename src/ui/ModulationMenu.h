#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar
{
class ModulationEngine;
}

namespace tolvar::ui
{
// The one modulation menu of every modulatable control. Ids: 1..8 add LFO 1..8, 100 + i removes
// route i, 200 adds a sequencer row, 300 + i removes sequencer row i, 400 and 401 add the slot's
// envelope A or B.
void addModulationItems (juce::PopupMenu& menu, ModulationEngine& engine, const juce::String& parameterId,
                         bool allowSlotEnvelopes);

// Carries out a chosen id for the parameter; 0 and unknown ids do nothing. A removal acts only
// while route or row i still targets the parameter: the lists may have changed while the menu was open.
void handleModulationItem (int id, ModulationEngine& engine, const juce::String& parameterId);

// The menu's label of a route source ("LFO 3", "Env B").
juce::String routeSourceLabel (int kind, int index);
} // namespace tolvar::ui
