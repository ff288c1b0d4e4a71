/*
 * Draws one sequencer row as 32 cells and edits it with the mouse. The active lane decides what a
 * press or drag changes: gates, ties or values in the main lane, otherwise probability or
 * ratchets. Edits run inside an EditScope on the lock given to the constructor; main-lane edits
 * call the sequencer's setters, while the other lanes change a clone of the scene and publish it.
 * poll() compares the current look with the last one and invalidates as little as it can, and
 * paint() then reads the row afresh.
 */
#include "ui/StepGrid.h"

#include "dsp/ClampedIndex.h"
#include "ui/DisplayRow.h"
#include "ui/Fonts.h"
#include "ui/LookAndFeel.h"
#include "ui/PatternTools.h"
#include "ui/PopupClick.h"
#include "ui/SequencerEdit.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
juce::uint8 alphaOf (float x) { return (juce::uint8) (x <= 0.0f ? 0 : (x >= 1.0f ? 255 : juce::roundToInt (x * 255.0f))); }

bool on (float step) { return step > 0.5f; }

using EditScope = SequencerEditScope;
} // namespace

StepGrid::StepGrid (Sequencer& s, int rowIndex, const juce::CriticalSection* editLock)
    : sequencer (s), row (rowIndex), lock (editLock)
{
}

StepGrid::~StepGrid()
{
}

int StepGrid::cellAt (float x) const
{
    return juce::jlimit (0, 31, (int) (x / cellWidth()));
}

// Combines two sources: the pattern comes from displayRow, the playhead from the core that is
// playing. If nothing plays or the row lies outside that core, the displayed row's own position
// stays.
SequencerRow StepGrid::shownRow() const
{
    auto shown = displayRow (sequencer, row);
    if (const auto* playing = sequencer.playingCore(); playing != nullptr && row >= 0 && row < (int) playing->rows.size())
    {
        const auto& live = playing->rows[(size_t) row];
        shown.playPosition.store (live.playPosition.load (std::memory_order_relaxed), std::memory_order_relaxed);
        shown.playStep.store (live.playStep.load (std::memory_order_relaxed), std::memory_order_relaxed);
    }
    return shown;
}

void StepGrid::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e.mods))
    {
        // At the pointer, as the envelope menus open: the grid is wide, and its left edge can be far off.
        const auto at = e.getScreenPosition();
        patternTools::showMenu (sequencer, row, *this, lock, { at.x, at.y, 1, 1 });
        return;
    }
    const float x = e.position.x;
    if (x < 0.0f || x >= (float) getWidth())
        return;
    // mouseDrag paints gates just while this is set. Clearing it first makes a drag that began as
    // an Alt press, which edits a tie, paint nothing.
    painting = false;
    const int cell = cellAt (x);
    const auto shown = displayRow (sequencer, row);

    if (lane != mainLane)
    {
        setLaneAt (e.position);
    }
    else if (shown.gate && ! e.mods.isAltDown())
    {
        // The first cell decides for the whole drag: pressing a step that is on makes the drag
        // erase, pressing one that is off makes it fill.
        paintOn = ! on (shown.steps[(size_t) cell]);
        painting = true;
        paintCell (cell);
    }
    else if (shown.gate)
    {
        // A tie can be toggled just on a step that is on; paintCell keeps to this by clearing the
        // tie along with the step.
        if (on (shown.steps[(size_t) cell]))
        {
            const EditScope scope (lock);
            sequencer.setTie (row, cell, ((shown.ties >> cell) & 1u) == 0);
        }
    }
    else
    {
        const float h = (float) getHeight();
        const EditScope scope (lock);
        // The centre is 0, and the ends lie 4 pixels inside the edges: with a height of 40, y = 4
        // gives 16 / 16 = 1 and y = 28 gives -8 / 16 = -0.5.
        sequencer.setStep (row, cell, juce::jlimit (-1.0f, 1.0f, (h / 2.0f - e.position.y) / (h / 2.0f - 4.0f)));
    }
    repaint();
}

