/*
 * Paints an icon button in two layers, a background picked from the flat and drawsBackground flags
 * and then one glyph built from vector strokes and fills. The tint comes from glyphColour, which
 * weighs the enabled, toggled, hover and pressed states and then applies the pulse. The pulse is a
 * sine wave sampled on a timer: setPulsing starts and stops it, timerCallback stores the level,
 * and the next paint reads it. Glyph positions are fractions of the shorter side, measured from
 * the centre, while most line widths are fixed in pixels.
 */
#include "ui/GlyphButton.h"

#include "ui/Clock.h"
#include "ui/LookAndFeel.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
using juce::Colour;
const juce::PathStrokeType curvedRound (float w) { return { w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded }; }
const juce::PathStrokeType mitredButt (float w) { return { w, juce::PathStrokeType::mitered, juce::PathStrokeType::butt }; }

// The arrow starts at the upper right, drops, rounds a corner into the horizontal shaft and ends
// in an open head on the left. Its width follows the button's width but is capped by the shorter
// side: at 26 by 16, min (12.48, 12) gives a half width of 6.
juce::Path undoPath (float w, float cx, float cy, float s)
{
    const auto hw = 0.5f * std::min (0.48f * w, 0.75f * s);
    juce::Path p;
    p.startNewSubPath (cx + hw, cy - 0.28f * s);
    p.lineTo (cx + hw, cy - 0.1f * s);
    p.quadraticTo (cx + hw, cy, cx + hw - 0.1f * s, cy);
    p.lineTo (cx - hw, cy);
    p.startNewSubPath (cx - hw + 0.17f * s, cy - 0.17f * s);
    p.lineTo (cx - hw, cy);
    p.lineTo (cx - hw + 0.17f * s, cy + 0.17f * s);
    return p;
}

// Calls the function once for each index from 0 to points - 1. Index 0 is used even before the
// loop, so the function must accept it.
juce::Path polyline (int points, const std::function<juce::Point<float> (int)>& at)
{
    juce::Path p;
    p.startNewSubPath (at (0));
    for (int i = 1; i < points; ++i)
        p.lineTo (at (i));
    return p;
}

void fillCircle (juce::Graphics& g, float cx, float cy, float diameter)
{
    g.fillEllipse (cx - diameter / 2.0f, cy - diameter / 2.0f, diameter, diameter);
}
} // namespace

GlyphButton::GlyphButton (const juce::String& name, Glyph shownGlyph) : juce::Button (name), glyph (shownGlyph) {}

GlyphButton::~GlyphButton()
{
    stopTimer();
}

void GlyphButton::setPulsing (bool on)
{
    // Asking for the state already held does nothing, so repeated calls with true do not restart
    // the wave in mid-swing.
    if (on == pulsing)
        return;
    pulsing = on;
    pulseStart = clock::nowMs();
    if (on)
        startTimer (33);
    else
    {
        // No callback follows once the timer stops, so the level is reset here and a repaint
        // brings back the resting colour.
        stopTimer();
        pulse = 0.0f;
        repaint();
    }
}

void GlyphButton::timerCallback()
{
    // The level swings between -1 and 1 over one period: 300 ms after the start it is 1, at 600 ms
    // about 0 and at 900 ms -1.
    const auto level = pulsing ? (float) std::sin (juce::MathConstants<double>::twoPi * (clock::nowMs() - pulseStart) / pulsePeriodMs)
                               : 0.0f;
    // The comparison is with the level last stored, not the last one computed, so slow changes
    // near the crests add up until they are worth a repaint.
    if (std::abs (level - pulse) > 0.01f)
    {
        pulse = level;
        repaint();
    }
}

