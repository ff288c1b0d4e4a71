#include "ui/EffectPicker.h"

#include "ui/Clock.h"
#include "ui/EffectCategories.h"
#include "ui/Fonts.h"
#include "ui/Touch.h"
#include "ui/icons/StaticIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
// The wide layout's rows of categories: {Filter, Dynamics}, {EQ, Utility, Distortion, Spectral},
// {Time & Space, Modulation}.
const std::vector<std::vector<int>> bands { { 1, 2 }, { 0, 3, 4, 5 }, { 6, 7 } };

const juce::Colour backdrop (0xcc13141a), panelFill (0xff1a1b22), panelLine (0xff2a2c36), titleColour (0xffe0e2ea),
    hintColour (0xff7e8290), dark (0xff13141a), tileFill (0xff21232c), tileHover (0xff2a2c36);

int columnsOf (size_t entries, int rows)
{
    return (int) ((entries + (size_t) rows - 1) / (size_t) rows);
}

juce::Colour tileColour (const Category& c, const Entry& e)
{
    return e.colour.getARGB() != 0 ? e.colour : c.colour;
}

bool inside (juce::Rectangle<float> r, juce::Point<float> p)
{
    return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
}

juce::Rectangle<int> outward (juce::Rectangle<float> r)
{
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (r.getX()), (int) std::floor (r.getY()),
                                                     (int) std::ceil (r.getRight()), (int) std::ceil (r.getBottom()));
}
} // namespace

EffectPicker::EffectPicker()
{
    setWantsKeyboardFocus (true);
    addAndMakeVisible (panel);
    addAndMakeVisible (clearButton);
    addAndMakeVisible (closeButton);
    closeButton.setTooltip ("Close without changing the slot");
    closeButton.onClick = [this] { close(); };
    clearButton.onClick = [this] {
        const int s = slot;
        close();
        if (s >= 0 && onPick)
            onPick (s, pid::None, -1);
    };
}

EffectPicker::~EffectPicker()
{
    if (vblank != nullptr)
        loops->release();
}

int EffectPicker::loopFrame (int k, int n) noexcept
{
    return n > 0 ? ((k % n) + n) % n : 0;
}

//==============================================================================
void EffectPicker::resized()
{
    const float m = margin();
    const float pw = std::max (0.0f, (float) getWidth() - 2.0f * m), ph = std::max (0.0f, (float) getHeight() - 2.0f * m);
    const juce::Rectangle<float> p (m, m, pw, ph);
    panel.setBounds (p.toNearestInt());
    const float hh = std::min (ph, 34.0f);

    auto strip = p.withHeight (hh).reduced (10.0f, 6.0f);
    const float s = std::max (0.0f, hh - 12.0f);
    closeButton.setBounds (strip.removeFromRight (std::min (s, strip.getWidth())).withHeight (s).toNearestInt());
    strip.removeFromRight (std::min (8.0f, strip.getWidth()));
    clearButton.setBounds (strip.removeFromRight (std::min (s, strip.getWidth())).withHeight (s).toNearestInt());

    tiles.clear();
    headers.clear();
    const auto body = p.withTrimmedTop (hh);
    if (compact())
        layOutCompact (body);
    else
        layOutWide (body);
}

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
        tw = std::min (tw, (cw - 4.0f * (float) (columns - 1)) / (float) columns);
    }
    const float nb = (float) bands.size();
    const float th = std::min (80.0f, (ch - 12.0f * (nb - 1.0f) - 30.0f * nb) / (3.0f * nb));

    float bandTop = y0 + (ch - (nb * (3.0f * th + 30.0f) + 12.0f * (nb - 1.0f))) / 2.0f;
    for (const auto& band : bands)
    {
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
                Tile tile { e.type, e.variant, tileColour (cat, e),
                            { x + (float) (j / 3) * (tw + 4.0f), bandTop + 22.0f + (float) (j % 3) * (th + 4.0f), tw, th }, {} };
                placeIcon (tile);
                tiles.push_back (tile);
            }
            x += width + 4.0f;
        }
        bandTop += 3.0f * th + 42.0f;
    }
}

