/*
 * Draws widgets and menu items through the editor's LookAndFeel into images and compares single
 * pixels, fonts and sizes with fixed values. The fixture installs one LookAndFeel as JUCE's
 * default, so components built in a test pick it up without being told. Snapshot renders at a
 * chosen scale but is read in component units, which lets the same coordinates serve at several
 * scales. The hover tests step a ManualClock by hand instead of waiting. Style switches such as
 * "small" or "justify" reach the drawing code as component properties, so renaming one there
 * breaks the tests here.
 */
#include "support/ManualClock.h"
#include "support/UiHarness.h"
#include "ui/LookAndFeel.h"
#include "ui/MenuHints.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
using test::coloursNear;
using test::ManualClock;
using test::Snapshot;

// The default is a plain pointer to lnf. The constructor body runs once lnf exists and the
// destructor body before lnf is destroyed, so JUCE does not keep a pointer to a dead object
// between tests.
struct LookAndFeelFixture : ::testing::Test
{
    LookAndFeelFixture() { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    ~LookAndFeelFixture() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    LookAndFeel lnf;
};

TEST_F (LookAndFeelFixture, CallOutBoxesHideWhatIsBehindThem)
{
    juce::Component parent, content;
    parent.setSize (400, 300);
    content.setSize (120, 60);   // a panel that draws no background of its own
    juce::CallOutBox box (content, { 190, 20, 20, 10 }, &parent);
    const auto picture = box.createComponentSnapshot (box.getLocalBounds());
    // The content paints nothing, so an alpha of 255 at its centre can only come from the box's
    // own background. The point has to be converted first, because the snapshot is in the box's
    // coordinates.
    const auto centre = box.getLocalPoint (&content, content.getLocalBounds().getCentre());
    EXPECT_EQ (picture.getPixelAt (centre.x, centre.y).getAlpha(), 255);
}

// A ticked item carries a tick left of its text, where a hovered one shows only its fill.
TEST_F (LookAndFeelFixture, ATickedMenuItemShowsItsTick)
{
    // The image starts fully transparent, so what is measured afterwards comes from the item
    // alone.
    const auto draw = [this] (bool highlighted, bool ticked) {
        juce::Image image (juce::Image::ARGB, 200, 24, true);
        juce::Graphics g (image);
        lnf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, highlighted, ticked, false, "Item", {}, nullptr, nullptr);
        return image;
    };
    // Columns 7 to 16 are the strip left of the text where the tick sits. The peak is taken rather
    // than the mean because a thin tick covers few pixels of the strip.
    const auto brightest = [] (const juce::Image& image) {
        float b = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 7; x < 17; ++x)
                b = std::max (b, image.getPixelAt (x, y).getBrightness());
        return b;
    };
    EXPECT_GT (brightest (draw (false, true)), 0.8f);
    EXPECT_GT (brightest (draw (true, true)), 0.8f);
    // Without a tick the strip must stay dark even when hovered, so a hover fill of brightness 0.5
    // or more would fail here.
    EXPECT_LT (brightest (draw (true, false)), 0.5f);
    EXPECT_LT (brightest (draw (false, false)), 0.5f);
}

// The expected levels fit a rise of (t / 300)² and a fall of start * (1 - t / 800)², with t in
// milliseconds. For example, 150 ms into the rise gives 0.5² = 0.25, and 200 ms into a fall from 1
// gives 0.75² = 0.5625.
TEST_F (LookAndFeelFixture, HoverLevelsRiseAndFallFromWhereTheyAre)
{
    ManualClock clock;
    juce::Component pill;

    EXPECT_EQ (hoverFade (pill, "hover", false), 0.0f);      // never hovered: nothing stored
    EXPECT_FALSE (pill.getProperties().contains ("hover_to"));
    EXPECT_EQ (hoverFade (pill, "hover", true), 0.0f);       // the first hovered paint starts at 0
    clock.now += 150.0;
    EXPECT_FLOAT_EQ (hoverFade (pill, "hover", true), 0.25f);
    // The change of direction must not jump: the fall takes the level reached so far as its start,
    // so 400 ms later it is 0.25 * (1 - 400 / 800)² = 0.0625.
    EXPECT_FLOAT_EQ (hoverFade (pill, "hover", false), 0.25f);  // leaving starts from 0.25
    clock.now += 400.0;
    EXPECT_FLOAT_EQ (hoverFade (pill, "hover", false), 0.25f * 0.25f);

    juce::Component full;
    hoverFade (full, "hover", true);
    clock.now += 400.0;
    EXPECT_FLOAT_EQ (hoverFade (full, "hover", true), 1.0f);
    EXPECT_FLOAT_EQ (hoverFade (full, "hover", false), 1.0f);
    clock.now += 200.0;
    EXPECT_FLOAT_EQ (hoverFade (full, "hover", false), 0.5625f);
    // With the 200 ms before it this makes 800 ms, the point where the fall reaches zero.
    clock.now += 600.0;
    EXPECT_FLOAT_EQ (hoverFade (full, "hover", false), 0.0f);
}

