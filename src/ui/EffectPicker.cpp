/*
 * Shows a popup of effect tiles over its parent, lets one be picked for a slot, and animates the
 * tiles' pictures while it is open. resized() builds the tile and header lists that painting, hit
 * tests and frame repaints then use; the loops and the frame cache run parallel to the tiles by
 * index, so they are renewed with them. open() takes hold of the loops and starts a display
 * callback, whose frameAt() repaints just the pictures that changed, and paintPanel() answers
 * those repaints by a short path. A choice closes the picker first, leaves a shield in its place,
 * and then calls onPick.
 */
#include "ui/EffectPicker.h"

#include "ui/Clock.h"
#include "ui/EffectCategories.h"
#include "ui/Fonts.h"
#include "ui/Touch.h"
#include "ui/WindowShown.h"
#include "ui/icons/StaticIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
// The wide layout's rows of categories: {Filter, Dynamics}, {EQ, Utility, Distortion, Spectral},
// {Time & Space, Modulation}.
const std::vector<std::vector<int>> bands { { 1, 2 }, { 0, 3, 4, 5 }, { 6, 7 } };

// The backdrop colour alone is translucent (alpha 0xcc, or 80 %), so the pictures of the parent
// painted beneath it still show. The fills are opaque, which lets a picture's copy replace what
// was there.
const juce::Colour backdropColour (0xcc13141a), panelFill (0xff1a1b22), panelLine (0xff2a2c36), titleColour (0xffe0e2ea),
    hintColour (0xff7e8290), dark (0xff13141a), tileFill (0xff21232c), tileHover (0xff2a2c36);

// Rounds up, so a partly filled column counts: 7 entries in 3 rows give (7 + 2) / 3 = 3 columns.
// `rows` must not be zero.
int columnsOf (size_t entries, int rows)
{
    return (int) ((entries + (size_t) rows - 1) / (size_t) rows);
}

// An ARGB value of 0 marks an entry without a colour of its own, which then takes its category's.
juce::Colour tileColour (const Category& c, const Entry& e)
{
    return e.colour.getARGB() != 0 ? e.colour : c.colour;
}

// The right and bottom edges are excluded, so an empty rectangle contains no point and two that
// share an edge never both match.
bool inside (juce::Rectangle<float> r, juce::Point<float> p)
{
    return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
}

// Rounds away from the centre, so partly covered pixels count in clip tests: 10.3 to 20.2 becomes
// 10 to 21.
juce::Rectangle<int> outward (juce::Rectangle<float> r)
{
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (r.getX()), (int) std::floor (r.getY()),
                                                     (int) std::ceil (r.getRight()), (int) std::ceil (r.getBottom()));
}
} // namespace

EffectPicker::EffectPicker()
{
    setWantsKeyboardFocus (true);
    setOpaque (true);
    addAndMakeVisible (panel);
    addAndMakeVisible (clearButton);
    addAndMakeVisible (closeButton);
    closeButton.setTooltip ("Close without changing the slot");
    closeButton.onClick = [this] { closeByPointer(); };
    // The slot is read before closing and the callback runs last, when the picker is already
    // hidden and shielded. A negative slot means there is nothing to clear.
    clearButton.onClick = [this] {
        const int s = slot;
        closeByPointer();
        if (s >= 0 && onPick)
            onPick (s, pid::None, -1);
    };
    // The hint bar that shows tooltips lies under the picker: the hint line shows the buttons' own.
    for (auto* button : { &closeButton, &clearButton })
        button->onStateChange = [this] { panel.repaint(); };
}

EffectPicker::~EffectPicker()
{
    // A live callback stands for one acquire() made in open(); close() resets it, so the loops are
    // not released twice.
    if (vblank != nullptr)
        loops->release();
}

// Wraps negative numbers too, where % alone would give a negative index: k = -1 with n = 10 gives
// 9, the frame before frame 0. An empty loop gives 0, which is no valid index into it.
int EffectPicker::loopFrame (int k, int n) noexcept
{
    return n > 0 ? ((k % n) + n) % n : 0;
}

//==============================================================================
void EffectPicker::resized()
{
    const float m = margin();
    // Clamped at zero, so a picker smaller than its two margins gets an empty panel, not one of
    // negative size.
    const float pw = std::max (0.0f, (float) getWidth() - 2.0f * m), ph = std::max (0.0f, (float) getHeight() - 2.0f * m);
    const juce::Rectangle<float> p (m, m, pw, ph);
    panel.setBounds (p.toNearestInt());
    const float hh = std::min (ph, 34.0f);

    auto strip = p.withHeight (hh).reduced (10.0f, 6.0f);
    // The buttons are squares as high as the strip inside its 6-unit insets: a 34-unit header
    // gives 22. The close button is cut off first, so it sits rightmost.
    const float s = std::max (0.0f, hh - 12.0f);
    closeButton.setBounds (strip.removeFromRight (std::min (s, strip.getWidth())).withHeight (s).toNearestInt());
    strip.removeFromRight (std::min (8.0f, strip.getWidth()));
    clearButton.setBounds (strip.removeFromRight (std::min (s, strip.getWidth())).withHeight (s).toNearestInt());

    // Cached frames were drawn for the old tile positions and are found by tile index, so they go
    // with the tiles.
    tiles.clear();
    headers.clear();
    frameCache.clear();
    const auto body = p.withTrimmedTop (hh);
    if (compact())
        layOutCompact (body);
    else
        layOutWide (body);
    // Must follow the layout, since the loops are stored in tile order.
    findLoops();

    // The editor lays itself out after the picker: take its picture once that has happened.
    if (isVisible())
        juce::MessageManager::callAsync ([self = juce::Component::SafePointer<EffectPicker> (this)] {
            // By the time the message arrives the picker may have been deleted or closed.
            if (self != nullptr && self->isVisible())
            {
                self->takeBackdrop();
                self->repaint();
            }
        });
}

