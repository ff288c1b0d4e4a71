#include "support/EditorRig.h"
#include "support/ManualClock.h"
#include "support/UiHarness.h"
#include "ui/EffectCategories.h"
#include "ui/EffectPicker.h"
#include "ui/Touch.h"
#include "TileStrips.h"

#include <gtest/gtest.h>

#include <set>

namespace tolvar::ui
{
namespace
{
using test::MouseDriver;
using test::OnDesktop;

struct Picked
{
    int slot;
    pid::EffectType type;
    int variant;
    bool operator== (const Picked& o) const { return slot == o.slot && type == o.type && variant == o.variant; }
};

// A picker alone on the desktop at a size, recording what it reports.
struct PickerRig
{
    PickerRig (int w = 960, int h = 668)
    {
        picker.setSize (w, h);
        picker.onPick = [this] (int s, pid::EffectType t, int v) { picks.push_back ({ s, t, v }); };
    }

    int tileOf (pid::EffectType type, int variant = -1) const
    {
        const auto& tiles = picker.getTiles();
        for (size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].type == type && tiles[i].variant == variant)
                return (int) i;
        return -1;
    }
    juce::Point<float> centreOf (int tile) const { return picker.getTiles()[(size_t) tile].bounds.getCentre(); }

    EffectPicker picker;
    std::vector<Picked> picks;
};

int distinct (const std::vector<EffectPicker::Tile>& tiles, bool columns)
{
    std::set<int> values;
    for (const auto& t : tiles)
        values.insert (juce::roundToInt (columns ? t.bounds.getX() : t.bounds.getY()));
    return (int) values.size();
}

TEST (EffectPicker, WideFrom900WithItsTileSizesAndButtons)
{
    PickerRig rig;
    rig.picker.setSize (899, 668);
    EXPECT_EQ (rig.picker.panelBounds(), juce::Rectangle<float> (4.0f, 4.0f, 891.0f, 660.0f));
    EXPECT_EQ (rig.picker.getHeaders().size(), 8u);
    rig.picker.setSize (900, 668);
    EXPECT_EQ (rig.picker.panelBounds(), juce::Rectangle<float> (14.0f, 14.0f, 872.0f, 640.0f));
    EXPECT_EQ (rig.picker.getTiles().size(), 97u);

    rig.picker.setSize (960, 668);
    const auto& tiles = rig.picker.getTiles();
    ASSERT_EQ (tiles.size(), 97u);
    // The widest band, EQ to Spectral, has 12 columns.
    for (const auto& t : tiles)
    {
        EXPECT_NEAR (t.bounds.getWidth(), (960.0f - 28.0f - 24.0f - 44.0f) / 12.0f, 1.0e-3f);
        EXPECT_NEAR (t.bounds.getHeight(), (668.0f - 28.0f - 34.0f - 16.0f - 24.0f - 90.0f) / 9.0f, 1.0e-3f);
    }
    // 11, 12 and 11 tile columns in the three bands, centred on their own.
    const int columns[] = { 11, 12, 11 };
    int b = 0;
    for (const auto& band : std::vector<std::vector<int>> { { 1, 2 }, { 0, 3, 4, 5 }, { 6, 7 } })
    {
        std::vector<EffectPicker::Tile> inBand;
        for (const auto& t : tiles)
            for (int c : band)
                for (const auto& e : categories()[(size_t) c].entries)
                    if (e.type == t.type && e.variant == t.variant)
                        inBand.push_back (t);
        EXPECT_EQ (distinct (inBand, true), columns[b++]);
        EXPECT_EQ (distinct (inBand, false), 3);
    }
    const auto close = rig.picker.closeButton.getBounds(), clear = rig.picker.clearButton.getBounds();
    EXPECT_EQ (close, juce::Rectangle<int> (960 - 14 - 10 - 22, 20, 22, 22));
    EXPECT_EQ (clear, juce::Rectangle<int> (close.getX() - 8 - 22, 20, 22, 22));
}

TEST (EffectPicker, CompactGridsPerCategory)
{
    PickerRig rig (720, 600);
    struct Grid
    {
        pid::EffectType type;   // one type of the category
        int rows, columns;
    };
    const Grid grids[] = { { pid::EQ, 2, 3 },        { pid::FilterClean, 3, 7 }, { pid::Comp, 2, 5 }, { pid::Utility, 1, 3 },
                           { pid::Sat, 2, 5 },       { pid::Rotate, 3, 5 },      { pid::Delay, 3, 6 }, { pid::Chorus, 3, 5 } };
    for (const auto& g : grids)
    {
        rig.picker.open (0, g.type, -1);
        EXPECT_EQ (distinct (rig.picker.getTiles(), false), g.rows) << g.type;
        EXPECT_EQ (distinct (rig.picker.getTiles(), true), g.columns) << g.type;
    }
    // An empty slot hides Clear and keeps the category shown last.
    rig.picker.open (3, pid::None, -1);
    EXPECT_EQ (rig.picker.shownCategory(), 7);
    EXPECT_FALSE (rig.picker.clearButton.isVisible());
    rig.picker.open (3, pid::Gain, -1);
    EXPECT_TRUE (rig.picker.clearButton.isVisible());
    EXPECT_EQ (rig.picker.clearButton.getTooltip(), "Clear fx slot 4");
}

TEST (EffectPicker, PressesPickCloseOrDoNothing)
{
    PickerRig rig;
    OnDesktop shown (rig.picker);
    MouseDriver mouse (rig.picker);

    // Never opened: a pick closes without a report.
    rig.picker.setVisible (true);
    mouse.click (rig.centreOf (rig.tileOf (pid::Delay)));
    EXPECT_FALSE (rig.picker.isVisible());
    EXPECT_TRUE (rig.picks.empty());

    struct Case
    {
        const char* what;
        std::function<juce::Point<float>()> where;
        bool closes;
        std::vector<Picked> picks;
    };
    const Case cases[] = {
        { "a tile", [&] { return rig.centreOf (rig.tileOf (pid::FilterLadder, 1)); }, true, { { 2, pid::FilterLadder, 1 } } },
        { "the current tile", [&] { return rig.centreOf (rig.tileOf (pid::Delay)); }, true, { { 2, pid::Delay, -1 } } },
        { "outside the panel", [] { return juce::Point<float> (5.0f, 300.0f); }, true, {} },
        { "a header", [&] { return rig.picker.getHeaders()[0].bounds.getCentre(); }, false, {} },
        { "between tiles", [&] { return rig.picker.getTiles()[0].bounds.getTopRight().translated (2.0f, 10.0f); }, false, {} },
    };
    for (const auto& c : cases)
    {
        rig.picks.clear();
        rig.picker.open (2, pid::Delay, -1);
        ASSERT_TRUE (rig.picker.isAnimating());
        mouse.click (c.where());
        EXPECT_EQ (rig.picker.isVisible(), ! c.closes) << c.what;
        EXPECT_EQ (rig.picker.isAnimating(), ! c.closes) << c.what;
        EXPECT_TRUE (rig.picks == c.picks) << c.what;
    }

    rig.picks.clear();
    rig.picker.open (2, pid::Delay, -1);
    rig.picker.clearButton.triggerClick();
    test::pump (20);
    EXPECT_TRUE ((rig.picks == std::vector<Picked> { { 2, pid::None, -1 } }));
    EXPECT_FALSE (rig.picker.isVisible());
}

TEST (EffectPicker, EscapeWithoutModifiersCloses)
{
    PickerRig rig;
    rig.picker.open (0, pid::EQ, -1);
    for (auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        EXPECT_FALSE (rig.picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, mods, 0)));
        EXPECT_TRUE (rig.picker.isVisible());
    }
    EXPECT_FALSE (rig.picker.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (rig.picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (rig.picker.isVisible());
    EXPECT_TRUE (rig.picks.empty());
}

TEST (EffectPicker, TouchMarksFirstAndPicksOnRelease)
{
    PickerRig rig;
    OnDesktop shown (rig.picker);
    MouseDriver mouse (rig.picker);
    touch::setTouchTest ([] (const juce::MouseEvent&) { return true; });

    rig.picker.open (1, pid::Comp, -1);
    const int first = rig.tileOf (pid::Chorus), second = rig.tileOf (pid::Flanger);
    mouse.press (rig.centreOf (first));
    EXPECT_EQ (rig.picker.hovered(), first);
    EXPECT_TRUE (rig.picks.empty());
    mouse.drag (rig.centreOf (second));
    EXPECT_EQ (rig.picker.hovered(), second);
    mouse.drag (rig.picker.getTiles()[(size_t) second].bounds.getBottomLeft().translated (1.0f, 2.0f));
    EXPECT_EQ (rig.picker.hovered(), -1);
    mouse.release (rig.picker.getTiles()[(size_t) second].bounds.getBottomLeft().translated (1.0f, 2.0f));
    EXPECT_EQ (rig.picker.hovered(), -1);
    EXPECT_TRUE (rig.picks.empty());
    EXPECT_TRUE (rig.picker.isVisible());

    mouse.press (rig.centreOf (first));
    mouse.drag (rig.centreOf (second));
    mouse.release (rig.centreOf (second));
    EXPECT_TRUE ((rig.picks == std::vector<Picked> { { 1, pid::Flanger, -1 } }));
    EXPECT_FALSE (rig.picker.isVisible());
    touch::setTouchTest ({});
}

TEST (EffectPicker, LoopsWrapAtTheirOwnLength)
{
    EXPECT_EQ (EffectPicker::loopFrame (121, 60), 1);
    EXPECT_EQ (EffectPicker::loopFrame (121, 90), 31);
    EXPECT_EQ (EffectPicker::loopFrame (-1, 60), 59);
    EXPECT_EQ (EffectPicker::loopFrame (5, 0), 0);
}

TEST (EffectPicker, OpeningAgainKeepsTheClockAndPaintsTheCurrentTile)
{
    PickerRig rig;
    OnDesktop shown (rig.picker);
    juce::SharedResourcePointer<PickerLoops> loops;
    const int users = loops->userCount();
    test::ManualClock standing (5000.0);   // the display's own frames all fall on 5 s
    rig.picker.open (4, pid::FilterDiode, 2);
    rig.picker.open (5, pid::FilterDiode, 0);
    EXPECT_TRUE (rig.picker.isAnimating());
    EXPECT_EQ (loops->userCount(), users + 1);
    EXPECT_EQ (rig.picker.openSlot(), 5);
    // The current tile is filled in the filter colour; others are dark.
    const auto shot = rig.picker.createComponentSnapshot (rig.picker.getLocalBounds());
    const auto cornerOf = [&] (int tile) {
        const auto b = rig.picker.getTiles()[(size_t) tile].bounds;
        return shot.getPixelAt ((int) b.getX() + 2, (int) b.getBottom() - 3);
    };
    EXPECT_TRUE (test::coloursNear (cornerOf (rig.tileOf (pid::FilterDiode, 0)), juce::Colour (0xff5aa9ff), 3));
    EXPECT_TRUE (test::coloursNear (cornerOf (rig.tileOf (pid::FilterDiode, 2)), juce::Colour (0xff21232c), 3));

    // Every tile shows a picture under its label: some pixels of its own colour in the picture box.
    for (const auto type : { pid::Delay, pid::Chorus, pid::Comp })
    {
        const auto& t = rig.picker.getTiles()[(size_t) rig.tileOf (type)];
        int lit = 0;
        const auto box = t.icon.getSmallestIntegerContainer();
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                lit += test::coloursNear (shot.getPixelAt (x, y), t.colour, 40) ? 1 : 0;
        EXPECT_GT (lit, 3) << type;
    }

    // Once the loops are decoded the shared clock counts 30 frames a second from its first frame,
    // and opening again does not restart it.
    for (int waited = 0; ! loops->isReady() && waited < 20000; waited += 50)
        test::pump (50);
    ASSERT_TRUE (loops->isReady());
    rig.picker.frameAt (5000.0);
    EXPECT_EQ (rig.picker.currentFrame(), 0);
    rig.picker.frameAt (5000.0 + 121.0 * 1000.0 / 30.0 + 1.0);
    EXPECT_EQ (rig.picker.currentFrame(), 121);
    rig.picker.open (5, pid::Delay, -1);
    EXPECT_EQ (rig.picker.currentFrame(), 121);

    rig.picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (loops->userCount(), users);
}

// Whatever lies under the picker in its parent: it counts the presses that reach it.
struct Beneath : juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
    void mouseDoubleClick (const juce::MouseEvent&) override { ++doubleClicks; }
    int presses = 0, releases = 0, doubleClicks = 0;
};

