/*
 * Draws the editor's buttons, menus, combo boxes, labels and sliders in place of the JUCE
 * defaults. One class serves several looks: the drawing methods read named properties off a
 * component, such as "master", "choice" or "compact", and take the accent from the nearest
 * component up the parent chain that sets one. A combo box is split between methods:
 * positionComboBoxText places the label, drawLabel paints its text and drawComboBox puts the
 * chevron after it, so their margins, font and justification must agree. The constructor fills the
 * colour table that findColour falls back on when a component has no colour of its own.
 */
#include "ui/LookAndFeel.h"

#include "ui/Fonts.h"
#include "ui/MenuHints.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
using juce::Colour;

constexpr juce::uint32 textColour = 0xffe0e2ea, dimText = 0xff7e8290, panelGrey = 0xff21232c,
                       lineGrey = 0xff2a2c36, windowColour = 0xff13141a;

// Zero points up and angles grow clockwise, as in JUCE's arcs and pie segments, hence sine for x
// and minus cosine for y. With radius 10, a quarter turn lands 10 to the right of the centre.
juce::Point<float> onCircle (float cx, float cy, float radius, float angle)
{
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

// Clamps first, because a value outside 0 to 255 would wrap in the cast to a byte. A proportion of
// 0.75 gives 191.
juce::uint8 alphaByte (float proportion)
{
    if (proportion <= 0.0f)
        return 0;
    if (proportion >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (255.0f * proportion);
}

Colour withAlphaScaled (Colour c, float factor)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * factor)));
}

// An unset or unknown "justify" gives left. drawComboBox tests the result for centred and right to
// place its chevron, so a new value here needs a branch there too.
juce::Justification comboJustification (const juce::ComboBox& box)
{
    const auto justify = box.getProperties()["justify"].toString();
    if (justify == "centred")
        return juce::Justification::centred;
    if (justify == "right")
        return juce::Justification::centredRight;
    return juce::Justification::centredLeft;
}

// The chevron and the text both take their colour from here, so they match. A disabled box gets
// alpha 0x59, about 35 %, which replaces the alpha the colour had.
Colour comboColour (const juce::ComboBox& box)
{
    auto c = isSwitchOn (box, "neutral") ? Colour (textColour) : accentOf (box);
    return box.isEnabled() ? c : c.withAlpha ((juce::uint8) 0x59);
}

// The line is laid out from x = 0, so the right edge of its bounds is its width. The -1 takes in
// all the glyphs and the true counts whitespace, so a trailing space widens the result.
float textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getRight();
}

// The hole is given as a share of the radius, not in pixels, which is why callers pass inner /
// outer.
void fillPie (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float innerProportion)
{
    juce::Path p;
    p.addPieSegment (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, from, to, innerProportion);
    g.fillPath (p);
}

// Paints from back to front: a dark disc, the hover tint over the travel not yet used, the value
// ring, the end stops, and last the cap that covers the middle. The angle a and sliderPos describe
// the same position, one in radians and one from 0 to 1.
void drawStandardKnob (juce::Graphics& g, float cx, float cy, float r, float a, float sliderPos, float startAngle,
                       float endAngle, Colour fill, bool hovered)
{
    g.setColour (Colour (0xff0e0f13));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    // With r = 20, t is 2, so the ring runs from radius 10.8 to 18 and the cap below has radius
    // 8.8. The floor of 1.5 takes effect for r under 15. At r = 4, the least that drawRotarySlider
    // passes, the cap still has a radius of 0.66.
    const auto t = juce::jmax (1.5f, 0.1f * r);
    const auto outer = r - t, inner = 0.54f * r;
    // The margin of 0.001 skips a segment with no visible sweep when the value sits at the end of
    // its travel. The test before the value ring does the same at the start.
    if (hovered && a < endAngle - 0.001f)
    {
        g.setColour (Colour (0xff26272c).interpolatedWith (fill, 0.08f));
        fillPie (g, cx, cy, outer, a, endAngle, inner / outer);
    }
    if (a > startAngle + 0.001f)
    {
        g.setColour (hovered ? fill.withMultipliedBrightness (1.12f) : fill);
        fillPie (g, cx, cy, outer, startAngle, a, inner / outer);
    }

    g.setColour (Colour (hovered ? 0x99464954 : 0x66464954));
    const auto stop = [&] (float angle) {
        g.drawLine (juce::Line<float> (onCircle (cx, cy, inner + 1.0f, angle), onCircle (cx, cy, outer - 1.0f, angle)), 1.2f);
    };
    // A stop is drawn only while the value is away from that end; at the end itself the ring's own
    // edge is there instead.
    if (sliderPos < 0.005f)
        stop (startAngle);
    if (sliderPos < 0.995f)
        stop (endAngle);

    const auto cap = inner - t;
    g.setColour (Colour (0xff17181d));
    g.fillEllipse (cx - cap, cy - cap, 2.0f * cap, 2.0f * cap);
    g.setColour (Colour (0xff07080a));
    g.drawEllipse (cx - cap, cy - cap, 2.0f * cap, 2.0f * cap, 1.0f);
}