// Three rows to a category. One tile size serves the bands, so the band with the most columns sets
// the width and the height is shared out over all of them.
void EffectPicker::layOutWide (juce::Rectangle<float> body)
{
    const auto& list = categories();
    const float x0 = body.getX() + 12.0f, y0 = body.getY() + 8.0f;
    const float cw = std::max (body.getWidth(), 24.0f) - 24.0f, ch = std::max (body.getHeight(), 16.0f) - 16.0f;

    float tw = 110.0f;
    for (const auto& band : bands)
    {
        int columns = 0;
        for (int c : band)
            columns += columnsOf (list[(size_t) c].entries.size(), 3);
        // The gaps of 4 come off before dividing: 12 columns in 1000 units give (1000 - 44) / 12,
        // about 79.7. The smallest result over the bands wins, with 110 as the cap.
        tw = std::min (tw, (cw - 4.0f * (float) (columns - 1)) / (float) columns);
    }
    const float nb = (float) bands.size();
    // Each band spends 30 units besides its tiles: 22 from the header's top to the first tile and
    // two gaps of 4. With three bands and 600 units, th = (600 - 24 - 90) / 9 = 54.
    const float th = std::min (80.0f, (ch - 12.0f * (nb - 1.0f) - 30.0f * nb) / (3.0f * nb));

    // Height left over once tiles reach their cap is split evenly above and below the bands.
    float bandTop = y0 + (ch - (nb * (3.0f * th + 30.0f) + 12.0f * (nb - 1.0f))) / 2.0f;
    for (const auto& band : bands)
    {
        // Starts with the gaps between categories; the loop then adds each category's columns and
        // inner gaps. The sum must match how x advances below, or the band would sit off centre.
        float bandWidth = 4.0f * (float) (band.size() - 1);
        for (int c : band)
        {
            const int columns = columnsOf (list[(size_t) c].entries.size(), 3);
            bandWidth += (float) columns * tw + 4.0f * (float) (columns - 1);
        }
        float x = x0 + cw / 2.0f - bandWidth / 2.0f;
        for (int c : band)
        {
            const auto& cat = list[(size_t) c];
            const int columns = columnsOf (cat.entries.size(), 3);
            const float width = (float) columns * tw + 4.0f * (float) (columns - 1);
            headers.push_back ({ c, { x, bandTop, width, 18.0f } });
            for (size_t j = 0; j < cat.entries.size(); ++j)
            {
                const auto& e = cat.entries[j];
                // Fills down each column first: entry 4 lands in column 4 / 3 = 1, row 4 % 3 = 1.
                Tile tile { e.type, e.variant, tileColour (cat, e),
                            { x + (float) (j / 3) * (tw + 4.0f), bandTop + 22.0f + (float) (j % 3) * (th + 4.0f), tw, th }, {} };
                placeIcon (tile);
                tiles.push_back (tile);
            }
            x += width + 4.0f;
        }
        // 30 units of header and gaps within the band plus 12 to the next one, the same figures
        // that th was worked out from.
        bandTop += 3.0f * th + 42.0f;
    }
}