TEST (EffectPicker, TheRestOfAGestureThatClosedItStaysOffTheEditor)
{
    juce::Component window;
    window.setSize (960, 668);
    Beneath beneath;
    beneath.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (beneath);
    PickerRig rig;
    rig.picker.setAlwaysOnTop (true);
    window.addChildComponent (rig.picker);
    OnDesktop shown (window);
    MouseDriver mouse (window);

    const auto doubleClick = [&] (juce::Point<float> p) {
        mouse.move (p);
        mouse.press (p);
        mouse.release (p);
        mouse.press (p);
        mouse.release (p);
    };
    // A double-click on a tile picks once; its second press does not reach what is beneath.
    rig.picker.open (0, pid::Delay, -1);
    doubleClick (rig.centreOf (rig.tileOf (pid::Chorus)));
    EXPECT_TRUE ((rig.picks == std::vector<Picked> { { 0, pid::Chorus, -1 } }));
    EXPECT_FALSE (rig.picker.isVisible());
    EXPECT_EQ (beneath.presses + beneath.releases + beneath.doubleClicks, 0);
    EXPECT_TRUE (rig.picker.isShielding());

    // Once the double-click's time has passed, a press reaches the editor again.
    ASSERT_TRUE (test::pumpUntil ([&] { return ! rig.picker.isShielding(); }, juce::MouseEvent::getDoubleClickTimeout() + 5000));
    mouse.click ({ 300.0f, 300.0f });
    EXPECT_EQ (beneath.presses, 1);

    // The same for the Close button and for a press outside the panel.
    for (const auto where : { rig.picker.closeButton.getBounds().getCentre().toFloat(), juce::Point<float> (5.0f, 300.0f) })
    {
        beneath.presses = 0;
        rig.picker.open (0, pid::Delay, -1);
        doubleClick (where);
        EXPECT_FALSE (rig.picker.isVisible());
        EXPECT_EQ (beneath.presses, 0);
        ASSERT_TRUE (test::pumpUntil ([&] { return ! rig.picker.isShielding(); }, juce::MouseEvent::getDoubleClickTimeout() + 5000));
    }
    // Opening again while the rest of a gesture is kept off takes the shield away at once.
    rig.picker.open (0, pid::Delay, -1);
    mouse.click (rig.centreOf (rig.tileOf (pid::Flanger)));
    ASSERT_TRUE (rig.picker.isShielding());
    rig.picker.open (0, pid::Flanger, -1);
    EXPECT_FALSE (rig.picker.isShielding());
    rig.picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
}