TEST_F (LookAndFeelFixture, OneRepaintRecordPerComponentDroppedWhenTheComponentGoes)
{
    ManualClock clock;
    // Holding the shared object here keeps it alive for the whole test, so the records made by
    // hoverFade can be inspected.
    juce::SharedResourcePointer<HoverFades> fades;
    auto pill = std::make_unique<juce::Component>();
    hoverFade (*pill, "hover", true);
    clock.now += 100.0;
    // An unhovered fade that never began adds nothing, so "other" starts with the next call. It
    // ends 300 ms from now, whereas "hover", begun 100 ms earlier, ends in 200 ms.
    hoverFade (*pill, "other", false);
    hoverFade (*pill, "other", true);
    // Two named fades on one component share a record that keeps the later end. This must be an
    // ASSERT, as the next line indexes the first element.
    ASSERT_EQ (fades->live().size(), 1u);
    EXPECT_DOUBLE_EQ (fades->live()[0].endMs, clock.now + 300.0);   // the later of the two fades
    EXPECT_TRUE (fades->isTimerRunning());

    // The component goes while its fade is still due to run. The callback, called directly so that
    // no real tick is awaited, must notice this, drop the record and stop the timer once none is
    // left.
    pill.reset();
    fades->timerCallback();
    EXPECT_TRUE (fades->live().empty());
    EXPECT_FALSE (fades->isTimerRunning());
}

TEST_F (LookAndFeelFixture, GrainIsOneSharedFaintNoise)
{
    auto a = grainTile(), b = grainTile();
    ASSERT_EQ (a.getWidth(), 256);
    juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    // A juce::Image is a counted handle to its pixels, so equal data pointers mean that both calls
    // returned the same tile and no second one was generated.
    EXPECT_EQ (pa.data, pb.data);
    int maxAlpha = 0, light = 0, dark = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const auto c = a.getPixelAt (x, y);
            maxAlpha = std::max (maxAlpha, (int) c.getAlpha());
            // Almost clear pixels are left out, as their premultiplied values keep too little of
            // the colour to tell light from dark. Of the 65,536 pixels, more than 5,000 must fall
            // on each side, so the grain neither only brightens nor only darkens.
            if (c.getAlpha() > 3)
                (c.getBrightness() > 0.5f ? light : dark)++;
        }
    // An alpha of 13 out of 255 is about 5%, and the lower bound of 10 keeps the noise from
    // vanishing altogether.
    EXPECT_LE (maxAlpha, 13);
    EXPECT_GE (maxAlpha, 10);
    EXPECT_GT (light, 5000);
    EXPECT_GT (dark, 5000);
}