// A row of category headers acts as tabs above the tiles of the chosen category, so a change of
// category needs a new layout.
void EffectPicker::layOutCompact (juce::Rectangle<float> body)
{
    const auto& list = categories();
    const float x0 = body.getX() + 8.0f, top = body.getY() + 4.0f;
    const float cw = std::max (body.getWidth(), 16.0f) - 16.0f, ah = std::max (body.getHeight(), 8.0f) - 8.0f;

    // Eight headers share the row with seven gaps of 4: 356 units give (356 - 28) / 8 = 41 each.
    const float hs = std::min (ah, 30.0f), hw = (cw - 7.0f * 4.0f) / 8.0f;
    for (int i = 0; i < (int) list.size(); ++i)
        headers.push_back ({ i, { x0 + (float) i * (hw + 4.0f), top, hw, hs } });

    // Limited to the list, so a stale or unset category still selects a valid one. paintPanel()
    // applies the same limit when it marks the chosen header.
    const auto& cat = list[(size_t) juce::jlimit (0, (int) list.size() - 1, category)];
    const size_t n = cat.entries.size();
    // Up to 5 entries take one row, 6 to 10 two and more than that three: 10 entries make 2 rows
    // of 5, 11 make 3 rows of up to 4.
    const int rows = n < 6 ? 1 : (n <= 10 ? 2 : 3);
    const int columns = columnsOf (n, rows);
    // The gap shrinks to whatever height the headers leave, so the grid's height cannot fall below
    // zero.
    const float gap = std::min (ah - hs, 8.0f);
    const float gh = ah - hs - gap, gridTop = top + hs + gap;
    const float tw = std::min (150.0f, (cw - 4.0f * (float) (columns - 1)) / (float) columns);
    const float th = std::min (110.0f, (gh - 4.0f * (float) (rows - 1)) / (float) rows);
    const float left = x0 + (cw - ((float) columns * tw + 4.0f * (float) (columns - 1))) / 2.0f;
    for (size_t j = 0; j < n; ++j)
    {
        const auto& e = cat.entries[j];
        // Fills along each row first, unlike the wide layout: with 5 columns, entry 6 lands in
        // column 1 of row 1.
        Tile tile { e.type, e.variant, tileColour (cat, e),
                    { left + (float) (j % (size_t) columns) * (tw + 4.0f), gridTop + (float) (j / (size_t) columns) * (th + 4.0f),
                      tw, th },
                    {} };
        placeIcon (tile);
        tiles.push_back (tile);
    }
}

// Splits the tile into a label band and a picture below it, then fits the name. In the wide layout
// an 80-unit tile has 72 inside its insets: 16 go to the label, and a picture 24 high is centred
// in the remaining 56.
void EffectPicker::placeIcon (Tile& tile) const
{
    const auto inner = tile.bounds.reduced (4.0f);
    const float lh = std::min (0.36f * inner.getHeight(), 16.0f);
    const float rest = inner.getHeight() - lh;
    const float h = std::max (0.0f, compact() ? std::min (rest - 4.0f, 40.0f) : std::min (rest - 2.0f, 24.0f));
    const float w = 1.55f * h;
    tile.icon = { inner.getCentreX() - w / 2.0f, inner.getY() + lh + (rest - h) / 2.0f, w, h };

    // As large as the band allows, and smaller where the name would not fit the width.
    const auto label = tileLabel (tile.type, tile.variant);
    const float room = std::max (0.0f, inner.getWidth() - 1.0f);
    tile.labelSize = std::min (0.85f * lh, 12.5f);
    for (int i = 0; i < 6 && tile.labelSize > 1.0f; ++i)
    {
        const float width = baseFont (tile.labelSize, true).getStringWidthFloat (label);
        if (width <= room)
            break;
        // Scales by the overshoot with 2 % to spare: size 12.5, room 50 and width 62.5 give 9.8.
        // Width need not follow size exactly, hence the repeated measuring, up to six times. A
        // zero width has already left the loop, so it is never divided by.
        tile.labelSize = std::max (1.0f, tile.labelSize * 0.98f * room / width);
    }
}

// Must use the same height rule as placeIcon(), since pictureArea() starts the picture below this
// band.
juce::Rectangle<float> EffectPicker::labelBand (const Tile& tile)
{
    const auto inner = tile.bounds.reduced (4.0f);
    return inner.withHeight (std::min (0.36f * inner.getHeight(), 16.0f));
}

// The same font that placeIcon() measured with; another one would undo the fitting of the name.
juce::Font EffectPicker::labelFont (const Tile& tile)
{
    return baseFont (tile.labelSize, true);
}

//==============================================================================
void EffectPicker::open (int newSlot, pid::EffectType type, int variant)
{
    slot = newSlot;
    currentType = type;
    currentVariant = variant;
    hover = -1;
    touchArmed = false;

    // Selects the tab that holds the current effect, for the compact layout. A type listed nowhere
    // leaves the last category selected.
    const auto& list = categories();
    for (size_t c = 0; c < list.size(); ++c)
        for (const auto& e : list[c].entries)
            if (e.type == type)
                category = (int) c;
    // The compact layout has tiles for just one category, so they must be rebuilt for the one
    // found above. The wide layout already shows every band.
    if (compact())
        resized();

    // A slot of type 0 has nothing to clear. Slots count from 0 but are shown from 1.
    clearButton.setVisible (type != 0);
    clearButton.setTooltip ("Clear fx slot " + juce::String (newSlot + 1));
    // A shield left from the last close is always on top and would still lie over the picker.
    shield.lift();
    // Taken while still hidden. Reopening a visible picker keeps the picture it has.
    if (! isVisible())
        takeBackdrop();
    setVisible (true);
    toFront (true);
    grabKeyboardFocus();
    repaint();
    // Already running when reopened for another slot: the animation goes on, and a second
    // acquire() would have no release() to match.
    if (vblank != nullptr)
        return;
    loops->acquire();
    clockStarted = false;
    // -1 means no frame has been shown yet, so that frame 0 counts as a change.
    frame = -1;
    vblank = std::make_unique<juce::VBlankAttachment> (this, [this] {
        if (isWindowShown (*this))
            frameAt (clock::nowMs());
    });
}