// Paints a thin arc around a raised cap with a pointer. An inactive knob ignores both the hover
// and the fill colour: its arcs are grey, its cap is darker and its pointer is dimmed.
void drawMasterKnob (juce::Graphics& g, float cx, float cy, float r, float a, float startAngle, float endAngle,
                     Colour fill, bool hovered, bool inactive)
{
    const auto R = r - 1.0f;
    const juce::PathStrokeType stroke (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    juce::Path track;
    track.addCentredArc (cx, cy, R, R, 0.0f, startAngle, endAngle, true);
    g.setColour (Colour (hovered && ! inactive ? 0xff66666b : 0xff46464a));
    g.strokePath (track, stroke);
    if (a > startAngle + 0.001f)
    {
        juce::Path value;
        value.addCentredArc (cx, cy, R, R, 0.0f, startAngle, a, true);
        g.setColour (inactive ? Colour (0xff5e5e63) : fill);
        g.strokePath (value, stroke);
    }

    // The cap has radius k and the rim reaches one pixel further out. With r = 20, k is 15.4, the
    // rim's radius is 16.4, and the shadow has a blur of 9 and falls 4 pixels down.
    const auto k = r - 4.6f;
    juce::Path rim;
    const auto rimSide = juce::jmax (0.0f, 2.0f * (k + 1.0f));
    rim.addEllipse (cx - rimSide * 0.5f, cy - rimSide * 0.5f, rimSide, rimSide);
    juce::DropShadow (Colour (0xb2000000), juce::roundToInt (0.45f * r), { 0, juce::roundToInt (0.22f * r) })
        .drawForPath (g, rim);
    g.setColour (Colour (0xff161618));
    g.fillPath (rim);

    const auto b = inactive ? 0.72f : 1.0f;
    g.setGradientFill (juce::ColourGradient (Colour (0xff56565a).withMultipliedBrightness (b), cx, cy - k,
                                             Colour (0xff404044).withMultipliedBrightness (b), cx, cy + k, false));
    g.fillEllipse (cx - k, cy - k, 2.0f * k, 2.0f * k);

    const juce::Rectangle<float> insetCircle (cx - k + 0.5f, cy - k + 0.5f, juce::jmax (0.0f, 2.0f * k - 1.0f),
                                              juce::jmax (0.0f, 2.0f * k - 1.0f));
    // Two strokes share one circle: a light one that fades out from the top to the centre, then a
    // dark one that fades in from the centre to the bottom. Together they make the cap look lit
    // from above.
    g.setGradientFill (juce::ColourGradient (Colour (0xff8a8a8e).withMultipliedBrightness (b), cx, cy - k,
                                             Colour (0x0056565a), cx, cy, false));
    g.drawEllipse (insetCircle, 1.0f);
    g.setGradientFill (juce::ColourGradient (Colour (0x00303034), cx, cy, Colour (0xff303034), cx, cy + k, false));
    g.drawEllipse (insetCircle, 1.0f);

    juce::Path pointer;
    pointer.startNewSubPath (onCircle (cx, cy, 0.18f * k, a));
    pointer.lineTo (onCircle (cx, cy, 0.86f * k, a));
    const juce::PathStrokeType pointerStroke (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // The pointer's shadow is the same path moved down by 0.8, and it has to be stroked first so
    // that the pointer covers it.
    g.setColour (Colour (0x59000000));
    g.strokePath (pointer, pointerStroke, juce::AffineTransform::translation (0.0f, 0.8f));
    g.setColour (Colour (inactive ? 0xff8c8c91 : 0xffededed));
    g.strokePath (pointer, pointerStroke);
}

// Splits the height into thirds: the texts take the first and the last, the arrow the middle. A
// button 36 high gives H = 30, so the texts are 10 high at y = 3 and y = 23, and the arrow runs
// from 14 to 22. The arrow does not scale, so H must be at least 24 for it to stay within its
// third.
void drawStackedText (juce::Graphics& g, juce::TextButton& button, const juce::String& upper,
                      const juce::String& lower, Colour colour)
{
    const auto W = juce::jmax (0.0f, (float) button.getWidth() - 4.0f);
    const auto H = juce::jmax (0.0f, (float) button.getHeight() - 6.0f);
    g.setColour (colour);
    g.setFont (baseFont (11.5f, true));
    g.drawText (upper, juce::Rectangle<float> (2.0f, 3.0f, W, H / 3.0f), juce::Justification::centred, false);
    g.drawText (lower, juce::Rectangle<float> (2.0f, 3.0f + 2.0f * H / 3.0f, W, H / 3.0f), juce::Justification::centred, false);

    const auto cx = 2.0f + W / 2.0f, cy = 3.0f + H / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (cx, cy - 4.0f);
    arrow.lineTo (cx, cy + 4.0f);
    arrow.startNewSubPath (cx - 3.0f, cy + 1.0f);
    arrow.lineTo (cx, cy + 4.0f);
    arrow.lineTo (cx + 3.0f, cy + 1.0f);
    g.strokePath (arrow, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// A missing property counts as off, and so does one that holds false or 0. Only the component
// itself is asked, not its parents, unlike accentOf.
bool isSwitchOn (const juce::Component& component, const char* key)
{
    const auto& props = component.getProperties();
    const juce::Identifier id (key);
    return props.contains (id) && (bool) props[id];
}

// Starts at the component and climbs through its parents, so an "accent" set on a panel colours
// everything inside it, and one set closer wins. The property holds the ARGB value as an integer;
// reading it through 64 bits keeps opaque colours whole, as they are above the range of a signed
// 32-bit integer. A component without a parent and without the property gets the default.
Colour accentOf (const juce::Component& component)
{
    static const juce::Identifier accent ("accent");
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->getProperties().contains (accent))
            return Colour ((juce::uint32) (juce::int64) c->getProperties()[accent]);
    return Colour (LookAndFeel::defaultAccent);
}

// Up to 18 items stay in one column. Beyond that the division rounds up to columns of at most 17:
// 19 items give 35 / 17 = 2, 34 still give 2, and 35 give 51 / 17 = 3.
int comboColumns (int numItems)
{
    return numItems <= 18 ? 1 : (numItems + 16) / 17;
}

// Only the top left corner of the area counts; the light is 8 pixels across whatever size is
// passed.
void drawOnLight (juce::Graphics& g, juce::Rectangle<float> area, bool on)
{
    const auto x = area.getX(), y = area.getY();
    g.setColour (Colour (on ? 0xffededed : 0xff1c1c1f));
    g.fillEllipse (x, y, 8.0f, 8.0f);
    // The glow reaches 2 pixels past the light on each side, so the caller must leave that much
    // room around it. drawToggleButton does so with x = 3.
    if (on)
    {
        g.setColour (Colour (0x29ededed));
        g.fillEllipse (x - 2.0f, y - 2.0f, 12.0f, 12.0f);
    }
    g.setColour (Colour (0x802a2c36));
    g.drawEllipse (x, y, 8.0f, 8.0f, 1.0f);
}

// The tile is made on the first call and kept. juce::Image is a handle to shared pixels, so a
// caller that drew into the result would change it for the others as well. The fixed seed gives
// the same grain in each run.
juce::Image grainTile()
{
    static const juce::Image tile = [] {
        juce::Image image (juce::Image::ARGB, 256, 256, true);
        juce::Random random (27159);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
            {
                const auto first = random.nextFloat();
                // Two uniform numbers added, less one, give a triangular spread from -1 to 1, so
                // faint specks are more common than strong ones. The sign picks white or black,
                // and the size sets the alpha, which stays at or below 13 because 0.05 * 255 is
                // 12.75.
                const auto u = first + random.nextFloat() - 1.0f;
                const auto alpha = (juce::uint8) juce::roundToInt (std::abs (u) * 0.05f * 255.0f);
                pixels.setPixelColour (x, y, Colour (u > 0.0f ? 0xffffffff : 0xff000000).withAlpha (alpha));
            }
        return image;
    }();
    return tile;
}

// These are defaults only: a colour set on a component takes precedence wherever findColour is
// asked. Many shades below are constants in the drawing code and do not follow this table.
LookAndFeel::LookAndFeel()
{
    static constexpr std::pair<int, juce::uint32> palette[] = {
        { juce::ResizableWindow::backgroundColourId, windowColour },
        { juce::Label::textColourId, textColour },
        { juce::Label::backgroundColourId, 0x00000000 },
        { juce::Slider::backgroundColourId, lineGrey },
        { juce::Slider::textBoxTextColourId, textColour },
        { juce::Slider::rotarySliderFillColourId, defaultAccent },
        { juce::ScrollBar::thumbColourId, defaultAccent },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
        { juce::ComboBox::backgroundColourId, panelGrey },
        { juce::ComboBox::textColourId, textColour },
        { juce::ComboBox::outlineColourId, lineGrey },
        { juce::ComboBox::arrowColourId, dimText },
        { juce::ComboBox::buttonColourId, panelGrey },
        // Alpha 0xfe keeps the menu window non-opaque, so its rounded corners stay transparent.
        { juce::PopupMenu::backgroundColourId, 0xfe3a3a3d },
        { juce::PopupMenu::textColourId, 0xfff0f0f2 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff5a5a5f },
        { juce::PopupMenu::highlightedTextColourId, 0xfff0f0f2 },
        { juce::TextButton::buttonColourId, panelGrey },
        { juce::TextButton::buttonOnColourId, 0xff23354c },
        { juce::TextButton::textColourOffId, textColour },
        { juce::TextButton::textColourOnId, defaultAccent },
        { juce::ToggleButton::textColourId, textColour },
        { juce::ToggleButton::tickColourId, defaultAccent },
        { juce::ToggleButton::tickDisabledColourId, lineGrey },
    };
    for (const auto& [id, argb] : palette)
        setColour (id, Colour (argb));
}

LookAndFeel::~LookAndFeel() = default;

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const Colour&, bool highlighted, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const bool on = button.getToggleState();
    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);

    // The looks are tested in order and the first match returns, so "choice" wins over "solid",
    // and the properties read further down have no effect on either.
    if (isSwitchOn (button, "choice"))
    {
        // The inset of one pixel leaves room for the outline, which is 1.2 wide and so reaches 0.6
        // outside the pill.
        const juce::Rectangle<float> pill (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));
        const auto corner = pill.getHeight() * 0.5f;
        if (on)
        {
            g.setColour (highlighted ? onColour.brighter (0.12f) : onColour);
            g.fillRoundedRectangle (pill, corner);
        }
        // hoverFade is called in both states, with false as its target while the button is on, and
        // the outline is drawn only on a button that is off. A v of 0.5 gives the outline an alpha
        // of 96.
        const auto v = hoverFade (button, "hover", highlighted && ! on);
        if (! on && v > 0.0f)
        {
            g.setColour (onColour.withAlpha (alphaByte (0.75f * v)));
            g.drawRoundedRectangle (pill, corner, 1.2f);
        }
        return;
    }

    // The half-pixel inset puts the one-pixel border on whole pixels, so it is sharp and its outer
    // half is not cut off.
    const juce::Rectangle<float> box (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));
    if (isSwitchOn (button, "solid"))
    {
        Colour c = on ? (highlighted ? onColour.brighter (0.15f) : onColour)
                      : Colour (highlighted ? 0xff9497a3 : 0xff7e8290);
        g.setColour (c);
        g.fillRoundedRectangle (box, 3.0f);
        return;
    }

    const bool master = isSwitchOn (button, "master");
    const auto accent = accentOf (button);
    // An on button mixes 78 % of the window colour into its accent, which leaves a dark tint as
    // the fill, while the border below carries the accent at full strength. A "master" button uses
    // greys only and ignores the accent.
    Colour fill = master ? Colour (on ? 0xff55555b : highlighted ? 0xff2a2a2e : 0xff1f1f22)
                         : on ? accent.interpolatedWith (Colour (windowColour), 0.78f)
                              : Colour (highlighted ? lineGrey : panelGrey);
    const auto& props = button.getProperties();
    // The first match wins: an explicit "corner", then "flat", then "master". The test is for
    // presence, so a "corner" of 0 counts and gives square corners.
    const float corner = props.contains ("corner") ? (float) props["corner"]
                       : isSwitchOn (button, "flat")     ? 0.0f
                       : master                    ? 1.0f
                                                   : 4.0f;
    g.setColour (fill);
    g.fillRoundedRectangle (box, corner);
    g.setColour (master ? Colour (on ? 0xffdadadc : 0xff45454b) : on ? accent : Colour (lineGrey));
    g.drawRoundedRectangle (box, corner, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // The flag is false only for a "choice" button that is off, so the font of such a button
    // depends on its toggle state and not just on its properties.
    return baseFont (12.0f, ! (isSwitchOn (button, "choice") && ! button.getToggleState()));
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto text = button.getButtonText();
    // The separator is written as UTF-8 bytes and has to go through CharPointer_UTF8, because
    // juce::String's plain char constructor expects ASCII.
    const auto arrow = juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92"));
    // A "stacked" button whose text lacks the separator falls through to the library's drawing,
    // which shows the text as usual.
    if (isSwitchOn (button, "stacked") && text.contains (arrow))
    {
        auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                 : juce::TextButton::textColourOffId);
        if (! button.isEnabled())
            colour = withAlphaScaled (colour, 0.5f);
        // Only the first separator splits the text; a second one would stay in the lower half.
        // Trimming removes the spaces around it, so both halves centre properly.
        drawStackedText (g, button, text.upToFirstOccurrenceOf (arrow, false, false).trim(),
                         text.fromFirstOccurrenceOf (arrow, false, false).trim(), colour);
        return;
    }
    juce::LookAndFeel_V2::drawButtonText (g, button, highlighted, down);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const bool on = button.getToggleState();
    const auto text = button.getButtonText();

    if (isSwitchOn (button, "master"))
    {
        drawOnLight (g, { 3.0f, h / 2.0f - 4.0f, 8.0f, 8.0f }, on);
        // On a button narrower than 20 the gap shrinks to the width, so the text area becomes
        // empty instead of negative.
        const auto gap = juce::jmin (w, 20.0f);
        g.setColour (Colour (on ? textColour : dimText));
        g.setFont (baseFont (12.0f, false));
        g.drawText (text, juce::Rectangle<float> (gap, 0.0f, w - gap, h), juce::Justification::centredLeft, true);
        return;
    }

    const bool small = isSwitchOn (button, "small");
    // The dot leaves 2 pixels above and below and never exceeds 10 or 14. With h = 24 and no
    // "small", d is 14, the dot sits at y = 5, the gap is 20 and the text starts at 28. Under a
    // height of 4, d is negative, which is why the sizes below are clamped.
    const auto d = juce::jmin (h - 4.0f, small ? 10.0f : 14.0f);
    const auto gap = juce::jmin (w, 6.0f + d);
    const auto accent = accentOf (button);
    const juce::Rectangle<float> dot (3.0f, (h - d) / 2.0f, juce::jmax (0.0f, d), juce::jmax (0.0f, d));
    g.setColour (on ? accent : Colour (0xff060709));
    g.fillEllipse (dot);
    if (on)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x29));
        g.fillEllipse (1.0f, (h - d) / 2.0f - 2.0f, juce::jmax (0.0f, d + 4.0f), juce::jmax (0.0f, d + 4.0f));
    }
    g.setColour (Colour (0x802a2c36));
    g.drawEllipse (dot, 1.0f);

    g.setColour (Colour (on ? textColour : dimText));
    g.setFont (baseFont (small ? 11.0f : 12.0f, false));
    g.drawText (text, juce::Rectangle<float> (small ? gap + 1.0f : gap + 8.0f, 0.0f, w - gap, h),
                juce::Justification::centredLeft, true);
}

