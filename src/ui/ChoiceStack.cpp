/*
 * Draws small filter response curves and runs a grid of tiles that stands for one choice
 * parameter. A click writes the tile's index through the parameter attachment, whose callback
 * brings the value back into current and repaints, so clicks and outside changes take the same
 * path. Painting and hit testing both start from hitArea, which places the tiles that grid has
 * sized. Where a live value is given, a timer watches it for changes and paint hands it to the
 * picture function.
 */
#include "ui/ChoiceStack.h"

#include "dsp/Conversions.h"
#include "ui/HoverFade.h"
#include "ui/LookAndFeel.h"
#include "ui/PointerPosition.h"
#include "ui/PopupClick.h"

#include <cmath>

namespace tolvar::ui::filterGlyph
{
double responseDb (Pass pass, int order, double r) noexcept
{
    // Orders below 2 count as 1. The low-pass formula gives -3 dB at x = 1 whatever the order;
    // order 4 at x = 2 gives -10 log10 (1 + 256), about -24 dB.
    const double n = order >= 2 ? order : 1;
    const auto lowPassDb = [n] (double x) { return -10.0 * std::log10 (1.0 + std::pow (x, 2.0 * n)); };
    switch (pass)
    {
        case highPass: return lowPassDb (1.0 / r);
        case bandPass:
        {
            const auto m = 2.0 * std::max (n / 2.0, 1.0);
            // Each half loses 3.01 dB at r = 1, and the 6.0206 lifts that centre back to 0 dB.
            return -10.0 * std::log10 (1.0 + std::pow (r, m)) - 10.0 * std::log10 (1.0 + std::pow (r, -m)) + 6.0206;
        }
        case notch:
        {
            const auto a = 1.0 - r * r;
            const auto q = std::abs (a) / std::sqrt (a * a + (r / 0.7) * (r / 0.7));
            // At r = 1 q is 0: the inner limit keeps the logarithm finite and the outer one sets
            // the floor at -60 dB.
            return std::max (10.0 * n * std::log10 (std::max (q, 0.000001)), -60.0);
        }
        case twoPeaks:
        {
            const auto p = [] (double x) {
                const auto b = x / 2.5, a = 1.0 - x * x;
                return 10.0 * std::log10 ((b * b) / (a * a + b * b));
            };
            // The peaks lie where an argument is 1, at r = 0.435 and r = 2.297, 1.2 octaves either
            // side of the centre. The order plays no part here.
            return std::max (p (2.297397 * r), p (0.4352753 * r));
        }
        case band:
            // A low-pass and a high-pass in series, their -3 dB edges 1.5 octaves above and below
            // the centre.
            return lowPassDb (r / 2.828427) + lowPassDb (1.0 / (2.828427 * r));
        case lowPass:
        default:
            return lowPassDb (r);
    }
}

void draw (juce::Graphics& g, juce::Rectangle<float> area, Pass pass, int order, juce::Colour colour)
{
    juce::Path path;
    for (int i = 0; i <= 48; ++i)
    {
        const auto t = i / 48.0;
        // t from 0 to 1 becomes a ratio from 1/8 to 8, with the centre at i = 24.
        const auto db = responseDb (pass, order, std::pow (2.0, 6.0 * t - 3.0));
        // 0 dB gives 0.1, -18 dB gives 0.55, and -36 dB or less gives 1.0, the bottom edge.
        const auto f = 0.1 - 0.9 * std::max (db, -36.0) / 36.0;
        const auto x = area.getX() + (float) t * area.getWidth();
        const auto y = area.getY() + (float) f * area.getHeight();
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace tolvar::ui::filterGlyph

namespace tolvar::ui
{
namespace
{
juce::Colour withAlphaOf (juce::Colour c, float a)
{
    return c.withAlpha ((juce::uint8) (a <= 0.0f ? 0 : a >= 1.0f ? 255 : juce::roundToInt (255.0f * a)));
}
} // namespace

ChoiceStack::ChoiceStack (juce::RangedAudioParameter& parameterToUse, juce::UndoManager* undoManager, Picture pictureToUse,
                          juce::StringArray itemNames, std::atomic<float>* live)
    : attachment (parameterToUse, [this] (float v) { current = dsp::choiceIndex (v, numItems); repaint(); }, undoManager),
      parameter (parameterToUse), undo (undoManager),
      picture (std::move (pictureToUse)),
      items (std::move (itemNames)),
      liveValue (live),
      numItems (std::max (1, parameter.getNumSteps() < 2 ? 1 : parameter.getNumSteps()))
{
    // Must wait for the constructor's body: the callback uses numItems, which is initialised after
    // the attachment.
    attachment.sendInitialUpdate();
    if (liveValue != nullptr)
        startTimer (66);
}

ChoiceStack::~ChoiceStack()
{
    stopTimer();
}

void ChoiceStack::grid (int& cols, int& rows, float& tw, float& th) const
{
    const auto n = numItems;
    // Four tiles make a 2 by 2 square; five make a row of three and a row of two.
    cols = n == 4 ? 2 : std::min (n, 3);
    rows = (n + cols - 1) / cols;
    tw = std::min (((float) getWidth() - 4.0f * (float) (cols - 1)) / (float) cols, 32.0f);
    th = std::min (((float) getHeight() - 4.0f * (float) (rows - 1)) / (float) rows, 20.0f);
}

juce::Rectangle<float> ChoiceStack::hitArea (int i) const
{
    int cols, rows;
    float tw, th;
    grid (cols, rows, tw, th);
    const auto col = i % cols, row = i / cols;
    // The tiles in this row, so that a short last row is centred by its own width: for tile 3 of
    // 5, k is 2.
    const auto k = std::min (numItems - cols * row, cols);
    const auto bx = ((float) getWidth() - (tw * (float) k + 4.0f * (float) (k - 1))) / 2.0f + (float) col * (tw + 4.0f);
    const auto by = ((float) getHeight() - (th * (float) rows + 4.0f * (float) (rows - 1))) / 2.0f + (float) row * (th + 4.0f);
    // Two pixels on each side close the 4 pixel gap, so neighbours meet without overlapping.
    return { bx - 2.0f, by - 2.0f, tw + 4.0f, th + 4.0f };
}

juce::Rectangle<float> ChoiceStack::tileBounds (int i) const
{
    const auto h = hitArea (i);
    // The extra half pixel keeps the 1 pixel outline, which is centred on its path, inside the
    // tile's cell.
    return { h.getX() + 2.5f, h.getY() + 2.5f, std::max (h.getWidth() - 5.0f, 0.0f), std::max (h.getHeight() - 5.0f, 0.0f) };
}

int ChoiceStack::tileAt (juce::Point<float> p) const
{
    for (int i = 0; i < numItems; ++i)
    {
        const auto h = hitArea (i);
        // The right and bottom edges are left out, so a point on a shared edge belongs to one
        // tile.
        if (p.x >= h.getX() && p.x < h.getRight() && p.y >= h.getY() && p.y < h.getBottom())
            return i;
    }
    return -1;
}

void ChoiceStack::timerCallback()
{
    if (liveValue == nullptr)
        return;
    const auto v = liveValue->load();
    if (! (v == lastLive))
    {
        lastLive = v;
        repaint();
    }
}

void ChoiceStack::mouseMove (const juce::MouseEvent& e)
{
    const auto i = tileAt (e.position);
    if (i != hover)
    {
        hover = i;
        repaint();
    }
}

void ChoiceStack::mouseExit (const juce::MouseEvent&)
{
    if (hover != -1)
    {
        hover = -1;
        repaint();
    }
}

void ChoiceStack::mouseUp (const juce::MouseEvent& e)
{
    if (isPopupClick (e.mods) || e.mouseWasDraggedSinceMouseDown())
        return;
    const auto i = tileAt (e.position);
    // A click on the current tile sets nothing and so names no undo step. current itself changes
    // in the attachment's callback.
    if (i >= 0 && i != current)
    {
        attachment.setValueAsCompleteGesture ((float) i);
        nameStep (undo, parameter);
    }
}

juce::String ChoiceStack::getTooltip()
{
    const auto i = tileAt (pointer::in (*this));
    // There may be fewer names than tiles; a tile without one has no tooltip.
    return i >= 0 && i < items.size() ? items[i] : juce::String();
}

void ChoiceStack::paint (juce::Graphics& g)
{
    const auto accent = accentOf (*this);
    const auto live = liveValue != nullptr ? liveValue->load() : 0.0f;
    for (int i = 0; i < numItems; ++i)
    {
        const auto t = tileBounds (i);
        const auto level = hoverFade (*this, "hover" + juce::String (i), i == hover && i != current);
        juce::Colour ink;
        if (i == current)
        {
            g.setColour (accent);
            g.fillRoundedRectangle (t, 4.0f);
            ink = accent.interpolatedWith (juce::Colour (0xff0a0b0e), 0.72f);
        }
        else
        {
            g.setColour (withAlphaOf (accent, 0.3f + 0.5f * level));
            g.drawRoundedRectangle (t, 4.0f, 1.0f);
            ink = withAlphaOf (accent, 0.85f + 0.15f * level);
        }
        // A full 32 by 20 cell leaves the picture 21 by 11; the limits stop a cramped component
        // from passing negative sizes.
        if (picture)
            picture (g, { t.getX() + 5.0f, t.getY() + 4.0f, std::max (t.getWidth() - 10.0f, 0.0f), std::max (t.getHeight() - 8.0f, 0.0f) },
                     i, ink, live);
    }
}
} // namespace tolvar::ui