// May be called when already closed: the loops are released only if the callback was still there.
void EffectPicker::close()
{
    setVisible (false);
    hover = -1;
    frameCache.clear();
    // These point into the loops, so they are dropped before release(). The next open() resets the
    // clock, and frameAt() looks them up again.
    tileLoops.clear();
    backdrop.clear();
    if (vblank != nullptr)
    {
        // The callback ends first, so no frame can be asked for once the loops are released.
        vblank.reset();
        loops->release();
    }
}

// For closing by click or touch: the shield takes the picker's place so that the second press of a
// double click does not land on whatever lies beneath.
void EffectPicker::closeByPointer()
{
    close();
    shield.cover (*this);
}

// Slot and tile are copied before anything closes, because the callback may open the picker again
// or rebuild the tiles. The index must be valid; the callers pass on what tileAt() found.
void EffectPicker::pick (int tileIndex)
{
    const int s = slot;
    const auto tile = tiles[(size_t) tileIndex];
    closeByPointer();
    if (s >= 0 && onPick)
        onPick (s, tile.type, tile.variant);
}

void EffectPicker::takeBackdrop()
{
    // Cleared first, so an early return leaves no outdated picture.
    backdrop.clear();
    auto* parent = getParentComponent();
    const float m = margin();
    if (parent == nullptr || getWidth() <= 2.0f * m || getHeight() <= 2.0f * m)
        return;
    // Painted without the picker (transparent, with nothing of its own for the moment), and only
    // the margin round the panel, the one part of it that shows.
    const juce::ScopedValueSetter<bool> aside (takingBackdrop, true);
    // While the picker counts as opaque, the parent need not paint what lies behind it, so this
    // must be off for the snapshot and on again afterwards.
    setOpaque (false);
    const int w = getWidth(), h = getHeight(), e = (int) std::ceil (m);
    const float scale = juce::Component::getApproximateScaleFactorForComponent (parent);
    // Four strips that do not overlap: at 800 x 600 with e = 10, the top and bottom are 800 x 10
    // and the sides 10 x 580. They are kept in the picker's coordinates and shifted by its
    // position for the parent's snapshot.
    for (const auto strip : { juce::Rectangle<int> (0, 0, w, e), juce::Rectangle<int> (0, h - e, w, e),
                              juce::Rectangle<int> (0, e, e, h - 2 * e), juce::Rectangle<int> (w - e, e, e, h - 2 * e) })
        backdrop.push_back ({ strip, parent->createComponentSnapshot (strip + getPosition(), true, scale) });
    setOpaque (true);
}

//==============================================================================
void EffectPicker::Shield::cover (const juce::Component& picker)
{
    auto* parent = picker.getParentComponent();
    if (parent == nullptr)
        return;
    setBounds (picker.getBounds());
    setAlwaysOnTop (true);
    parent->addAndMakeVisible (this);
    toFront (false);
    // The press that closed the picker counts as the first one, so the wait starts now.
    lastPress = clock::nowMs();
    startTimer (50);
}