//==============================================================================
// The library's box is 80 % opaque, and the crossover, follower and trigger panels it holds draw no
// background of their own: the editor showed through them.
void LookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path, juce::Image& shadow)
{
    // The image comes in by reference and the caller keeps it, so the costly blur is worked out
    // only when it is null and reused by later paints.
    if (shadow.isNull())
    {
        shadow = { juce::Image::ARGB, box.getWidth(), box.getHeight(), true };
        juce::Graphics g2 (shadow);
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 2 }).drawForPath (g2, path);
    }
    // Images are drawn with the opacity of the current colour, so an opaque one must be set first
    // or the shadow could come out fainter.
    g.setColour (juce::Colours::black);
    g.drawImageAt (shadow, 0, 0);
    g.setColour (Colour (0xff1a1b22));
    g.fillPath (path);
    g.setColour (Colour (lineGrey));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Unlike the palette's entry for the same grey, this fill is fully opaque. Only the corners
    // outside the rounded shape are left unpainted.
    g.setColour (Colour (0xff3a3a3d));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 8.0f);
    g.setColour (Colour (0xff55555a));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 8.0f, 1.0f);
}

// The item's icon is accepted but not drawn. Separators return early; other items paint the plate
// first, then tick, arrow, shortcut and text on top of it.
void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable*, const Colour* itemColour)
{
    const auto x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth();
    const auto h = juce::jmax (0.0f, (float) area.getHeight());
    if (isSeparator)
    {
        g.setColour (Colour (0xff55555a));
        g.fillRect (x + 11.0f, y + h / 2.0f, juce::jmax (0.0f, w - 22.0f), 1.0f);
        return;
    }

    // A ticked item has a plate even when the mouse is elsewhere, in a darker grey than the
    // hovered one, and hovering wins when both apply. An inactive item gets no hover plate.
    if (isTicked || (isHighlighted && isActive))
    {
        g.setColour (Colour (isHighlighted && isActive ? 0xff5a5a5f : 0xff4a4a4e));
        g.fillRoundedRectangle (x + 7.0f, y + 1.0f, juce::jmax (0.0f, w - 14.0f),
                                juce::jmax (0.0f, (float) area.getHeight() - 2.0f), 4.0f);
    }

    auto colour = itemColour != nullptr ? *itemColour : Colour (isActive ? 0xfff0f0f2 : 0xff8e8e94);
    // The fade applies to a colour supplied by the item too, which would otherwise look the same
    // whether the item can be chosen or not.
    if (! isActive)
        colour = withAlphaScaled (colour, 0.6f);

    if (isTicked)
    {
        // The tick, so a chosen item does not read as the hovered one.
        const auto cy = y + h / 2.0f;
        juce::Path tick;
        tick.startNewSubPath (x + 9.5f, cy);
        tick.lineTo (x + 11.5f, cy + 2.5f);
        tick.lineTo (x + 15.0f, cy - 3.0f);
        g.setColour (colour);
        g.strokePath (tick, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // A ticked item's text moves right, clear of its tick.
    const auto textLeft = x + (isTicked ? 22.0f : 17.0f);
    // The bracket takes back the ticked item's extra shift, so both kinds end at the same x. With
    // w = 200, plain text starts at 17 and is 166 wide, ticked text starts at 22 and is 161 wide,
    // and both end at 183.
    auto tw = juce::jmax (0.0f, w - 34.0f - (textLeft - x - 17.0f));
    if (hasSubMenu)
    {
        // The arrow takes up to 10 pixels off the right end of the text area, so that a long name
        // is shortened before it reaches the arrow.
        const auto a = juce::jmin (tw, 10.0f);
        const auto cx = textLeft + tw - a / 2.0f, cy = y + h / 2.0f;
        juce::Path arrow;
        arrow.startNewSubPath (cx - 2.0f, cy - 4.0f);
        arrow.lineTo (cx + 2.0f, cy);
        arrow.lineTo (cx - 2.0f, cy + 4.0f);
        g.setColour (colour);
        g.strokePath (arrow, juce::PathStrokeType (1.3f));
        tw -= a;
    }
    const juce::Rectangle<float> textArea (textLeft, y, tw, h);
    g.setFont (getPopupMenuFont());
    // The arrow of a submenu occupies the place of the shortcut, so an item with a submenu shows
    // no shortcut text.
    if (! hasSubMenu && shortcutKeyText.isNotEmpty())
    {
        g.setColour (Colour (0xff8e8e94));
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
    g.setColour (colour);
    // The text stays on one line: it may be squeezed to 90 % of its width, and what still does not
    // fit is cut off with an ellipsis.
    g.drawFittedText (text, textArea.toNearestInt(), juce::Justification::centredLeft, 1, 0.9f);
}

void LookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                bool isHighlighted, const juce::PopupMenu::Item& item,
                                                const juce::PopupMenu::Options& options)
{
    // Items that cannot be chosen are reported as not highlighted. The drawing call below still
    // gets the raw flag, as drawPopupMenuItem checks for itself whether the item is active.
    const bool reportHighlighted = isHighlighted && item.isEnabled && ! item.isSeparator && ! item.isSectionHeader;
    menuHints::itemDrawn (item, options, reportHighlighted);

    bool arrow = false;
    if (item.subMenu != nullptr)
    {
        // An item without an ID shows the arrow whatever its submenu holds. One with an ID shows
        // it only if the submenu has at least one entry that is not a separator, so an item with
        // an empty submenu looks like a plain one.
        arrow = item.itemID == 0;
        for (juce::PopupMenu::MenuItemIterator it (*item.subMenu); ! arrow && it.next();)
            arrow = ! it.getItem().isSeparator;
    }
    // A default-constructed colour stands for none set. Null is passed then, and drawPopupMenuItem
    // picks its own shade by whether the item is active.
    const bool hasColour = item.colour != Colour();
    drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, isHighlighted, item.isTicked, arrow, item.text,
                       item.shortcutKeyDescription, item.image.get(), hasColour ? &item.colour : nullptr);
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              const juce::String& sectionName)
{
    g.setColour (Colour (0xff8e8e94));
    g.setFont (baseFont (11.5f, true));
    // The inset of 17 lines the heading up with the text of unticked items, and the 4 pixels on
    // top set it apart from the group above.
    g.drawText (sectionName,
                juce::Rectangle<int> (area.getX() + 17, area.getY() + 4, juce::jmax (0, area.getWidth() - 34),
                                      juce::jmax (0, area.getHeight() - 4)),
                juce::Justification::centredLeft, true);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return baseFont (13.5f, false);
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                             int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }
    // A standard height below 25, including zero or less, gives 24.
    idealHeight = standardMenuItemHeight >= 25 ? standardMenuItemHeight : 24;
    // The 48 covers the 34 pixels of margin that drawPopupMenuItem takes and leaves 14 over,
    // enough for the tick's shift of 5 or the arrow's 10. Change them together, or names will be
    // squeezed.
    idealWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text)) + 48;
}

