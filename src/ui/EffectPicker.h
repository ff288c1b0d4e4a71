#pragma once

#include "ParameterIds.h"
#include "ui/IconButton.h"
#include "ui/PickerLoops.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolvar::ui
{
// The full-window chooser of a slot's effect: a dimmed backdrop with a panel of the 97 tiles by
// category, all at once from 900 wide, one category at a time behind a row of buttons below that.
// Hovering or holding a tile shows its description; a press, or a touch released, on a tile picks
// it. Message thread only.
class EffectPicker : public juce::Component
{
public:
    EffectPicker();
    ~EffectPicker() override;

    // (slot, type, variant) after the picker closed itself; (slot, 0, -1) clears the slot.
    std::function<void (int, pid::EffectType, int)> onPick;

    void open (int slot, pid::EffectType type, int variant);

    // The accent of an effect type; any value outside 0 to 87 gets the default.
    static juce::Colour colourOf (int type);

    // The frame of a loop of n frames that the shared frame count k shows.
    static int loopFrame (int k, int n) noexcept;

    struct Tile
    {
        pid::EffectType type;
        int variant;
        juce::Colour colour;
        juce::Rectangle<float> bounds, icon;
    };
    struct Header
    {
        int category;
        juce::Rectangle<float> bounds;
    };

    const std::vector<Tile>& getTiles() const noexcept { return tiles; }
    const std::vector<Header>& getHeaders() const noexcept { return headers; }
    juce::Rectangle<float> panelBounds() const noexcept { return panel.getBounds().toFloat(); }
    int openSlot() const noexcept { return slot; }
    int openType() const noexcept { return currentType; }
    int openVariant() const noexcept { return currentVariant; }
    int hovered() const noexcept { return hover; }
    int shownCategory() const noexcept { return category; }
    bool isAnimating() const noexcept { return vblank != nullptr; }
    int currentFrame() const noexcept { return frame; }
    // One display refresh at the given millisecond count (the refresh calls it; tests too).
    void frameAt (double nowMs);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    IconButton clearButton { "Clear", 1 };
    IconButton closeButton { "Close", 0 };

private:
    class Panel : public juce::Component
    {
    public:
        explicit Panel (EffectPicker& owner) : picker (owner)
        {
            setOpaque (true);
            setInterceptsMouseClicks (false, false);
        }
        void paint (juce::Graphics& g) override;

    private:
        EffectPicker& picker;
    };

    void close();
    void pick (int tileIndex);
    void paintPanel (juce::Graphics& g);
    void paintTile (juce::Graphics& g, const Tile& tile, int index, float labelHeight);
    void paintLoop (juce::Graphics& g, const Tile& tile, const PickerLoops::Loop& loop, int k, juce::Colour colour,
                    bool current, float labelHeight) const;
    static juce::Rectangle<float> loopBox (juce::Rectangle<float> icon);
    void layOutWide (juce::Rectangle<float> body);
    void layOutCompact (juce::Rectangle<float> body);
    void placeIcon (Tile& tile) const;
    int tileAt (juce::Point<float> p) const;
    float margin() const noexcept { return getWidth() < 900 ? 4.0f : 14.0f; }
    bool compact() const noexcept { return getWidth() < 900; }

    std::vector<Tile> tiles;
    std::vector<Header> headers;
    int slot = -1;
    pid::EffectType currentType = pid::None;
    int currentVariant = -1;
    int hover = -1;
    bool touchArmed = false;
    int category = 0;
    Panel panel { *this };
    juce::SharedResourcePointer<PickerLoops> loops;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    double clockStart = 0.0;
    int frame = -1;
    bool clockStarted = false;
};
} // namespace tolvar::ui
