/*
 * Loads an echo chamber style into a slot's parameters and builds the label that shows whether
 * they have been edited since. Both functions find a parameter by the slot's prefix plus a name
 * from styleParameterNames, and index the style row or loadedStyles by the position in that list,
 * so the orders must agree.
 */
#include "EchoStylePick.h"

#include "PluginProcessor.h"
#include "dsp/ClampedIndex.h"
#include "effects/EchoChamber.h"
#include "effects/EchoChamberStyles.h"

#include <cmath>

namespace tolvar
{
namespace
{
    // A change smaller than this is a knob's rounding, not an edit.
    constexpr float editedBy = 0.006f;

    juce::String prefixOf (int slot) { return pid::effectPrefix (slot, pid::EchoChamber); }
} // namespace

void pickEchoStyle (TolvarAudioProcessor& processor, int slot, int style)
{
    if (slot < 0 || slot >= pid::numSlots)
        return;
    // A style out of range goes to the nearest row, while a slot out of range does nothing.
    const int index = juce::jlimit (0, echochamber::styleCount - 1, style);
    const auto& row = echochamber::styles[static_cast<size_t> (index)];
    const auto prefix = prefixOf (slot);
    const auto& names = EchoChamberEffect::styleParameterNames();
    for (int i = 0; i < names.size(); ++i)
        if (auto* parameter = processor.effectParameters.getParameter (prefix + names[i]))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (echochamber::styleParameterValue (row, i)));
            parameter->endChangeGesture();
        }
    if (auto* parameter = processor.effectParameters.getParameter (prefix + "style"))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (index)));
    processor.markStyleAsLoaded (slot);
}

juce::String echoStyleLabel (const TolvarAudioProcessor& processor, int slot)
{
    if (slot < 0 || slot >= pid::numSlots)
        return {};
    const auto prefix = prefixOf (slot);
    const auto* style = processor.effectParameters.getRawParameterValue (prefix + "style");
    // Without a style parameter the label falls back to style 0.
    const float chosen = style != nullptr ? style->load() : 0.0f;
    const int index = dsp::roundedIndex (chosen, 0, echochamber::styleCount - 1);
    const juce::String name (echochamber::styles[static_cast<size_t> (index)].name);

    const auto& loaded = processor.loadedStyles[static_cast<size_t> (slot)];
    const auto& names = EchoChamberEffect::styleParameterNames();
    // Bounded by the shorter list, so i is valid in both.
    const int count = juce::jmin (names.size(), static_cast<int> (loaded.size()));
    // One difference is enough: a value off by 0.01 marks the name, one off by 0.004 does not.
    for (int i = 0; i < count; ++i)
        if (const auto* value = processor.effectParameters.getRawParameterValue (prefix + names[i]))
            if (std::abs (value->load() - loaded[static_cast<size_t> (i)]) > editedBy)
                return name + " " + juce::String::charToString (juce::juce_wchar (0x2022));
    return name;
}
} // namespace tolvar