TEST (EffectPicker, TheButtonsTooltipsShowInItsHintLine)
{
    PickerRig rig;
    OnDesktop shown (rig.picker);
    MouseDriver mouse (rig.picker);
    rig.picker.open (2, pid::Delay, -1);
    EXPECT_EQ (rig.picker.currentHint().text, "Choose an effect");
    mouse.move (rig.picker.closeButton.getBounds().getCentre().toFloat());
    EXPECT_EQ (rig.picker.currentHint().text, "Close without changing the slot");
    mouse.move (rig.picker.clearButton.getBounds().getCentre().toFloat());
    EXPECT_EQ (rig.picker.currentHint().text, "Clear fx slot 3");
    mouse.move (rig.centreOf (rig.tileOf (pid::Chorus)));
    EXPECT_EQ (rig.picker.currentHint().name, "Chorus:");
    mouse.move ({ 5.0f, 300.0f });
    EXPECT_EQ (rig.picker.currentHint().text, "Choose an effect");
    rig.picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
}

TEST (EffectPicker, EveryTileNameFitsItsTileInEveryLayout)
{
    // The editor's design size, the narrowest wide picker, a wide editor, and the compact layout
    // with each category shown.
    const std::pair<int, int> sizes[] = { { 960, 668 }, { 900, 668 }, { 1900, 700 }, { 720, 600 }, { 899, 668 } };
    for (auto [w, h] : sizes)
        for (int c = 0; c < (w < 900 ? 8 : 1); ++c)
        {
            PickerRig rig (w, h);
            rig.picker.open (0, categories()[(size_t) c].entries.front().type, -1);
            for (const auto& t : rig.picker.getTiles())
            {
                const auto label = tileLabel (t.type, t.variant);
                const auto band = EffectPicker::labelBand (t);
                EXPECT_LE (EffectPicker::labelFont (t).getStringWidthFloat (label), band.getWidth()) << label << " at " << w;
                EXPECT_LE (EffectPicker::labelFont (t).getHeight(), band.getHeight()) << label << " at " << w;
                EXPECT_GE (EffectPicker::labelFont (t).getHeight(), 7.0f) << label << " at " << w;
            }
        }
}