Colour GlyphButton::glyphColour (bool over, bool down) const
{
    const bool enabled = isEnabled();
    Colour c;
    // This palette needs both the flat flag and the "master" switch. In both palettes the disabled
    // colour wins over hover and press; in the other one a toggled button keeps its accent even
    // under the pointer.
    if (flat && isSwitchOn (*this, "master"))
        c = Colour (! enabled ? 0xff5c5c62 : over || down ? 0xffdadadc : 0xff9c9ca2);
    else
        c = ! enabled ? Colour (0xff2a2c36) : getToggleState() ? accentOf (*this) : Colour (over || down ? 0xffe0e2ea : 0xff7e8290);

    // The sign of the level picks the direction: 1 brightens by 0.35, -1 darkens by 0.3, and 0
    // leaves the colour as chosen above.
    if (pulse > 0.0f)
        c = c.brighter (0.35f * pulse);
    else if (pulse < 0.0f)
        c = c.darker (0.3f * -pulse);
    return c;
}

void GlyphButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Same test as in glyphColour, so the frame and the glyph colours change together.
    const bool framed = flat && isSwitchOn (*this, "master");
    if (framed)
    {
        // The half pixel inset puts the one pixel outline on whole pixels: a 26 by 16 button gets
        // a 25 by 15 rectangle. The clamp keeps the size from going negative on an empty button.
        const juce::Rectangle<float> r (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));
        g.setColour (Colour (over || down ? 0xff2e2e33 : 0xff1f1f22));
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (Colour (isEnabled() && (over || down) ? 0xff6a6a70 : 0xff3d3d42));
        g.drawRoundedRectangle (r, 2.0f, 1.0f);
    }
    else if (flat)
    {
        g.setColour (Colour (over || down ? 0xff21232c : 0xff1a1b22));
        g.fillRect (getLocalBounds());
    }
    else if (drawsBackground)
    {
        // Reached only when flat is off, so drawsBackground has no effect on a flat button.
        getLookAndFeel().drawButtonBackground (g, *this, juce::Colours::transparentBlack, over, down);
    }
    drawGlyph (g, glyphColour (over, down));
}