void StepGrid::mouseDrag (const juce::MouseEvent& e)
{
    if (isPopupClick (e.mods))
        return;
    const float x = e.position.x;
    const bool inside = x >= 0.0f && x < (float) getWidth();
    if (lane != mainLane)
    {
        setLaneAt (e.position);
    }
    else if (displayRow (sequencer, row).gate)
    {
        if (painting)
            paintCell (inside ? cellAt (x) : -1);
    }
    else if (inside)
    {
        const float h = (float) getHeight();
        const EditScope scope (lock);
        sequencer.setStep (row, cellAt (x), juce::jlimit (-1.0f, 1.0f, (h / 2.0f - e.position.y) / (h / 2.0f - 4.0f)));
    }
    repaint();
}

void StepGrid::paintCell (int cell)
{
    if (cell < 0)
        return;
    const auto shown = displayRow (sequencer, row);
    if (on (shown.steps[(size_t) cell]) == paintOn)
        return;
    const EditScope scope (lock);
    sequencer.setStep (row, cell, paintOn ? 1.0f : 0.0f);
    if (! paintOn && ((shown.ties >> cell) & 1u) != 0)
        sequencer.setTie (row, cell, false);
}

void StepGrid::setLaneAt (juce::Point<float> p)
{
    if (p.x < 0.0f || p.x >= (float) getWidth())
        return;
    const int cell = cellAt (p.x);
    // Measured from the bottom with 2 pixel margins: height 44 and y = 12 give 1 - 10 / 40 = 0.75.
    // jmax avoids dividing by zero in a very low grid.
    const float v = juce::jlimit (0.0f, 1.0f, 1.0f - (p.y - 2.0f) / juce::jmax ((float) getHeight() - 4.0f, 1.0f));
    const int scene = sequencer.selectedScene.load (std::memory_order_relaxed);
    if (row < 0 || row >= sequencer.rowCount() || scene < 0 || scene >= Sequencer::numScenes)
        return;

    // Held from the clone to the publish, so another edit under the same lock can't land in
    // between and be overwritten. Returning early drops the clone, so a drag that changes nothing
    // publishes nothing.
    const EditScope scope (lock);
    auto copy = sequencer.cloneOwner (scene);
    auto& target = copy->rows[(size_t) row];
    if (lane == probabilityLane)
    {
        // Snaps to steps of 0.05: 0.62 becomes 12.4, rounds to 12 and gives 0.6.
        const float q = juce::jlimit (0.0f, 1.0f, std::round (v * 20.0f) / 20.0f);
        if (std::abs (q - target.probability[(size_t) cell]) <= 0.0001f)
            return;
        target.probability[(size_t) cell] = q;
    }
    else
    {
        // Each quarter of the height is one count: 0.3 gives n = 1 and so 2 ratchets. The top edge
        // gives n = 4, held to 3, so 4.
        const int n = (int) (v * 4.0f);
        const int count = juce::jlimit (1, 4, n < 0 ? 1 : juce::jmin (n, 3) + 1);
        if (count == (int) target.ratchets[(size_t) cell])
            return;
        target.ratchets[(size_t) cell] = (uint8_t) count;
    }
    sequencer.publish (scene, std::move (copy));
}

void StepGrid::longPressed (const juce::MouseEvent& e)
{
    mouseDown (e);
}

// Leaves out the play position and step, which poll() handles separately. A further row field that
// paint() draws has to be compared here, or a change to it won't trigger a repaint.
bool StepGrid::Look::samePattern (const Look& o) const
{
    const auto& a = row;
    const auto& b = o.row;
    return lane == o.lane && accent == o.accent && bounds == o.bounds && a.length == b.length && a.gate == b.gate
           && a.muted == b.muted && a.ties == b.ties && a.gateLength == b.gateLength && a.steps == b.steps
           && a.probability == b.probability && a.ratchets == b.ratchets;
}

