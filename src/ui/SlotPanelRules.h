#pragma once

#include "ParameterIds.h"
#include "ui/EffectPanel.h"

#include <array>
#include <functional>

namespace tolvar
{
class TolvarAudioProcessor;
}

namespace tolvar::ui
{
// The remembered page of each paged panel, shared by all slots: EQ, multiband, plate, Throb,
// Swirl, twin tap, Splinter, echo chamber.
enum PanelPage : int
{
    eqPage = 0,
    multibandPage,
    platePage,
    throbPage,
    swirlPage,
    twinTapPage,
    splinterPage,
    echoChamberPage
};
using PanelPages = std::array<int, 8>;

struct PanelRuleContext
{
    EffectPanel& panel;
    int slot;
    pid::EffectType type;
    bool wide;
    TolvarAudioProcessor& processor;
    PanelPages& pages;
    std::function<void()> echoPageChanged;   // after the echo chamber's page changed
};

// Wires the type's own rules into its new panel: enable and show rules, value texts, pages,
// linked knobs, built-in modulation and the echo style picker.
void wirePanelRules (const PanelRuleContext& context);

// The strip of the slot's own controls (mix, gain, stereo or the delay's mode, glide, law).
std::vector<EffectPanel::ControlEntry> slotStripEntries (int slot, pid::EffectType type);
void wireSlotStrip (EffectPanel& strip, int slot, pid::EffectType type);

// Value texts of synced times.
juce::String delayTimeText (double ms, const std::atomic<float>* sync);
juce::String splinterTimeText (double knob, const std::atomic<float>* sync, int longestExponent);

// The echo chamber's style pick, one undo step, and the picker's text (" •" once a style
// parameter has moved away from the loaded style).
void applyEchoStyle (TolvarAudioProcessor& processor, int slot, int index);
juce::String echoStyleText (TolvarAudioProcessor& processor, int slot);
} // namespace tolvar::ui