TEST_F (LookAndFeelFixture, AccentComesFromTheNearestComponentThatHasIt)
{
    juce::Component panel, inner;
    juce::ToggleButton own, inherited, plain;
    panel.addAndMakeVisible (inner);
    inner.addAndMakeVisible (inherited);
    inner.addAndMakeVisible (own);
    // The accent is stored as a 64-bit integer because an opaque ARGB value exceeds the largest
    // signed 32-bit int. Only panel and own carry one: inherited has to pass inner, which has
    // none, and plain has no parent, so it falls back to the standard blue.
    panel.getProperties().set ("accent", (juce::int64) 0xfff2b46b);
    own.getProperties().set ("accent", (juce::int64) 0xff8fe2a8);

    EXPECT_EQ (accentOf (plain).getARGB(), 0xff5aa9ffu);
    EXPECT_EQ (accentOf (inherited).getARGB(), 0xfff2b46bu);
    EXPECT_EQ (accentOf (own).getARGB(), 0xff8fe2a8u);

    // The lit dot of a toggle is drawn in the accent it finds.
    inherited.setToggleState (true, juce::dontSendNotification);
    // At height 20 the dot is min(20 - 4, 14) = 14 wide and starts at x = 3, so its centre is (3 +
    // 7, 10), the point sampled below.
    inherited.setBounds (0, 0, 80, 20);
    for (float scale : { 1.0f, 1.5f, 2.0f })
        EXPECT_TRUE (coloursNear (Snapshot (inherited, scale).at (3.0f + 7.0f, 10.0f), juce::Colour (0xfff2b46b), 12))
            << "scale " << scale;
}

TEST_F (LookAndFeelFixture, ButtonsWithoutPropertiesGetTheStandardFrame)
{
    juce::TextButton button ("Go");
    button.setBounds (0, 0, 60, 24);
    for (float scale : { 1.0f, 1.5f, 2.0f })
    {
        // The first point lies in the fill near the top left corner, the second on the top edge,
        // where the outline runs. The outline gets a tolerance because its thin line blends with
        // its surroundings.
        Snapshot shot (button, scale);
        EXPECT_TRUE (coloursNear (shot.at (6.0f, 4.0f), juce::Colour (0xff21232c))) << "scale " << scale;
        EXPECT_TRUE (coloursNear (shot.at (30.0f, 0.75f), juce::Colour (0xff2a2c36), 8)) << "scale " << scale;
    }
    // On: accent outline, fill 78% of the way from the accent to the window colour.
    button.setToggleState (true, juce::dontSendNotification);
    // Going 78% of the way from 5aa9ff to 13141a gives roughly (35, 53, 76), a dark blue. The red
    // channel, for instance, is 90 - 0.78 * 71 ≈ 35.
    EXPECT_TRUE (coloursNear (Snapshot (button).at (6.0f, 4.0f),
                              juce::Colour (0xff5aa9ff).interpolatedWith (juce::Colour (0xff13141a), 0.78f)));
    // "corner" 0 squares even a master button: its corner pixel is the outline, not the background.
    button.getProperties().set ("master", true);
    button.getProperties().set ("corner", 0.0);
    EXPECT_TRUE (coloursNear (Snapshot (button, 2.0f).at (0.5f, 0.5f), juce::Colour (0xffdadadc), 40));
}

// A choice button is bold only while it is on, whereas a plain one is bold even when off. The font
// also stops growing with the button: at a height of 80 it is 12 high.
TEST_F (LookAndFeelFixture, FontsFollowTheButtonStyleNotTheWidget)
{
    juce::TextButton choice, plain;
    choice.getProperties().set ("choice", true);
    EXPECT_FALSE (lnf.getTextButtonFont (choice, 30).isBold());
    choice.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (lnf.getTextButtonFont (choice, 30).isBold());
    EXPECT_TRUE (lnf.getTextButtonFont (plain, 30).isBold());
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (plain, 80).getHeight(), 12.0f);

    juce::Label label;
    // The label's own size and weight are chosen to differ from the result, which shows that the
    // LookAndFeel's font wins over the one set on the label.
    label.setFont (juce::Font (30.0f, juce::Font::bold));
    const auto font = lnf.getLabelFont (label);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    EXPECT_FALSE (font.isBold());
    EXPECT_EQ (font.getTypefaceName(), "DejaVu Sans");
}

TEST_F (LookAndFeelFixture, PinnedFaceHasTheSignsTheEditorDraws)
{
    auto typeface = lnf.getPopupMenuFont().getTypefacePtr();
    // These literals are UTF-8 bytes, so they go through CharPointer_UTF8; juce::String's plain
    // char constructor is meant for ASCII.
    for (const char* sign : { "\xe2\x88\x92", "\xe2\x80\xa2", "\xe2\x86\x92", "\xe2\x99\xaa", "\xe2\x96\xbe" })
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (juce::String (juce::CharPointer_UTF8 (sign)), glyphs, offsets);
        // Each sign must map to a single glyph before glyphs[0] may be read. A glyph with an empty
        // outline would leave a blank where the editor expects a sign.
        ASSERT_EQ (glyphs.size(), 1);
        juce::Path outline;
        typeface->getOutlineForGlyph (glyphs[0], outline);
        EXPECT_FALSE (outline.isEmpty()) << sign;
    }
}

