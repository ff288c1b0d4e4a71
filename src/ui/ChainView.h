#pragma once

#include "ParameterIds.h"
#include "ui/AnimatedIcon.h"
#include "ui/FrameClock.h"
#include "ui/SharedPoll.h"
#include "ui/Touch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace tolvar
{
class ModulationEngine;
}

namespace tolvar::ui
{
// Branch colours of the chain's stripes and the routing view's lanes, branch 1 first.
juce::Colour branchColour (int branch);

// The row of nine slot tiles. It holds the editor's page and selected slot; every bar and menu
// changes them through setPage and setSelectedSlot, and the editor follows onPage and onSelect.
// It writes only a slot's switch (power button) and a gate row's mute; the rest goes to callbacks.
class ChainView : public juce::Component,
                  public touch::LongPressTarget,
                  public juce::TooltipClient,
                  private PollClient
{
public:
    enum Page : int
    {
        slotPage = 0,
        routingPage = 1,
        sequencerPage = 2,
        lfoPage = 3
    };

    struct Slot
    {
        const std::atomic<float>* enabledValue = nullptr;
        const std::atomic<float>* liveEnabled = nullptr;   // as the audio side sees it, gating included
        const std::atomic<float>* typeValue = nullptr;     // looked up once: the poll reads them 30 times a second
        const std::atomic<float>* branchValue = nullptr;
        juce::Rectangle<int> bounds, power;
        int type = 0;
        const std::atomic<float>* startValue = nullptr;
        int branch = 0;
        int splitBranches = 0;
        bool joinsNext = false;
        int filterShape = -1;
        bool on = true;
        bool gated = false;
        std::unique_ptr<AnimatedIcon> icon;
        int iconType = pid::numTypeEntries;
    };

    ChainView (juce::AudioProcessorValueTreeState& state, ModulationEngine& engine);
    ~ChainView() override;

    std::function<void (int)> onSelect;
    std::function<void (Page)> onPage;
    std::function<void (int)> onTypeChanged;
    std::function<void (int, int)> onSwap;
    std::function<void (int)> onPickEffect;
    std::function<int (int)> filterShapeOf;
    std::function<std::unique_ptr<AnimatedIcon> (int, pid::EffectType)> makeIcon;
    std::function<void (int)> onShowGateRow;

    // Store, repaint and report when different; nothing otherwise.
    void setPage (Page newPage);
    void setSelectedSlot (int slot);

    Page getPage() const noexcept { return page; }
    int getSelectedSlot() const noexcept { return selected; }
    int tileType (int slot) const noexcept { return slots[(size_t) slot].type; }
    const Slot& slot (int n) const noexcept { return slots[(size_t) n]; }
    // Tile n of a chain `width` wide and `height` high; the last tile takes what the others leave.
    static juce::Rectangle<int> tileBounds (int n, int width, int height) noexcept;
    bool isDragging() const noexcept { return dragging; }
    int draggedSlot() const noexcept { return dragSlot; }
    int dropTarget() const noexcept { return dropSlot; }

    int readBranch (int slot) const;
    bool updateSplits();

    // The 33 ms poll, public so tests can run it without waiting.
    void poll() override;
    // One display frame at t seconds; the frame clock calls it, and tests do.
    // One display frame of the icons; true when one of them moved and its tile was repainted.
    bool advanceFrame (double seconds);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::String getTooltip() override;
    juce::String tooltipAt (juce::Point<int> p) const;
    void longPressed (const juce::MouseEvent&) override;

    // The gate menu of a slot's power button, or the picker when no row gates the slot.
    void showGateMenu (int slot);
    juce::PopupMenu gateMenuFor (int slot) const;
    void gateMenuChosen (int slot, int result);

    static constexpr int pollMs = 33;
    static constexpr int dragThreshold = 9;

private:
    int readType (int slot) const;
    int gateRowOf (int slot) const;
    bool readGated (int slot) const;
    int tileAt (juce::Point<int> p) const;
    void paintCell (juce::Graphics& g, int slot) const;
    void paintConnectors (juce::Graphics& g) const;

    juce::AudioProcessorValueTreeState& state;
    ModulationEngine& engine;
    std::array<Slot, pid::numSlots> slots;
    int selected = 0;
    Page page = slotPage;
    double lastFrameTime = 0.0;
    FrameClock frames;
    bool dragging = false;
    int dragSlot = -1;
    int dropSlot = -1;
};
} // namespace tolvar::ui