void EffectPicker::layOutCompact (juce::Rectangle<float> body)
{
    const auto& list = categories();
    const float x0 = body.getX() + 8.0f, top = body.getY() + 4.0f;
    const float cw = std::max (body.getWidth(), 16.0f) - 16.0f, ah = std::max (body.getHeight(), 8.0f) - 8.0f;

    const float hs = std::min (ah, 30.0f), hw = (cw - 7.0f * 4.0f) / 8.0f;
    for (int i = 0; i < (int) list.size(); ++i)
        headers.push_back ({ i, { x0 + (float) i * (hw + 4.0f), top, hw, hs } });

    const auto& cat = list[(size_t) juce::jlimit (0, (int) list.size() - 1, category)];
    const size_t n = cat.entries.size();
    const int rows = n < 6 ? 1 : (n <= 10 ? 2 : 3);
    const int columns = columnsOf (n, rows);
    const float gap = std::min (ah - hs, 8.0f);
    const float gh = ah - hs - gap, gridTop = top + hs + gap;
    const float tw = std::min (150.0f, (cw - 4.0f * (float) (columns - 1)) / (float) columns);
    const float th = std::min (110.0f, (gh - 4.0f * (float) (rows - 1)) / (float) rows);
    const float left = x0 + (cw - ((float) columns * tw + 4.0f * (float) (columns - 1))) / 2.0f;
    for (size_t j = 0; j < n; ++j)
    {
        const auto& e = cat.entries[j];
        Tile tile { e.type, e.variant, tileColour (cat, e),
                    { left + (float) (j % (size_t) columns) * (tw + 4.0f), gridTop + (float) (j / (size_t) columns) * (th + 4.0f),
                      tw, th },
                    {} };
        placeIcon (tile);
        tiles.push_back (tile);
    }
}

void EffectPicker::placeIcon (Tile& tile) const
{
    const auto inner = tile.bounds.reduced (4.0f);
    const float lh = std::min (0.36f * inner.getHeight(), 16.0f);
    const float rest = inner.getHeight() - lh;
    const float h = std::max (0.0f, compact() ? std::min (rest - 4.0f, 40.0f) : std::min (rest - 2.0f, 24.0f));
    const float w = 1.55f * h;
    tile.icon = { inner.getCentreX() - w / 2.0f, inner.getY() + lh + (rest - h) / 2.0f, w, h };
}

//==============================================================================
void EffectPicker::open (int newSlot, pid::EffectType type, int variant)
{
    slot = newSlot;
    currentType = type;
    currentVariant = variant;
    hover = -1;
    touchArmed = false;

    const auto& list = categories();
    for (size_t c = 0; c < list.size(); ++c)
        for (const auto& e : list[c].entries)
            if (e.type == type)
                category = (int) c;
    if (compact())
        resized();

    clearButton.setVisible (type != 0);
    clearButton.setTooltip ("Clear fx slot " + juce::String (newSlot + 1));
    setVisible (true);
    toFront (true);
    grabKeyboardFocus();
    repaint();
    if (vblank != nullptr)
        return;
    loops->acquire();
    clockStarted = false;
    frame = -1;
    vblank = std::make_unique<juce::VBlankAttachment> (this, [this] { frameAt (clock::nowMs()); });
}

void EffectPicker::close()
{
    setVisible (false);
    hover = -1;
    if (vblank != nullptr)
    {
        vblank.reset();
        loops->release();
    }
}

void EffectPicker::pick (int tileIndex)
{
    const int s = slot;
    const auto tile = tiles[(size_t) tileIndex];
    close();
    if (s >= 0 && onPick)
        onPick (s, tile.type, tile.variant);
}

void EffectPicker::frameAt (double nowMs)
{
    if (! loops->isReady())
        return;
    if (! clockStarted)
    {
        clockStart = nowMs;
        clockStarted = true;
    }
    // 30 frames a second whatever the display rate; only the moving pictures are repainted.
    const int k = (int) ((nowMs - clockStart) * 0.001 * 30.0);
    if (k == frame)
        return;
    frame = k;
    const auto panelArea = panel.getLocalBounds();
    for (const auto& t : tiles)
        if (loops->find (t.type, t.variant) != nullptr)
        {
            const auto area = outward (loopBox (t.icon).getIntersection (t.bounds) - panel.getPosition().toFloat())
                                  .getIntersection (panelArea);
            if (! area.isEmpty())
                panel.repaint (area);
        }
}

juce::Rectangle<float> EffectPicker::loopBox (juce::Rectangle<float> icon)
{
    const float u = icon.getHeight() / 24.0f;
    return juce::Rectangle<float> (44.0f * u, 28.0f * u).withCentre (icon.getCentre());
}