TEST_F (LookAndFeelFixture, ComboListsSpreadIntoColumnsOfSeventeen)
{
    // The count is the number of items divided by 17, rounded up: 19 and 34 give 2, and 35 gives
    // 3. The exception is 18, which stays in one column rather than putting a lone item in a
    // second.
    for (auto [items, columns] : { std::pair { 18, 1 }, { 19, 2 }, { 34, 2 }, { 35, 3 } })
    {
        juce::ComboBox box;
        // Ids start at 1 because a ComboBox uses 0 for "nothing selected".
        for (int i = 1; i <= items; ++i)
            box.addItem (juce::String (i), i);
        juce::Label label;
        const auto options = lnf.getOptionsForComboBoxPopupMenu (box, label);
        // Equal minimum and maximum pin the number of columns, so the menu cannot pick another one
        // to suit the screen.
        EXPECT_EQ (options.getMinimumNumColumns(), columns) << items;
        EXPECT_EQ (options.getMaximumNumColumns(), columns) << items;
        EXPECT_EQ (options.getStandardItemHeight(), 24);
    }
}

// The tick and the text of a ticked item read as two things: the text starts clear of the tick, at
// both scales, whatever letter it starts with.
TEST_F (LookAndFeelFixture, ATickedItemsTextStandsClearOfItsTick)
{
    for (const float scale : { 1.0f, 2.0f })
        for (const char* text : { "-6 dB", "Copy", "1/4", "Wide" })
        {
            // The image grows with the scale and the transform enlarges the drawing to match, so
            // the item is still laid out in 200 x 24 units. The inner block ends the Graphics
            // before the pixels are read.
            juce::Image image (juce::Image::ARGB, (int) (200 * scale), (int) (24 * scale), true);
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                lnf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, true, false, text, {}, nullptr, nullptr);
            }
            // The columns that hold a bright pixel: the tick's, then the text's.
            const auto lit = [&] (int x) {
                // One bright pixel makes a column count as lit. The threshold has to stay above
                // the brightness of the ticked row's fill, or the gap between tick and text would
                // count as lit too.
                for (int y = 0; y < image.getHeight(); ++y)
                    if (image.getPixelAt (x, y).getBrightness() > 0.45f)
                        return true;
                return false;
            };
            // The scan moves right through four runs: the dark margin, the tick, the gap and the
            // first column of the text. The loops share x, so their order matters.
            int x = 0;
            while (x < image.getWidth() && ! lit (x))
                ++x;
            while (x < image.getWidth() && lit (x))
                ++x;
            // This is the first dark column after the tick, so x - tickEnd below is the width of
            // the gap in pixels. Dividing by the scale turns it into units: at scale 2 the gap
            // must be at least 8 pixels.
            const int tickEnd = x;
            while (x < image.getWidth() && ! lit (x))
                ++x;
            // If no text follows the tick, x runs to the image's width, and the gap measured below
            // would mean nothing.
            ASSERT_LT (x, image.getWidth()) << text << " at " << scale;
            EXPECT_GE ((float) (x - tickEnd) / scale, 4.0f) << text << " at " << scale << ": tick ends at "
                                                            << (float) tickEnd / scale << ", text starts at " << (float) x / scale;
        }
}

