#pragma once

#include "Sequencer.h"
#include "ui/SharedPoll.h"
#include "ui/Touch.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolvar
{
class ModulationEngine;
}

namespace tolvar::ui
{
// "+25%", "−25%" (with the minus sign U+2212) or "0%" for an amount -1..1.
juce::String percentText (float amount);
// A sign, the magnitude with the given decimals and a suffix: "+1.50 oct", "−3.0 dB", "0.0 dB".
juce::String signedAmountText (float value, int decimals, const juce::String& suffix);

// The column of badges beside a knob, one per source that moves its parameter: the effect's own
// modulation, LFO and slot-envelope routes, sequencer rows. Polls the engine every 100 ms; a drag
// on a badge sets its amount through a popup slider.
class ModBadges : public juce::Component,
                  public touch::LongPressTarget,
                  public juce::TooltipClient,
                  private SharedTimer
{
public:
    struct Badge
    {
        SourceRef source;
        float amount = 0.0f;
        bool muted = false;
        bool own = false;

        bool operator== (const Badge& o) const noexcept
        {
            return source.kind == o.source.kind && source.index == o.source.index && muted == o.muted && own == o.own
                && amount == o.amount;
        }
    };

    // The popup slider shown while an amount is dragged; it only paints.
    class AmountSlider : public juce::Component
    {
    public:
        AmountSlider();
        void paint (juce::Graphics&) override;
        std::function<juce::String (float)> valueText;
        float value = 0.0f;
    };

    ModBadges (ModulationEngine& engine, juce::String parameterId);
    ~ModBadges() override;

    // A column 19 wide and at least 73 high, left of the knob's circle.
    void placeBeside (const juce::Slider& knob);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;
    void longPressed (const juce::MouseEvent&) override;
    void timerCallback() override;

    // Refresh now, also while hidden.
    void refresh();

    const std::vector<Badge>& badges() const noexcept { return shownBadges; }
    // The badge under a point of this component, -1 for none.
    int badgeAt (juce::Point<int> p) const;
    float badgeTop (int i) const;
    juce::String label (SourceRef source) const;
    juce::String name (SourceRef source) const;
    juce::Colour fillColour (int i) const;
    bool isHighlighted (int i) const;
    AmountSlider* amountPopup() const noexcept { return popup.get(); }
    juce::String tooltipFor (int i) const;

    // The effect's own modulation of the parameter, given by the panel.
    juce::RangedAudioParameter* ownAmount = nullptr;
    std::function<SourceRef()> ownSource;
    std::function<juce::String (float)> ownAmountText;
    juce::AudioParameterChoice* ownChoice = nullptr;
    juce::UndoManager* ownUndo = nullptr;   // the one of the tree the two belong to

private:
    void build (std::vector<Badge>& list) const;
    float ownScale() const;
    juce::String ownValueText (float amount) const;
    void showSourceMenu();

    ModulationEngine& engine;
    juce::String parameterId;
    int slot = -1;
    std::vector<Badge> shownBadges;
    int pressedRow = -1;
    int hovered = -1;
    bool dragging = false;
    SourceRef dragSource;
    float dragStart = 0.0f;
    std::unique_ptr<AmountSlider> popup;
    bool dragOwn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModBadges)
};
} // namespace tolvar::ui