void EffectPicker::Shield::lift()
{
    // Does no harm when the shield is not up, so open() calls it without asking.
    stopTimer();
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void EffectPicker::Shield::mouseDown (const juce::MouseEvent&)
{
    // Every press on the shield starts the wait afresh, so a burst of clicks is caught to its end.
    lastPress = clock::nowMs();
}

void EffectPicker::Shield::timerCallback()
{
    // Waits for both: nothing is held down any more, and the double-click time has passed since
    // the last press. With a timeout of 400 ms, a press at 1000 ms keeps the shield until the
    // first tick from 1400 ms on.
    if (juce::Desktop::getInstance().getNumDraggingMouseSources() == 0
        && clock::nowMs() - lastPress >= (double) juce::MouseEvent::getDoubleClickTimeout())
        lift();
}

// Called at the display's rate. Until the loops are ready it does nothing, and the tiles keep
// their still pictures.
void EffectPicker::frameAt (double nowMs)
{
    if (! loops->isReady())
        return;
    if (! clockStarted)
    {
        // Time counts from the first ready frame, not from open(), so loading does not skip the
        // start of a loop.
        clockStart = nowMs;
        clockStarted = true;
        findLoops();
    }
    // 30 frames a second whatever the display rate; only the moving pictures are repainted.
    const int k = (int) ((nowMs - clockStart) * 0.001 * 30.0);
    // At 110 ms and at 126 ms k is 3 both times, so the second call has nothing to do.
    if (k == frame)
        return;
    const int before = frame;
    frame = k;
    const auto panelArea = panel.getLocalBounds();
    for (size_t i = 0; i < tiles.size(); ++i)
        if (const auto* loop = playing ((int) i); loop != nullptr && ! loop->coverage.empty())
        {
            // Frames that repeat the one before share its images: nothing to repaint.
            const int n = (int) loop->coverage.size();
            const auto a = (size_t) loopFrame (k, n), b = (size_t) loopFrame (before, n);
            // On the first frame `before` is -1, which would wrap to the loop's last frame; the
            // test forces a repaint, since the still picture is what is on screen.
            if (before >= 0 && loop->coverage[a].getPixelData() == loop->coverage[b].getPixelData()
                && (loop->light.empty() || loop->light[a].getPixelData() == loop->light[b].getPixelData()))
                continue;
            // Tiles are placed in the picker's coordinates, while the panel repaints in its own.
            const auto area = (pictureArea ((int) i) - panel.getPosition()).getIntersection (panelArea);
            if (! area.isEmpty())
                panel.repaint (area);
        }
}

void EffectPicker::findLoops()
{
    // Leaves the list either empty, before the clock starts, or as long as the tiles, with null
    // where a tile has no loop.
    tileLoops.clear();
    if (! clockStarted)
        return;
    for (const auto& t : tiles)
        tileLoops.push_back (loops->find (t.type, t.variant));
}

// True when the repaint covers nothing but playing pictures (the frames' own repaints), which the
// pictures' opaque copies fill alone.
bool EffectPicker::paintsPicturesOnly (juce::Graphics& g) const
{
    // A frame's repaint reaches up to a display pixel past its area where the scale leaves its
    // edges between pixels; the copy covers that much and more. What is left of the clip once the
    // pictures are taken out of it needs the whole panel.
    juce::Graphics::ScopedSaveState state (g);
    // Remembers that a picture was touched: a clip that was empty from the start returns false and
    // takes the full path.
    bool any = false;
    for (size_t i = 0; i < tileLoops.size() && i < tiles.size(); ++i)
        if (tileLoops[i] != nullptr)
        {
            const auto area = pictureArea ((int) i).expanded (1);
            if (! g.clipRegionIntersects (area))
                continue;
            any = true;
            // Eats away the clip; the saved state gives it back to the caller on return.
            g.excludeClipRegion (area);
            if (g.isClipEmpty())
                return true;
        }
    return any && g.isClipEmpty();
}

const PickerLoops::Loop* EffectPicker::playing (int tileIndex) const
{
    // The list is empty until the clock has started, so any index may be out of range here and
    // gives null.
    return (size_t) tileIndex < tileLoops.size() ? tileLoops[(size_t) tileIndex] : nullptr;
}

// Where a tile's loop is drawn and repainted: its box, or the part of it that the playing loop's
// frames reach, below the label band, in whole pixels from the first row wholly below the band,
// so a frame never touches the label's pixels.
juce::Rectangle<int> EffectPicker::pictureArea (int tileIndex) const
{
    const auto& tile = tiles[(size_t) tileIndex];
    auto area = loopBox (tile.icon);
    if (const auto* loop = playing (tileIndex); loop != nullptr && ! loop->extent.isEmpty())
    {
        // A frame pixel spreads over its neighbours when scaled.
        const float k = tile.icon.getHeight() / 48.0f;
        // A frame pixel is 1/48 of the icon's height: at height 24 that is 0.5, so an extent from
        // x = 10, 20 wide, grows to 9 and 22 and becomes an offset of 4.5 and a width of 11.
        const auto e = loop->extent.expanded (1).toFloat();
        area = { area.getX() + e.getX() * k, area.getY() + e.getY() * k, e.getWidth() * k, e.getHeight() * k };
    }
    area = area.getIntersection (tile.bounds);
    const int top = std::max ((int) std::ceil (labelBand (tile).getBottom()), (int) std::floor (area.getY()));
    // The bottom never rises above the top, so a tile too low for a picture gives an empty area.
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (area.getX()), top, (int) std::ceil (area.getRight()),
                                                     std::max (top, (int) std::ceil (area.getBottom())));
}

juce::Rectangle<float> EffectPicker::loopBox (juce::Rectangle<float> icon)
{
    // Larger than the icon it is centred on: an icon 24 high gives a box of 44 x 28.
    const float u = icon.getHeight() / 24.0f;
    return juce::Rectangle<float> (44.0f * u, 28.0f * u).withCentre (icon.getCentre());
}

int EffectPicker::tileAt (juce::Point<float> p) const
{
    // Takes the picker's coordinates. The gaps between tiles belong to none and give -1.
    for (size_t i = 0; i < tiles.size(); ++i)
        if (inside (tiles[i].bounds, p))
            return (int) i;
    return -1;
}