TEST (EffectPicker, EachTileStandsUnderItsOwnCategorysHeader)
{
    for (auto [w, h] : { std::pair { 960, 668 }, { 1900, 700 } })
    {
        PickerRig rig (w, h);
        const auto& headers = rig.picker.getHeaders();
        for (const auto& t : rig.picker.getTiles())
        {
            // The nearest header above the tile's column.
            const EffectPicker::Header* above = nullptr;
            for (const auto& header : headers)
                if (header.bounds.getX() <= t.bounds.getCentreX() && t.bounds.getCentreX() < header.bounds.getRight()
                    && header.bounds.getBottom() <= t.bounds.getY() && (above == nullptr || header.bounds.getY() > above->bounds.getY()))
                    above = &header;
            ASSERT_NE (above, nullptr) << t.type;
            const auto& category = categories()[(size_t) above->category];
            // A tile wears its category's colour; only the MIDI CC tile has one of its own.
            if (t.type != pid::MidiCC)
            {
                EXPECT_EQ (t.colour, category.colour) << tileLabel (t.type, t.variant) << " under " << category.name;
            }
            EXPECT_EQ (tileHint (t.type, t.variant).startsWith ("spectral:"), above->category == 5) << tileLabel (t.type, t.variant);
        }
    }
}

// A playing frame is drawn once at the display's scale and copied after that: the copy looks like
// the frame drawn the way the tool checks it, at the editor's scale and above it.
TEST (EffectPicker, APlayingFrameCopiedLooksLikeTheFrameDrawnDirectly)
{
    PickerRig rig;
    OnDesktop shown (rig.picker);
    juce::SharedResourcePointer<PickerLoops> loops;
    test::ManualClock standing (1000.0);   // the display's own frames all fall on the first
    rig.picker.open (0, pid::Delay, -1);
    ASSERT_TRUE (test::pumpUntil ([&] { return loops->isReady(); }));
    rig.picker.frameAt (1000.0);
    rig.picker.frameAt (1000.0 + 40.0 * 1000.0 / 30.0 + 1.0);
    ASSERT_EQ (rig.picker.currentFrame(), 40);

    for (float scale : { 1.0f, 1.5f })
        for (int pass = 0; pass < 2; ++pass)   // the first draws the frames, the second copies them
        {
            const test::Snapshot shot (rig.picker, scale);
            for (const auto type : { pid::Bell, pid::Comp, pid::Chorus })
            {
                const auto& t = rig.picker.getTiles()[(size_t) rig.tileOf (type)];
                const auto* loop = loops->find (t.type, t.variant);
                ASSERT_NE (loop, nullptr);
                const auto f = (size_t) EffectPicker::loopFrame (40, (int) loop->coverage.size());
                juce::Image expected (juce::Image::RGB, shot.image.getWidth(), shot.image.getHeight(), true);
                {
                    juce::Graphics g (expected);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    g.setColour (juce::Colour (0xff21232c));
                    g.fillRect (t.bounds);
                    tiles::drawFrameAsPicker (g, loop->coverage[f], loop->light.empty() ? juce::Image() : loop->light[f], t.icon, t.colour);
                }
                const auto area = (t.icon * scale).getSmallestIntegerContainer().reduced (2);
                int worst = 0;
                for (int y = area.getY(); y < area.getBottom(); ++y)
                    for (int x = area.getX(); x < area.getRight(); ++x)
                    {
                        // Averaged over 3 x 3: the copy may sit a fraction of a pixel from the direct drawing.
                        const auto mean = [x, y] (const juce::Image& image) {
                            int sum = 0;
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx)
                                    sum += image.getPixelAt (x + dx, y + dy).getRed() + image.getPixelAt (x + dx, y + dy).getGreen();
                            return sum / 9;
                        };
                        worst = std::max (worst, std::abs (mean (shot.image) - mean (expected)));
                    }
                EXPECT_LE (worst, 60) << type << " at " << scale << ", pass " << pass;
            }
        }
    rig.picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
}

