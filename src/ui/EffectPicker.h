#pragma once

#include "ParameterIds.h"
#include "ui/IconButton.h"
#include "ui/OwnerPaintedLayer.h"
#include "ui/PickerLoops.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolvar::ui
{
// The full-window chooser of a slot's effect: a dimmed backdrop with a panel of the 97 tiles by
// category, all at once from 900 wide, one category at a time behind a row of buttons below that.
// Hovering or holding a tile shows its description, hovering a button its tooltip; a press, or a
// touch released, on a tile picks it. Message thread only.
//
// The picker is opaque: the strip of the editor that shows round its panel is painted once into the
// backdrop when it opens, so the tiles' 30 frames a second repaint the picker alone. Each tile's frames are drawn once at the
// display's pixel size and blitted after that, and only tiles whose picture changed are repainted.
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
        float labelSize = 0.0f;   // the label's font height: the name fits the tile's width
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
    // True while the rest of a gesture that closed the picker is kept from the editor beneath.
    bool isShielding() const noexcept { return shield.isShowing(); }
    int currentFrame() const noexcept { return frame; }
    // One display refresh at the given millisecond count (the refresh calls it; tests too).
    void frameAt (double nowMs);

    // What the hint line shows: a marked tile's name (in its colour) and description, the tooltip
    // of the button under the mouse, or the idle text.
    struct Hint
    {
        juce::String name, text;
        juce::Colour colour;
    };
    Hint currentHint();
    // A tile's label band and font.
    static juce::Rectangle<float> labelBand (const Tile& tile);
    static juce::Font labelFont (const Tile& tile);
    // Where a tile's frames are drawn and repainted, in the picker's whole pixels.
    juce::Rectangle<int> pictureArea (int tileIndex) const;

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
    // After the pointer closed the picker, the rest of its gesture (the press's release, a
    // double-click's second press) lands here instead of on the editor beneath. It lies over the
    // picker's place in the picker's parent and leaves once no button is down and a double-click's
    // time has passed since the last press.
    class Shield : public juce::Component, private juce::Timer
    {
    public:
        void cover (const juce::Component& picker);
        void lift();
        void mouseDown (const juce::MouseEvent&) override;

    private:
        void timerCallback() override;
        double lastPress = 0.0;
    };

    // A tile's frames at the display's pixel size, each drawn the first time it shows over the
    // tile's background in its colours, so that showing it again is a plain copy.
    struct TileFrames
    {
        const PickerLoops::Loop* loop = nullptr;
        juce::Colour background, colour;
        bool light = false;
        std::vector<juce::Image> frames;
    };

    void close();
    void closeByPointer();
    void pick (int tileIndex);
    void takeBackdrop();
    void paintPanel (juce::Graphics& g);
    void paintTile (juce::Graphics& g, const Tile& tile, int index);
    // How a tile is drawn now: current (filled in its colour), its background and picture colour.
    struct Look
    {
        bool current;
        juce::Colour background, picture;
    };
    Look lookOf (int tileIndex) const;
    void paintLoop (juce::Graphics& g, int tileIndex, const PickerLoops::Loop& loop, int k, const Look& look);
    bool blitFrame (juce::Graphics& g, int tileIndex, const PickerLoops::Loop& loop, int f, const Look& look);
    static juce::Rectangle<float> loopBox (juce::Rectangle<float> icon);
    void layOutWide (juce::Rectangle<float> body);
    void layOutCompact (juce::Rectangle<float> body);
    void placeIcon (Tile& tile) const;
    int tileAt (juce::Point<float> p) const;
    // The loop a tile shows now, or null before the clock starts or without one.
    const PickerLoops::Loop* playing (int tileIndex) const;
    void findLoops();
    bool paintsPicturesOnly (juce::Graphics& g) const;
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
    OwnerPaintedLayer panel { [this] (juce::Graphics& g) {
        if (! takingBackdrop)
            paintPanel (g);
    } };
    juce::SharedResourcePointer<PickerLoops> loops;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    double clockStart = 0.0;
    int frame = -1;
    bool clockStarted = false;
    std::vector<std::pair<juce::Rectangle<int>, juce::Image>> backdrop;   // the editor round the panel
    bool takingBackdrop = false;
    Shield shield;
    std::vector<const PickerLoops::Loop*> tileLoops;   // by tile, once the clock runs
    std::vector<TileFrames> frameCache;
    float cacheScale = 0.0f;
};
} // namespace tolvar::ui