TEST_F (LookAndFeelFixture, PopupItemsMeasureAndDrawTheirStates)
{
    int w = 0, h = 0;
    // A separator has a fixed size whatever its text. An ordinary item adds 48 units to the
    // rounded-up text width, and a standard height of 0 selects 24, while a positive one such as
    // 30 is used as given.
    lnf.getIdealPopupMenuItemSize ("-", true, 0, w, h);
    EXPECT_EQ (std::pair (w, h), std::pair (50, 9));
    lnf.getIdealPopupMenuItemSize ("Routing", false, 0, w, h);
    EXPECT_EQ (h, 24);
    EXPECT_EQ (w, (int) std::ceil (lnf.getPopupMenuFont().getStringWidthFloat ("Routing")) + 48);
    lnf.getIdealPopupMenuItemSize ("Routing", false, 30, w, h);
    EXPECT_EQ (h, 30);

    struct Case
    {
        bool active, highlighted, ticked;
        juce::uint32 backdrop;
    };
    // Hovering decides the fill before the tick does: both hovered active rows expect 5a5a5f, and
    // only the unhovered ticked one 4a4a4e. An inactive item gets no fill even when highlighted,
    // so the black painted beforehand remains.
    for (auto c : { Case { true, false, true, 0xff4a4a4e }, Case { true, true, true, 0xff5a5a5f },
                    Case { true, true, false, 0xff5a5a5f }, Case { false, true, false, 0xff000000 } })
    {
        juce::Image image (juce::Image::ARGB, 200, 24, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        lnf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, c.active, c.highlighted, c.ticked, false, "Item", {},
                               nullptr, nullptr);
        // Column 190 is near the right end, beyond the short text, so the pixel shows the row's
        // fill alone.
        EXPECT_TRUE (coloursNear (image.getPixelAt (190, 12), juce::Colour (c.backdrop)))
            << c.active << c.highlighted << c.ticked;
    }
}

TEST_F (LookAndFeelFixture, MenuHighlightIsRememberedUntilItsOwnItemIsRedrawnPlain)
{
    juce::Component owner;
    const auto options = juce::PopupMenu::Options().withTargetComponent (&owner);
    juce::PopupMenu::Item first, second;
    first.itemID = 1;
    first.text = "One";
    second.itemID = 2;
    second.text = "Two";

    // This is a reference to the shared record, so the later checks see each change without
    // fetching it again. The last itemDrawn call also leaves the record empty for whatever test
    // runs next.
    auto& h = menuHints::highlight();
    menuHints::itemDrawn (first, options, true);
    EXPECT_EQ (h.itemId, 1);
    menuHints::itemDrawn (second, options, true);   // the pointer moved on
    // Repaints can arrive in this order when the pointer moves from one row to the next. A plain
    // redraw may clear the highlight only if it is for the remembered item, otherwise item 1 would
    // wipe out item 2.
    menuHints::itemDrawn (first, options, false);   // the old one repainted plain afterwards
    EXPECT_EQ (h.itemId, 2);
    // The id matches but the options name no target component, so this counts as a different menu
    // and the highlight stays.
    menuHints::itemDrawn (second, juce::PopupMenu::Options(), false);   // another menu's item
    EXPECT_EQ (h.itemId, 2);
    menuHints::itemDrawn (second, options, false);
    EXPECT_EQ (h.itemId, 0);
    EXPECT_TRUE (h.itemText.isEmpty());

    // A hint is stored on the owner under "menuHint" followed by the item id, so a negative id
    // simply puts its minus sign into the key.
    menuHints::set (owner, -3, "Minus: three");
    EXPECT_EQ (owner.getProperties()["menuHint-3"].toString(), "Minus: three");
}