juce::Component* LookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // With no parent named in the options this is null, and the menu opens in a window of its own.
    return options.getParentComponent();
}

int LookAndFeel::getPopupMenuBorderSize()
{
    return 6;
}

//==============================================================================
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;
    // The "master" arrow has a fixed place, from 18 to 10 pixels off the right edge.
    // positionComboBoxText ends the label at w - 21, clear of it.
    if (isSwitchOn (box, "master"))
    {
        const juce::Rectangle<float> frame (0.5f, 0.5f, w - 1.0f, h - 1.0f);
        g.setColour (Colour (0xff1f1f22));
        g.fillRoundedRectangle (frame, 1.0f);
        g.setColour (Colour (0xff45454b));
        g.drawRoundedRectangle (frame, 1.0f, 1.0f);
        juce::Path arrow;
        arrow.addTriangle (w - 18.0f, h / 2.0f - 2.0f, w - 10.0f, h / 2.0f - 2.0f, w - 14.0f, h / 2.0f + 3.0f);
        g.setColour (box.findColour (juce::ComboBox::arrowColourId));
        g.fillPath (arrow);
        return;
    }

    // This asks the box itself and not the palette, so a box is filled only if a background was
    // set on it, although the constructor defines a default for the same id.
    if (box.isColourSpecified (juce::ComboBox::backgroundColourId))
    {
        g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
        g.fillRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 4.0f);
    }

    // The fixed place serves "compact" boxes and those whose text is hidden. The chevron is 7
    // wide, so it ends 3 pixels short of the edge.
    float X = w - 10.0f;
    if (! isSwitchOn (box, "compact") && ! box.findColour (juce::ComboBox::textColourId).isTransparent())
    {
        const auto tw = textWidth (getComboBoxFont (box), box.getText());
        // M is the label's width as positionComboBoxText sets it, and m is the text width, held
        // below M. With w = 100 and text 40 wide, M is 86 and the chevron starts at 47 for left,
        // 68 for centred and 91 for right. Text too long for the box gives 91 at most, so the
        // chevron ends at 98 and stays inside.
        const auto M = w - 14.0f, m = juce::jmin (tw, M - 2.0f);
        const auto justification = comboJustification (box);
        X = justification == juce::Justification::centred        ? (m + M) / 2.0f + 5.0f
          : justification == juce::Justification::centredRight  ? M + 5.0f
                                                                 : m + 7.0f;
    }
    juce::Path chevron;
    chevron.startNewSubPath (X, h / 2.0f - 1.75f);
    chevron.lineTo (X + 3.5f, h / 2.0f + 1.75f);
    chevron.lineTo (X + 7.0f, h / 2.0f - 1.75f);
    g.setColour (comboColour (box));
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // drawComboBox measures the text in this font and positionComboBoxText gives it to the label,
    // so the chevron follows the text as it is drawn.
    return baseFont (13.0f, false);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto font = getComboBoxFont (box);
    if (label.getFont() != font)
        label.setFont (font);
    const auto w = box.getWidth(), h = box.getHeight();
    const bool master = isSwitchOn (box, "master"), compact = isSwitchOn (box, "compact");
    // Starts from what the label has now, so a "master" box keeps its justification while the
    // other two looks replace it.
    auto justification = label.getJustificationType();
    if (compact)
    {
        label.setBounds (1, 1, w - 18, h - 2);
        label.setBorderSize ({ 1, 4, 1, 0 });
        justification = juce::Justification::centred;
    }
    else if (master)
    {
        label.setBounds (1, 1, w - 22, h - 2);
    }
    else
    {
        // The 14 pixels left free here are the same 14 that drawComboBox subtracts to get M;
        // change both or the chevron will drift from the text.
        label.setBounds (0, 0, w - 14, h);
        label.setBorderSize ({ 1, 2, 1, 0 });
        justification = comboJustification (box);
    }
    if (label.getJustificationType() != justification)
    {
        label.setJustificationType (justification);
        label.repaint();
    }
}