int EffectPicker::tileAt (juce::Point<float> p) const
{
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
    touchArmed = false;
    if (compact())
        for (const auto& h : headers)
            if (inside (h.bounds, e.position))
            {
                category = h.category;
                hover = -1;
                resized();
                panel.repaint();
                return;
            }
    if (! panel.getBounds().contains (e.getPosition()))
    {
        close();
        return;
    }
    if (touch::isTouch (e))
    {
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
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return false;
    close();
    return true;
}

//==============================================================================
void EffectPicker::paint (juce::Graphics& g)
{
    g.fillAll (backdrop);
}

void EffectPicker::Panel::paint (juce::Graphics& g)
{
    g.setOrigin (-getPosition());
    picker.paintPanel (g);
}

void EffectPicker::paintPanel (juce::Graphics& g)
{
    const float m = margin();
    const auto p = juce::Rectangle<float> (m, m, std::max (0.0f, (float) getWidth() - 2.0f * m),
                                           std::max (0.0f, (float) getHeight() - 2.0f * m));
    const float hh = std::min (p.getHeight(), 34.0f);
    g.setColour (panelFill);
    g.fillRect (p);
    g.setColour (panelLine);
    g.drawRect (p, 1.0f);

    g.setFont (baseFont (16.0f, false));
    g.setColour (titleColour);
    g.drawText ("Slot " + juce::String (slot + 1), p.withHeight (hh).reduced (16.0f, 0.0f), juce::Justification::centredLeft, true);

    const float right = (float) (clearButton.isVisible() ? clearButton.getX() : closeButton.getX()) - 10.0f;
    const float left = std::min (m + 80.0f, right);
    auto hint = juce::Rectangle<float>::leftTopRightBottom (left, m, std::max (left, right), m + hh);
    const auto plain = baseFont (12.0f, false);
    if (hover >= 0 && hover < (int) tiles.size())
    {
        const auto& t = tiles[(size_t) hover];
        const auto text = tileHint (t.type, t.variant);
        const auto name = tileLabel (t.type, t.variant) + (text.isNotEmpty() ? ":" : "");
        const auto bold = baseFont (12.0f, true);
        const float nameWidth = std::min (hint.getWidth(), std::ceil (bold.getStringWidthFloat (name)) + 6.0f);
        g.setFont (bold);
        g.setColour (t.colour);
        g.drawText (name, hint, juce::Justification::centredLeft, true);
        g.setFont (plain);
        g.setColour (hintColour);
        g.drawText (text, hint.withTrimmedLeft (nameWidth), juce::Justification::centredLeft, true);
    }
    else
    {
        const bool touchFirst = juce::Desktop::getInstance().getMainMouseSource().isTouch();
        g.setFont (plain);
        g.setColour (hintColour);
        g.drawText (touchFirst ? "Choose an effect, hold fx type to see hint" : "Choose an effect", hint,
                    juce::Justification::centredLeft, true);
    }

    const auto& list = categories();
    auto headerFont = baseFont (11.0f, true);
    headerFont.setExtraKerningFactor (0.08f);
    g.setFont (headerFont);
    for (const auto& h : headers)
    {
        const auto colour = list[(size_t) h.category].colour;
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
            paintTile (g, tiles[i], (int) i, std::min (0.36f * std::max (0.0f, tiles[i].bounds.getHeight() - 8.0f), 16.0f));
}

void EffectPicker::paintTile (juce::Graphics& g, const Tile& tile, int index, float labelHeight)
{
    const bool current = tile.type == currentType && (tile.variant == -1 || tile.variant == currentVariant);
    const bool hovered = index == hover;
    g.setColour (current ? tile.colour : (hovered ? tileHover : tileFill));
    g.fillRect (tile.bounds);
    if (hovered && ! current)
    {
        g.setColour (tile.colour.withAlpha ((juce::uint8) 0x99));
        g.drawRect (tile.bounds, 1.0f);
    }

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outward (tile.bounds));
    g.setFont (baseFont (std::min (0.85f * labelHeight, 12.5f), true));
    g.setColour (current ? dark : titleColour);
    g.drawFittedText (tileLabel (tile.type, tile.variant), tile.bounds.reduced (4.0f).withHeight (labelHeight).toNearestInt(),
                      juce::Justification::centred, 1, 0.75f);

    const auto colour = current ? dark : tile.colour;
    const PickerLoops::Loop* loop = clockStarted ? loops->find (tile.type, tile.variant) : nullptr;
    int k = std::max (0, frame);
    if (loop == nullptr)
    {
        loop = loops->findStill (tile.type, tile.variant);
        k = 0;
    }
    if (loop != nullptr)
        paintLoop (g, tile, *loop, k, colour, current, labelHeight);
    else if (tile.variant >= 0)
        drawFilterShapeIcon (g, tile.type, tile.variant, tile.icon, colour);
    else
        drawEffectIcon (g, tile.type, tile.icon, colour);
}

void EffectPicker::paintLoop (juce::Graphics& g, const Tile& tile, const PickerLoops::Loop& loop, int k, juce::Colour colour,
                              bool current, float labelHeight) const
{
    const int n = (int) loop.coverage.size();
    if (n == 0)
        return;
    juce::Graphics::ScopedSaveState state (g);
    const float top = tile.bounds.getY() + 4.0f + labelHeight;
    g.reduceClipRegion (outward ({ tile.bounds.getX(), top, tile.bounds.getWidth(), tile.bounds.getBottom() - top }));
    const int f = loopFrame (k, n);
    // The 88 x 56 frame fills a 44 x 28 box at the picture's unit, its height over 24.
    const auto box = loopBox (tile.icon);
    const float u = tile.icon.getHeight() / 24.0f;
    const auto place = juce::AffineTransform::scale (u / 2.0f).translated (box.getX(), box.getY());
    g.setColour (colour);
    g.drawImageTransformed (loop.coverage[(size_t) f], place, true);
    if (! current && (size_t) f < loop.light.size())
    {
        g.setColour (juce::Colours::white);
        g.drawImageTransformed (loop.light[(size_t) f], place, true);
    }
}
} // namespace tolvar::ui