//==============================================================================
void EffectPicker::mouseMove (const juce::MouseEvent& e)
{
    const int t = tileAt (e.position);
    if (t == hover)
        return;
    hover = t;
    setMouseCursor (t >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // The whole panel, because the hint line changes along with the two tiles.
    panel.repaint();
}

void EffectPicker::mouseExit (const juce::MouseEvent&)
{
    if (hover >= 0)
    {
        hover = -1;
        panel.repaint();
    }
}

void EffectPicker::mouseDown (const juce::MouseEvent& e)
{
    // Three outcomes in order: a header in the compact layout switches category, a press off the
    // panel closes without a pick, and a press on a tile picks at once with a mouse but on release
    // with a finger.
    touchArmed = false;
    if (compact())
        for (const auto& h : headers)
            if (inside (h.bounds, e.position))
            {
                category = h.category;
                hover = -1;
                // Rebuilds `headers`, the very list being looped over, so `h` is dead from here on
                // and the return below is essential. The hover is reset first because its index
                // belonged to the old tiles.
                resized();
                panel.repaint();
                return;
            }
    if (! panel.getBounds().contains (e.getPosition()))
    {
        closeByPointer();
        return;
    }
    if (touch::isTouch (e))
    {
        // A held finger stands in for hovering: the tile lights up and its hint shows, and the
        // pick waits for mouseUp().
        touchArmed = true;
        hover = tileAt (e.position);
        panel.repaint();
        return;
    }
    if (const int t = tileAt (e.position); t >= 0)
        pick (t);
}

void EffectPicker::mouseDrag (const juce::MouseEvent& e)
{
    // Sliding the finger moves the choice. Mouse drags are ignored, as the press has already
    // picked.
    if (! touchArmed)
        return;
    const int t = tileAt (e.position);
    if (t != hover)
    {
        hover = t;
        panel.repaint();
    }
}

void EffectPicker::mouseUp (const juce::MouseEvent& e)
{
    if (! touchArmed)
        return;
    touchArmed = false;
    // The tile under the finger at release counts, not the one first touched. Lifting it off the
    // tiles cancels and leaves the picker open.
    if (const int t = tileAt (e.position); t >= 0)
    {
        pick (t);
        return;
    }
    hover = -1;
    panel.repaint();
}

bool EffectPicker::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Takes plain Escape alone; other keys and combinations are reported as unused.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return false;
    // No shield here: no pointer press is under way that could reach what lies beneath.
    close();
    return true;
}

//==============================================================================
void EffectPicker::paint (juce::Graphics& g)
{
    if (takingBackdrop)
        return;
    // Only the margin round the panel shows it.
    for (const auto& [strip, image] : backdrop)
        g.drawImage (image, strip.toFloat());
    g.fillAll (backdropColour);
}


// A tile under the pointer comes first, then a button, then the general prompt. The range test
// matters because the tiles may have been rebuilt since the hover was set.
EffectPicker::Hint EffectPicker::currentHint()
{
    if (hover >= 0 && hover < (int) tiles.size())
    {
        const auto& t = tiles[(size_t) hover];
        const auto text = tileHint (t.type, t.variant);
        return { tileLabel (t.type, t.variant) + (text.isNotEmpty() ? ":" : ""), text, t.colour };
    }
    for (auto* button : { &closeButton, &clearButton })
        if (button->isVisible() && button->isOver())
            return { {}, button->getTooltip(), hintColour };
    const bool touchFirst = juce::Desktop::getInstance().getMainMouseSource().isTouch();
    return { {}, touchFirst ? "Choose an effect, hold fx type to see hint" : "Choose an effect", hintColour };
}