TEST_F (LookAndFeelFixture, KnobRadiusIsClampedAndTheArcShowsTheValue)
{
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange (0.0, 1.0);
    // Angles run clockwise from 12 o'clock, so 0.5 lies at 2 pi, straight up. The value arc
    // therefore covers 9 o'clock (1.5 pi) but not 3 o'clock (2.5 pi), which is why those two
    // points are compared.
    knob.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    knob.setBounds (0, 0, 100, 100);   // r = 24, the upper clamp
    knob.setValue (0.5);
    Snapshot shot (knob, 2.0f);
    // The ring runs from 0.54 r to r - t; its middle at 9 o'clock is on the value arc, at 3 o'clock not.
    const auto ringMiddle = (0.54f * 24.0f + 24.0f - 2.4f) / 2.0f;
    EXPECT_TRUE (coloursNear (shot.at (50.0f - ringMiddle, 50.0f), juce::Colour (0xff5aa9ff), 6));
    EXPECT_TRUE (coloursNear (shot.at (50.0f + ringMiddle, 50.0f), juce::Colour (0xff0e0f13), 6));
    EXPECT_TRUE (coloursNear (shot.at (50.0f, 50.0f - 30.0f), juce::Colour (0x00000000), 0));   // outside r = 24
}
TEST_F (LookAndFeelFixture, ToggleDotsAndComboChevronsSitWhereTheirSwitchesSay)
{
    // Dot diameter min(h - 4, 14), or min(h - 4, 10) with "small"; off, so there is no glow.
    for (auto [height, small, d] : { std::tuple { 12, false, 8 }, { 30, true, 10 }, { 30, false, 14 } })
    {
        juce::ToggleButton toggle;
        toggle.setBounds (0, 0, 80, height);
        if (small)
            toggle.getProperties().set ("small", true);
        const Snapshot shot (toggle, 2.0f);
        const auto cy = (float) height / 2.0f;
        // The dot starts at x = 3, so its centre is 3 + d / 2. The next check, 1.5 units past its
        // right edge, must find nothing drawn: for d = 10 the two points are at 8 and 14.5.
        EXPECT_TRUE (coloursNear (shot.at (3.0f + (float) d / 2.0f, cy), juce::Colour (0xff060709), 4)) << height << small;
        EXPECT_EQ (shot.at (3.0f + (float) d + 1.5f, cy).getAlpha(), 0) << height << small;
    }

    // Chevrons: the bottom point of the stroke at X + 3.5 in the combo colour.
    struct Case
    {
        const char* name;
        // Each case changes the box through its own function, as some switches are properties and
        // one is a colour. X is the chevron's left end: 9 units from the right edge with "justify"
        // set to right, 10 otherwise.
        std::function<void (juce::ComboBox&)> setUp;
        float X;
        juce::uint32 colour;
    };
    const Case cases[] = {
        { "right", [] (juce::ComboBox& b) { b.getProperties().set ("justify", "right"); }, 120.0f - 9.0f, 0xff5aa9ff },
        { "compact", [] (juce::ComboBox& b) { b.getProperties().set ("compact", true); }, 120.0f - 10.0f, 0xff5aa9ff },
        { "transparent text", [] (juce::ComboBox& b) { b.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack); },
          120.0f - 10.0f, 0xff5aa9ff },
        { "neutral", [] (juce::ComboBox& b) { b.getProperties().set ("neutral", true); b.getProperties().set ("justify", "right"); },
          120.0f - 9.0f, 0xffe0e2ea },
    };
    for (const auto& c : cases)
    {
        juce::ComboBox box;
        box.addItem ("Tape", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setBounds (0, 0, 120, 24);
        c.setUp (box);
        // Setting a property does not make the box lay itself out again, so resized is called by
        // hand to position the text for the new switches.
        box.resized();
        const Snapshot shot (box, 4.0f);
        // The stroke is thin, so the picture is taken at scale 4 and the colour gets a wide
        // tolerance. The point 2 units left of the chevron must be clear, which catches one drawn
        // too far left or too wide.
        EXPECT_TRUE (coloursNear (shot.at (c.X + 3.5f, 12.0f + 1.4f), juce::Colour (c.colour), 60)) << c.name;
        EXPECT_EQ (shot.at (c.X - 2.0f, 12.0f + 1.4f).getAlpha(), 0) << c.name;
    }

    // Left justification: the chevron follows the text, 5 units after its end.
    juce::ComboBox box;
    box.addItem ("Tape", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setBounds (0, 0, 120, 24);
    // The position depends on the measured text, so it is taken from the same font the box draws
    // with. X is tw + 7: a gap of 5 after text that begins 2 units in.
    const auto tw = lnf.getComboBoxFont (box).getStringWidthFloat ("Tape");
    EXPECT_TRUE (coloursNear (Snapshot (box, 4.0f).at (tw + 7.0f + 3.5f, 12.0f + 1.4f), juce::Colour (0xff5aa9ff), 60));

    // Disabled: text and chevron at alpha 0x59.
    box.getProperties().set ("justify", "right");
    box.setEnabled (false);
    // This is the chevron's bottom point again, at x = 114.5. An alpha of 0x59 is 89 out of 255,
    // about 35%, and the tolerance of 20 allows for the stroke's soft edges.
    const auto c = Snapshot (box, 4.0f).at (120.0f - 9.0f + 3.5f, 12.0f + 1.4f);
    EXPECT_NEAR (c.getAlpha(), 0x59, 20);
}
} // namespace
} // namespace tolvar::ui