StepGrid::Look StepGrid::currentLook() const
{
    Look look;
    look.row = shownRow();
    look.lane = lane;
    look.accent = accentOf (*this).getARGB();
    look.bounds = getLocalBounds();
    return look;
}

// Invalidates the two things that move: the highlighted cell and the position line. With cells 20
// wide, step 3 covers x 60 to 81 and position 3.5 a strip of 5 pixels from 68.
void StepGrid::repaintPlayhead (const SequencerRow& r)
{
    const float cw = cellWidth();
    const int step = r.playStep.load (std::memory_order_relaxed);
    repaint (juce::Rectangle<float> ((float) step * cw, 0.0f, cw + 1.0f, (float) getHeight()).getSmallestIntegerContainer());
    const float x = juce::jlimit (0.0f, (float) juce::jmax (r.length, 0), r.playPosition.load (std::memory_order_relaxed)) * cw;
    repaint (dsp::clampedIndex (x, 0, getWidth()) - 2, 0, 5, getHeight());
}

// Thirty-two grids on one page: a still row is not drawn again, a moving one only where the
// playhead was and is.
void StepGrid::poll()
{
    auto now = currentLook();
    if (! now.samePattern (shownLook))
    {
        repaint();
    }
    else if (now.row.playPosition.load (std::memory_order_relaxed) != shownLook.row.playPosition.load (std::memory_order_relaxed)
             || now.row.playStep.load (std::memory_order_relaxed) != shownLook.row.playStep.load (std::memory_order_relaxed))
    {
        // The old place is invalidated to erase the playhead there, the new one to draw it.
        // shownLook must therefore be replaced last.
        repaintPlayhead (shownLook.row);
        repaintPlayhead (now.row);
    }
    shownLook = std::move (now);
}