// A frame's repaint covers the playing pictures alone, and what it leaves is what a whole paint of
// the same frame gives, at the editor's scale and above it: no stale or unpainted pixel.
TEST (EffectPicker, AFrameRepaintGivesWhatAWholePaintGives)
{
    PickerRig rig;
    OnDesktop shown (rig.picker);
    juce::SharedResourcePointer<PickerLoops> loops;
    test::ManualClock standing (1000.0);
    rig.picker.open (0, pid::Delay, -1);
    ASSERT_TRUE (test::pumpUntil ([&] { return loops->isReady(); }));
    rig.picker.frameAt (1000.0);
    const auto toFrame = [&] (int k) { rig.picker.frameAt (1000.0 + k * 1000.0 / 30.0 + 1.0); };
    for (float scale : { 1.0f, 1.667f })
    {
        const int w = juce::roundToInt (960.0f * scale), h = juce::roundToInt (668.0f * scale);
        // As the window paints: one scale both ways.
        const auto paint = [&] (juce::Image& image, const juce::RectangleList<int>& clip) {
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            g.addTransform (juce::AffineTransform::scale (scale));
            rig.picker.paintEntireComponent (g, true);
        };
        juce::Image image (juce::Image::ARGB, w, h, true), whole (juce::Image::ARGB, w, h, true);
        toFrame (10);
        paint (image, juce::RectangleList<int> (image.getBounds()));
        toFrame (11);
        // The frame's areas in whole display pixels, cleared, then painted.
        juce::RectangleList<int> areas;
        for (size_t i = 0; i < rig.picker.getTiles().size(); ++i)
            areas.add ((rig.picker.pictureArea ((int) i).toFloat() * scale).getSmallestIntegerContainer());
        for (const auto& r : areas)
            image.clear (r);
        paint (image, areas);
        paint (whole, juce::RectangleList<int> (whole.getBounds()));
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += ! test::coloursNear (image.getPixelAt (x, y), whole.getPixelAt (x, y), 2);
        EXPECT_EQ (differing, 0) << "at " << scale;
    }
    rig.picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
}