void EffectPicker::paintPanel (juce::Graphics& g)
{
    // Drawing is in the picker's coordinates, like the tiles and headers, so the panel starts at
    // the margin and not at 0.
    const float m = margin();
    const auto p = juce::Rectangle<float> (m, m, std::max (0.0f, (float) getWidth() - 2.0f * m),
                                           std::max (0.0f, (float) getHeight() - 2.0f * m));
    const float hh = std::min (p.getHeight(), 34.0f);
    if (paintsPicturesOnly (g))
    {
        // Nothing is filled beneath: each picture brings its own background.
        for (size_t i = 0; i < tiles.size(); ++i)
            if (const auto* loop = playing ((int) i); loop != nullptr && g.clipRegionIntersects (pictureArea ((int) i)))
                paintLoop (g, (int) i, *loop, std::max (0, frame), lookOf ((int) i));
        return;
    }
    g.setColour (panelFill);
    g.fillRect (p);
    // The outline is drawn through an edge table: only when the repaint reaches it.
    if (! p.reduced (2.0f).contains (g.getClipBounds().toFloat()))
    {
        g.setColour (panelLine);
        g.drawRect (p, 1.0f);
    }

    // Text is laid out only where the repaint reaches: the tiles' frames repaint their pictures alone.
    if (g.clipRegionIntersects (outward (p.withHeight (hh))))
    {
        g.setFont (baseFont (16.0f, false));
        g.setColour (titleColour);
        g.drawText ("Slot " + juce::String (slot + 1), p.withHeight (hh).reduced (16.0f, 0.0f), juce::Justification::centredLeft, true);

        // With the clear button hidden, the hint runs on to the close button. At least 80 units
        // from the panel's left edge are kept for the slot title while there is room.
        const float right = (float) (clearButton.isVisible() ? clearButton.getX() : closeButton.getX()) - 10.0f;
        const float left = std::min (m + 80.0f, right);
        auto area = juce::Rectangle<float>::leftTopRightBottom (left, m, std::max (left, right), m + hh);
        const auto hint = currentHint();
        if (hint.name.isNotEmpty())
        {
            const auto bold = baseFont (12.0f, true);
            // Six units separate the name from the text: a name 60.2 wide takes 61 + 6 = 67, or
            // the whole area if that is less.
            const float nameWidth = std::min (area.getWidth(), std::ceil (bold.getStringWidthFloat (hint.name)) + 6.0f);
            g.setFont (bold);
            g.setColour (hint.colour);
            g.drawText (hint.name, area, juce::Justification::centredLeft, true);
            area.removeFromLeft (nameWidth);
        }
        g.setFont (baseFont (12.0f, false));
        g.setColour (hintColour);
        g.drawText (hint.text, area, juce::Justification::centredLeft, true);
    }

    const auto& list = categories();
    auto headerFont = baseFont (11.0f, true);
    headerFont.setExtraKerningFactor (0.08f);
    g.setFont (headerFont);
    for (const auto& h : headers)
    {
        if (! g.clipRegionIntersects (outward (h.bounds)))
            continue;
        const auto colour = list[(size_t) h.category].colour;
        // Wide headers are plain titles, all filled. Compact ones are tabs, of which just the
        // chosen one is filled.
        const bool filled = ! compact() || h.category == juce::jlimit (0, (int) list.size() - 1, category);
        if (filled)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0xe6));
            g.fillRect (h.bounds);
        }
        else
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x99));
            g.drawRect (h.bounds, 1.0f);
        }
        g.setColour (filled ? dark : colour);
        g.drawText (juce::String (list[(size_t) h.category].name).toUpperCase(), h.bounds, juce::Justification::centred, false);
    }

    for (size_t i = 0; i < tiles.size(); ++i)
        if (g.clipRegionIntersects (outward (tiles[i].bounds)))
            paintTile (g, tiles[i], (int) i);
}

EffectPicker::Look EffectPicker::lookOf (int index) const
{
    const auto& tile = tiles[(size_t) index];
    // A tile with variant -1 stands for its type whatever variant is set; others must match both.
    // With variant 3 current, the tile for variant 2 of the same type is not marked.
    const bool current = tile.type == currentType && (tile.variant == -1 || tile.variant == currentVariant);
    // Being current outranks hovering, and the picture turns dark to show up on the tile's own
    // colour.
    return { current, current ? tile.colour : (index == hover ? tileHover : tileFill), current ? dark : tile.colour };
}

void EffectPicker::paintTile (juce::Graphics& g, const Tile& tile, int index)
{
    const auto look = lookOf (index);
    const bool current = look.current, hovered = index == hover;
    g.setColour (look.background);
    g.fillRect (tile.bounds);
    if (hovered && ! current)
    {
        g.setColour (tile.colour.withAlpha ((juce::uint8) 0x99));
        g.drawRect (tile.bounds, 1.0f);
    }

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outward (tile.bounds));
    const auto band = labelBand (tile);
    // The band is tested one row short, since a picture's repaint may reach a pixel above its
    // area: with the band ending at 35.2 the picture starts at row 36 and the test stops at 35, so
    // that repaint does not lay out the name again.
    if (g.clipRegionIntersects (outward (band).withBottom ((int) std::ceil (band.getBottom()) - 1)))
    {
        g.setFont (labelFont (tile));
        g.setColour (current ? dark : titleColour);
        g.drawText (tileLabel (tile.type, tile.variant), band, juce::Justification::centred, false);
    }

    // Falls back step by step: the playing loop, then the first frame of a still, then a drawn
    // icon, chosen by whether the tile has a variant.
    const PickerLoops::Loop* loop = playing (index);
    int k = std::max (0, frame);
    if (loop == nullptr)
    {
        loop = loops->findStill (tile.type, tile.variant);
        k = 0;
    }
    if (loop != nullptr)
        paintLoop (g, index, *loop, k, look);
    else if (tile.variant >= 0)
        drawFilterShapeIcon (g, tile.type, tile.variant, tile.icon, look.picture);
    else
        drawEffectIcon (g, tile.type, tile.icon, look.picture);
}

void EffectPicker::paintLoop (juce::Graphics& g, int index, const PickerLoops::Loop& loop, int k, const Look& look)
{
    const int n = (int) loop.coverage.size();
    if (n == 0)
        return;
    juce::Graphics::ScopedSaveState state (g);
    // Keeps a frame off the label, which is not redrawn along with it.
    g.reduceClipRegion (pictureArea (index));
    const int f = loopFrame (k, n);
    // The cached copy is tried first. When it declines it has drawn nothing, and the frame is
    // scaled directly over a fresh background.
    if (blitFrame (g, index, loop, f, look))
        return;
    g.setColour (look.background);
    g.fillRect (pictureArea (index));
    // The 88 x 56 frame fills a 44 x 28 box at the picture's unit, its height over 24.
    const auto& icon = tiles[(size_t) index].icon;
    const auto box = loopBox (icon);
    const float u = icon.getHeight() / 24.0f;
    const auto place = juce::AffineTransform::scale (u / 2.0f).translated (box.getX(), box.getY());
    g.setColour (look.picture);
    g.drawImageTransformed (loop.coverage[(size_t) f], place, true);
    // The second, white layer is left out on the current tile, whose picture is dark.
    if (! look.current && (size_t) f < loop.light.size())
    {
        g.setColour (juce::Colours::white);
        g.drawImageTransformed (loop.light[(size_t) f], place, true);
    }
}