void GlyphButton::drawGlyph (juce::Graphics& g, Colour colour) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto s = std::min (w, h), cx = w / 2.0f, cy = h / 2.0f;
    g.setColour (colour);

    switch (glyph)
    {
        case Glyph::chevronDown:
        {
            juce::Path p;
            p.startNewSubPath (cx - 0.13f * s, cy - 0.0715f * s);
            p.lineTo (cx, cy + 0.0715f * s);
            p.lineTo (cx + 0.13f * s, cy - 0.0715f * s);
            g.strokePath (p, curvedRound (1.6f));
            break;
        }
        case Glyph::previous:
        case Glyph::next:
        {
            // The sign mirrors the triangle about the centre: 1 puts its tip on the right, -1 on
            // the left.
            const auto d = glyph == Glyph::next ? 1.0f : -1.0f;
            juce::Path p;
            p.addTriangle (cx - d * 0.12075f * s, cy - 0.23f * s, cx + d * 0.12075f * s, cy, cx - d * 0.12075f * s, cy + 0.23f * s);
            g.fillPath (p);
            break;
        }
        case Glyph::dice:
        {
            const auto d = 0.48f * s;
            g.drawRoundedRectangle (cx - d / 2.0f, cy - d / 2.0f, d, d, 0.2f * d, 1.4f);
            fillCircle (g, cx, cy, 0.16f * d);
            // Four corner pips join the centre one to show a five.
            for (float dx : { -1.0f, 1.0f })
                for (float dy : { -1.0f, 1.0f })
                    fillCircle (g, cx + dx * 0.27f * d, cy + dy * 0.27f * d, 0.16f * d);
            break;
        }
        case Glyph::save:
        {
            // The icon fills a square of side d whose top left is (x0, y0). The outline runs
            // clockwise, with the top right corner cut off and the other three rounded.
            const auto d = 0.48f * s, x0 = cx - d / 2.0f, y0 = cy - d / 2.0f;
            juce::Path body;
            body.startNewSubPath (x0 + 0.12f * d, y0);
            body.lineTo (x0 + 0.78f * d, y0);
            body.lineTo (x0 + d, y0 + 0.22f * d);
            body.lineTo (x0 + d, y0 + 0.88f * d);
            body.quadraticTo (x0 + d, y0 + d, x0 + 0.88f * d, y0 + d);
            body.lineTo (x0 + 0.12f * d, y0 + d);
            body.quadraticTo (x0, y0 + d, x0, y0 + 0.88f * d);
            body.lineTo (x0, y0 + 0.12f * d);
            body.quadraticTo (x0, y0, x0 + 0.12f * d, y0);
            body.closeSubPath();
            g.strokePath (body, curvedRound (1.4f));
            // The shutter is left open at the top, where its two ends meet the body's upper edge;
            // butt caps keep them from poking out above it.
            juce::Path shutter;
            shutter.startNewSubPath (x0 + 0.26f * d, y0);
            shutter.lineTo (x0 + 0.26f * d, y0 + 0.34f * d);
            shutter.lineTo (x0 + 0.70f * d, y0 + 0.34f * d);
            shutter.lineTo (x0 + 0.70f * d, y0);
            g.strokePath (shutter, mitredButt (1.2f));
            g.fillRect (x0 + 0.54f * d, y0 + 0.07f * d, 0.08f * d, 0.18f * d);
            g.fillRoundedRectangle (x0 + 0.20f * d, y0 + 0.62f * d, 0.60f * d, 0.26f * d, 0.04f * d);
            break;
        }
        case Glyph::undo:
        case Glyph::redo:
        {
            auto p = undoPath (w, cx, cy, s);
            // Redo is undo mirrored about the vertical centre line, x becoming 2 * cx - x. With cx
            // at 13, a point at 7 lands on 19.
            if (glyph == Glyph::redo)
                p.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 2.0f * cx, 0.0f, 1.0f, 0.0f));
            g.strokePath (p, mitredButt (1.2f));
            break;
        }
        case Glyph::menu:
            for (float dy : { -0.15f, 0.0f, 0.15f })
                g.fillRoundedRectangle (cx - 0.2f * s, cy + dy * s - 0.9f, 0.4f * s, 1.8f, 0.9f);
            break;
        case Glyph::wave:
            // 25 points make 24 segments of one full sine. The minus sign makes the wave rise
            // first, since y grows downwards.
            g.strokePath (polyline (25, [&] (int i) {
                              return juce::Point<float> (cx - 0.22f * s + (float) i * 0.44f * s / 24.0f,
                                                         cy - 0.16f * s * std::sin (juce::MathConstants<float>::twoPi * (float) i / 24.0f));
                          }),
                          curvedRound (1.6f));
            break;
        case Glyph::routing:
        {
            juce::Path p;
            p.startNewSubPath (cx - 0.35f * s, cy - 0.15f * s);
            p.lineTo (cx + 0.35f * s, cy - 0.15f * s);
            // The second path leaves the straight line near its left end, dips to a lower lane and
            // rejoins it near the right end.
            p.startNewSubPath (cx - 0.315f * s, cy - 0.15f * s);
            p.cubicTo (cx - 0.245f * s, cy - 0.15f * s, cx - 0.245f * s, cy + 0.15f * s, cx - 0.175f * s, cy + 0.15f * s);
            p.lineTo (cx + 0.175f * s, cy + 0.15f * s);
            p.cubicTo (cx + 0.245f * s, cy + 0.15f * s, cx + 0.245f * s, cy - 0.15f * s, cx + 0.315f * s, cy - 0.15f * s);
            g.strokePath (p, curvedRound (1.3f));
            // The floor keeps the dots visible on small buttons; it applies below a side of about
            // 28 pixels.
            const auto r = std::max (1.9f, 0.068f * s);
            fillCircle (g, cx, cy - 0.15f * s, 2.0f * r);
            fillCircle (g, cx, cy + 0.15f * s, 2.0f * r);
            break;
        }
        case Glyph::sequence:
        {
            // Cells and gaps have pixel minimums, and the origin is worked out from the resulting
            // sizes so the grid stays centred. At a side of 20 they are 3 and 1.2, which makes the
            // grid 15.6 by 7.2.
            const auto c = std::max (3.0f, 0.11f * s), gap = std::max (1.2f, 0.05f * s);
            const auto x0 = cx - (4.0f * c + 3.0f * gap) / 2.0f, y0 = cy - (2.0f * c + gap) / 2.0f;
            static constexpr bool lit[2][4] = { { true, false, true, true }, { false, true, false, true } };
            // The cast selects the overload that takes alpha from 0 to 255 rather than a 0 to 1
            // fraction. An alpha of 200 becomes 60.
            const auto dim = colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (colour.getAlpha() * 0.3f)));
            for (int row = 0; row < 2; ++row)
                for (int k = 0; k < 4; ++k)
                {
                    g.setColour (lit[row][k] ? colour : dim);
                    g.fillRoundedRectangle (x0 + (float) k * (c + gap), y0 + (float) row * (c + gap), c, c, 0.6f);
                }
            break;
        }
        case Glyph::lfo:
            // A cycle takes 24 steps, so the 36 segments draw one and a half cycles.
            g.strokePath (polyline (37, [&] (int i) {
                              return juce::Point<float> (cx - 0.27f * s + (float) i * 0.54f * s / 36.0f,
                                                         cy - 0.15f * s * std::sin ((float) i * juce::MathConstants<float>::pi / 12.0f));
                          }),
                          curvedRound (1.4f));
            // The dot sits on the first crest, step 6: -0.27 + 6 * 0.54 / 36 = -0.18. Changing the
            // curve's width or height means moving the dot too.
            fillCircle (g, cx - 0.18f * s, cy - 0.15f * s, 3.4f);
            break;
        case Glyph::more:
            for (float dx : { -0.16f, 0.0f, 0.16f })
                fillCircle (g, cx + dx * s, cy, 0.1f * s);
            break;
        case Glyph::pencil:
        {
            const auto k = 1.0f / std::sqrt (2.0f);
            // Turns pencil coordinates by 45 degrees: a runs along the shaft towards the upper
            // right, b across it. The tip at a = -0.25 therefore lands at the lower left.
            const auto P = [&] (float a, float b) { return juce::Point<float> (cx + a * s * k + b * s * k, cy - a * s * k + b * s * k); };
            juce::Path p;
            p.startNewSubPath (P (-0.25f, 0.0f));
            p.lineTo (P (-0.11f, 0.075f));
            p.lineTo (P (0.25f, 0.075f));
            p.lineTo (P (0.25f, -0.075f));
            p.lineTo (P (-0.11f, -0.075f));
            p.closeSubPath();
            // A separate line across the shaft marks where the sharpened tip begins.
            p.startNewSubPath (P (-0.11f, 0.075f));
            p.lineTo (P (-0.11f, -0.075f));
            g.strokePath (p, curvedRound (1.4f));
            break;
        }
        case Glyph::band:
        {
            // A bell over its baseline: the pass band of a detector filter.
            g.strokePath (polyline (33, [&] (int i) {
                              // u runs from -0.5 to 0.5. At 0 the bell stands its full 0.3 * s
                              // high, and at the ends the exponential has all but vanished, so the
                              // curve meets its foot level.
                              const auto u = (float) i / 32.0f - 0.5f;
                              return juce::Point<float> (cx + 0.54f * s * u, cy + 0.14f * s - 0.3f * s * std::exp (-u * u / 0.02f));
                          }),
                          curvedRound (1.4f));
            g.fillRect (cx - 0.27f * s, cy + 0.18f * s, 0.54f * s, 1.0f);
            break;
        }
    }
}
} // namespace tolvar::ui