// The editor's own picker, opened from the chain view, under a real press.
TEST (EffectPicker, APressOnATileWritesTheSlotInTheProcessor)
{
    test::EditorRig rig;
    auto& editor = *rig.editor;
    OnDesktop shown (editor);
    editor.chainView.onPickEffect (3);
    auto& picker = *editor.picker;
    ASSERT_TRUE (picker.isVisible());
    EXPECT_EQ (picker.openSlot(), 3);

    rig.processor.undoManager.clearUndoHistory();
    const auto before = rig.processor.parameterFingerprint();
    const auto& tiles = picker.getTiles();
    const auto tile = std::find_if (tiles.begin(), tiles.end(), [] (const auto& t) { return t.type == pid::FilterLadder && t.variant == 1; });
    ASSERT_NE (tile, tiles.end());
    MouseDriver mouse (editor);
    mouse.click (picker, tile->bounds.getCentre());
    EXPECT_FALSE (picker.isVisible());
    EXPECT_EQ (rig.value (pid::slotTypeID (3)), (float) pid::FilterLadder);
    EXPECT_EQ (rig.value (pid::effectPrefix (3, pid::FilterLadder) + "mode"), 2.0f);
    EXPECT_EQ (rig.value (pid::slotEnabledID (3)), 1.0f);
    rig.processor.undoManager.undo();
    EXPECT_EQ (rig.processor.parameterFingerprint(), before);

    // The slot pager opens it too.
    ASSERT_NE (editor.slotPager, nullptr);
    editor.slotPager->onOpenPicker (6);
    EXPECT_TRUE (picker.isVisible());
    EXPECT_EQ (picker.openSlot(), 6);
}