juce::PopupMenu::Options LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // Minimum and maximum get the same number, so the count is fixed from both sides: a box of 40
    // items asks for 56 / 17 = 3 columns.
    const auto columns = comboColumns (box.getNumItems());
    return juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label)
        .withMinimumNumColumns (columns)
        .withMaximumNumColumns (columns)
        .withStandardItemHeight (24);
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Only the label inside a combo box that is not "master" is drawn here. During editing the
    // library's method takes over, so the old text is not painted beneath the text editor.
    if (auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent());
        box != nullptr && ! isSwitchOn (*box, "master") && ! label.isBeingEdited())
    {
        // comboColour does not look at the text colour, so hidden text has to be caught here or it
        // would appear in the accent. The same test in drawComboBox then puts the chevron in its
        // fixed place.
        if (box->findColour (juce::ComboBox::textColourId).isTransparent())
            return;
        g.setColour (comboColour (*box));
        g.setFont (label.getFont());
        g.drawFittedText (label.getText(), label.getBorderSize().subtractedFrom (label.getLocalBounds()),
                          label.getJustificationType(), 1, label.getMinimumHorizontalScale());
        return;
    }
    juce::LookAndFeel_V2::drawLabel (g, label);
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // One height for every label, except a text whose owner sets its own (the settings' descriptions,
    // which at 13 did not fit their space and lost their last sentence).
    return label.getProperties()["ownFont"] ? label.getFont() : baseFont (13.0f, false);
}