// Returns false without drawing when it cannot copy pixel for pixel, and paintLoop() then scales
// the frame itself.
bool EffectPicker::blitFrame (juce::Graphics& g, int index, const PickerLoops::Loop& loop, int f, const Look& look)
{
    const bool current = look.current;
    const auto background = look.background, colour = look.picture;
    // Only a playing loop is kept: its frames come round again every few seconds.
    if (&loop != playing (index) || (size_t) index >= tiles.size())
        return false;
    // Drawn at one unit per display pixel, a frame is copied, not resampled: the scale undone must
    // come back to exactly 1.
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! (s > 0.0f))
        return false;
    // 1 / s is rounded, so inverse * s can miss 1 by a hair. Up to four steps to the neighbouring
    // float, down if the product is too large and up if too small, look for one that gives exactly
    // 1.
    float inverse = 1.0f / s;
    for (int i = 0; i < 4 && inverse * s != 1.0f; ++i)
        inverse = std::nextafter (inverse, inverse * s > 1.0f ? 0.0f : 2.0f);
    if (inverse * s != 1.0f)
        return false;

    // The pictures are made for one display scale, so another scale drops them all.
    if (s != cacheScale || frameCache.size() != tiles.size())
    {
        frameCache.assign (tiles.size(), {});
        cacheScale = s;
    }
    auto& cached = frameCache[(size_t) index];
    // `light` is stored as the opposite of `current`, so equality here means the tile has since
    // been chosen or given up. A new entry starts with one invalid image per frame, each drawn
    // when first needed.
    if (cached.loop != &loop || cached.background != background || cached.colour != colour || cached.light == current)
        cached = { &loop, background, colour, ! current, std::vector<juce::Image> (loop.coverage.size()) };

    const auto& tile = tiles[(size_t) index];
    const auto box = loopBox (tile.icon);
    // A pixel more all round than the repainted area, whatever way its edges round.
    const auto area = pictureArea (index).toFloat();
    // In display pixels: an area from x = 10 to 30 at scale 1.5 starts at 15 - 1 = 14 and is 45 +
    // 1 - 14 = 32 wide.
    const int x0 = (int) std::floor (area.getX() * s) - 1, y0 = (int) std::floor (area.getY() * s) - 1;
    auto& picture = cached.frames[(size_t) f];
    if (! picture.isValid())
    {
        // A frame that repeats the one before shares its picture.
        const auto b = (size_t) loopFrame (f - 1, (int) loop.coverage.size());
        // Both layers must repeat, unless the white one is not drawn. For a loop of one frame b
        // equals f, whose picture is not valid yet, so it is drawn.
        if (cached.frames[b].isValid() && loop.coverage[b].getPixelData() == loop.coverage[(size_t) f].getPixelData()
            && (! cached.light || loop.light.empty() || loop.light[b].getPixelData() == loop.light[(size_t) f].getPixelData()))
        {
            // Copying a juce::Image shares its pixels, so a repeated frame costs no memory of its
            // own.
            picture = cached.frames[b];
        }
        else
        {
            const int w = (int) std::ceil (area.getRight() * s) + 1 - x0, h = (int) std::ceil (area.getBottom() * s) + 1 - y0;
            const float u = tile.icon.getHeight() / 24.0f;
            // Takes frame pixels straight to display pixels, then shifts them so that (x0, y0)
            // becomes the image's corner.
            const auto place = juce::AffineTransform::scale (s * u / 2.0f).translated (box.getX() * s - (float) x0, box.getY() * s - (float) y0);
            // Has no alpha and is not cleared, as the fill below covers every pixel; being opaque,
            // it hides the frame before it.
            picture = juce::Image (juce::Image::RGB, std::max (1, w), std::max (1, h), false);
            juce::Graphics ig (picture);
            ig.fillAll (background);
            ig.setColour (colour);
            ig.drawImageTransformed (loop.coverage[(size_t) f], place, true);
            if (cached.light && (size_t) f < loop.light.size())
            {
                ig.setColour (juce::Colours::white);
                ig.drawImageTransformed (loop.light[(size_t) f], place, true);
            }
        }
    }

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (inverse));
    // Low quality rounds a translation to whole pixels, so the copy stays one whatever the origin.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // After the inverse scale one unit is one display pixel, the measure in which x0 and y0 were
    // worked out.
    g.drawImageAt (picture, x0, y0);
    return true;
}
} // namespace tolvar::ui