// Every opening, the first and the later ones, at the design size and at 1.67 times it: once the
// picker has shown its first frame with the tiles' loops playing, a press on a tile picks it.
TEST (EffectPicker, APressRightAfterAnyOpeningPicks)
{
    juce::SharedResourcePointer<PickerLoops> loops;
    loops->acquire();
    ASSERT_TRUE (test::pumpUntil ([&] { return loops->isReady(); }));
    for (const float scale : { 1.0f, 1.667f })
    {
        SCOPED_TRACE (scale);
        test::EditorRig rig;
        auto& editor = *rig.editor;
        editor.setSize (juce::roundToInt (960.0f * scale), juce::roundToInt (668.0f * scale));
        OnDesktop shown (editor);
        auto& picker = *editor.picker;
        MouseDriver mouse (editor);
        const pid::EffectType picks[] = { pid::Flanger, pid::Chorus, pid::Phaser };
        for (int opening = 0; opening < 3; ++opening)
        {
            SCOPED_TRACE (opening);
            editor.chainView.onPickEffect (1);
            ASSERT_TRUE (picker.isVisible());
            // Its first display frame finds the loops; the next press lands on a playing tile.
            ASSERT_TRUE (test::pumpUntil ([&] { return picker.currentFrame() >= 0; }));
            const auto& tiles = picker.getTiles();
            const auto tile = std::find_if (tiles.begin(), tiles.end(), [&] (const auto& t) { return t.type == picks[opening]; });
            ASSERT_NE (tile, tiles.end());
            mouse.click (picker, tile->bounds.getCentre());
            EXPECT_FALSE (picker.isVisible());
            EXPECT_EQ (rig.value (pid::slotTypeID (1)), (float) picks[opening]);
            // The rest of the gesture has left before the next opening.
            test::pumpUntil ([&] { return ! picker.isShielding(); }, 3000);
        }
    }
    loops->release();
}
} // namespace
} // namespace tolvar::ui