//==============================================================================
void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    // A bar gets its background before the base class draws the value; filling afterwards would
    // cover it. Other styles go straight to the base class.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        g.setColour (slider.findColour (juce::Slider::backgroundColourId));
        if (style == juce::Slider::LinearBar)
            g.fillRect ((float) x, (float) y + 0.5f, (float) juce::jmax (0, width), juce::jmax (0.0f, (float) height - 1.0f));
        else
            g.fillRect ((float) x + 0.5f, (float) y, juce::jmax (0.0f, (float) width - 1.0f), (float) juce::jmax (0, height));
    }
    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float startAngle, float endAngle, juce::Slider& slider)
{
    // The radius is half the shorter side less 6, kept from 4 to 24: an area of 50 by 60 gives 19,
    // and a shorter side of 60 or more gives 24. Larger areas therefore centre the knob without
    // enlarging it.
    const auto r = juce::jlimit (4.0f, 24.0f, (float) juce::jmin (width, height) * 0.5f - 6.0f);
    const auto cx = (float) x + (float) width * 0.5f, cy = (float) y + (float) height * 0.5f;
    const auto a = startAngle + sliderPos * (endAngle - startAngle);
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
    // "showHover" gives the hovered look without the mouse on the slider, but a disabled slider
    // shows neither. The false leaves child components, such as the text box, out of the mouse
    // test.
    const bool hovered = slider.isEnabled() && (slider.isMouseOverOrDragging (false) || isSwitchOn (slider, "showHover"));

    // Any other "knobStyle", or none, gives the standard knob. The fill comes from the slider's
    // own colour id and not from accentOf.
    if (slider.getProperties()["knobStyle"].toString() == "master")
        drawMasterKnob (g, cx, cy, r, a, startAngle, endAngle, fill, hovered, isSwitchOn (slider, "inactive"));
    else
        drawStandardKnob (g, cx, cy, r, a, sliderPos, startAngle, endAngle, fill, hovered);
}

juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // Besides making the label, this changes the slider itself: values cannot be typed in, and
    // bars, below, start a drag from their current value instead of jumping to the mouse.
    slider.setTextBoxIsEditable (false);
    const auto style = slider.getSliderStyle();
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        slider.setSliderSnapsToMousePosition (false);
    // The slider that asked for the label becomes its owner, so it is returned as a plain pointer
    // and not kept here.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setEditable (false, false, false);
    if (isSwitchOn (slider, "valueLeft"))
    {
        label->setJustificationType (juce::Justification::centredLeft);
        label->setBorderSize ({ 1, 3, 1, 0 });
    }
    return label;
}

void LookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    g.setColour (Colour (isMouseOver || isMouseDragging ? 0xffdadadc : 0xff77777d));
    // Three dots form a triangle in the corner, 4.5 pixels apart. They are measured from the right
    // and bottom edges, so they keep their place at any size.
    const auto dot = [&] (float cx, float cy) { g.fillEllipse (cx - 1.2f, cy - 1.2f, 2.4f, 2.4f); };
    dot ((float) w - 4.0f, (float) h - 4.0f);
    dot ((float) w - 4.0f, (float) h - 8.5f);
    dot ((float) w - 8.5f, (float) h - 4.0f);
}
} // namespace tolvar::ui