void StepGrid::paint (juce::Graphics& g)
{
    const auto r = shownRow();
    const float w = (float) getWidth(), h = (float) getHeight(), cw = cellWidth();
    const float a = r.muted ? 0.35f : 1.0f;
    const int len = r.length;
    const auto accent = accentOf (*this);
    const auto dim = accent.interpolatedWith (juce::Colour (0xff13141a), 0.5f);
    const int current = r.playStep.load (std::memory_order_relaxed);

    g.setColour (juce::Colour (0xff21232c));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    // A list squeezed below its caption column leaves no room for a cell.
    if (cw < 2.0f || h < 4.0f)
        return;

    for (int i = 0; i < 32; ++i)
    {
        const bool inRange = i < len;
        const juce::Rectangle<float> cell ((float) i * cw + 1.0f, 2.0f, cw - 2.0f, h - 4.0f);
        g.setColour (inRange ? juce::Colour (0xff2a2c36) : juce::Colour (0x6621232c));
        g.fillRoundedRectangle (cell, 2.0f);
        if (inRange && i == current)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0x2e));
            g.fillRoundedRectangle (cell, 2.0f);
        }
    }

    const float body = juce::jmax (h - 10.0f, 0.0f);
    for (int i = 0; i < 32; ++i)
    {
        const bool inRange = i < len;
        const float x = (float) i * cw;
        const auto faded = dim.withAlpha (alphaOf (0.25f * a));
        if (lane == mainLane && r.gate)
        {
            if (! on (r.steps[(size_t) i]))
                continue;
            // Probability sets the opacity from a floor of 0.35, so a step with probability 0 is
            // still visible.
            g.setColour (inRange ? accent.withAlpha (alphaOf ((0.35f + 0.65f * r.probability[(size_t) i]) * a)) : faded);
            const int n = juce::jlimit (1, 4, (int) r.ratchets[(size_t) i]);
            const float x0 = x + 2.0f, W = juce::jmax (cw - 4.0f, 0.0f), sub = W / (float) n;
            // A tie leading past the row's length is not drawn. The length test also comes before
            // the access to step i + 1 below.
            const bool tied = ((r.ties >> i) & 1u) != 0 && i + 1 < len;
            for (int k = 0; k < n; ++k)
            {
                // With W = 20, two ratchets and a gate length of 0.5, each bar is 10 * 0.5 - 1 = 4
                // pixels wide. A tied step's last bar runs to the cell's end instead.
                float width = n == 1 ? juce::jmax (r.gateLength * sub, 2.0f) : juce::jmax (r.gateLength * sub - 1.0f, 2.0f);
                if (tied && k == n - 1)
                    width = x0 + W - (x0 + (float) k * sub);
                g.fillRoundedRectangle (x0 + (float) k * sub, 5.0f, width, body, 2.0f);
            }
            if (tied && on (r.steps[(size_t) i + 1]))
            {
                // The bridge starts a pixel inside this bar and ends a pixel inside the next
                // step's, so no gap shows between them.
                const float t = juce::jmax (0.3f * body, 2.0f);
                const float left = x0 + W - 1.0f;
                g.fillRect (left, 5.0f + body / 2.0f - t / 2.0f, (float) (i + 1) * cw + 3.0f - left, t);
            }
        }
        else if (lane == mainLane)
        {
            g.setColour (juce::Colour (0x802a2c36));
            g.fillRect (x, (float) (int) (h / 2.0f), cw, 1.0f);
            const float v = juce::jlimit (-1.0f, 1.0f, r.steps[(size_t) i]);
            if (std::abs (v) > 0.001f)
            {
                const float L = std::abs (v) * (h / 2.0f - 4.0f);
                g.setColour (inRange ? accent.withAlpha (alphaOf (a)) : faded);
                g.fillRect (x + 2.0f, v > 0.0f ? h / 2.0f - L : h / 2.0f, cw - 4.0f, L);
            }
        }
        else if (lane == probabilityLane)
        {
            const float p = r.probability[(size_t) i];
            const float span = juce::jmax (h - 8.0f, 0.0f);
            // The bar grows from the bottom: with h = 48 the span is 40, and p = 0.25 fills y 34
            // to 44.
            const float H = juce::jmin (p * span, span);
            g.setColour (juce::Colour (0xff8fe2a8).withAlpha (alphaOf ((inRange ? 0.85f : 0.25f) * a)));
            g.fillRect (x + 2.0f, span + 4.0f - H, juce::jmax (cw - 4.0f, 0.0f), H);
            if (inRange && cw - 2.0f > 18.0f && p < 1.0f)
            {
                g.setColour (juce::Colour (0xffe0e2ea).withAlpha (alphaOf (0.8f * a)));
                g.setFont (baseFont (9.0f, false));
                g.drawText (juce::String (dsp::roundedIndex (p * 100.0f, 0, 100)),
                            juce::Rectangle<float> (x + 1.0f, 2.0f, cw - 2.0f, h - 4.0f).toNearestInt(), juce::Justification::centredTop, false);
            }
        }
        else
        {
            const int n = r.ratchets[(size_t) i];
            const float q = body / 4.0f;
            g.setColour (inRange ? accent.withAlpha (alphaOf (0.9f * a)) : faded);
            for (int j = 1; j <= n; ++j)
                g.fillRoundedRectangle (x + 3.0f, body + 6.0f - (float) j * q, juce::jmax (cw - 6.0f, 0.0f), q - 2.0f, 1.5f);
        }
    }

    if (len > 0)
    {
        const float position = juce::jmin (juce::jmax (r.playPosition.load (std::memory_order_relaxed), 0.0f), (float) len);
        g.setColour (juce::Colour (0xffe0e2ea).withAlpha (alphaOf (0.55f * a)));
        g.fillRect (position * cw - 0.5f, 1.0f, 1.0f, h - 2.0f);
    }
}
} // namespace tolvar::ui
