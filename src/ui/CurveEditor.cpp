/*
 * Displays an envelope curve and lets the user edit it with the mouse, or shows a scrolling trace
 * of the output in the modes that have no drawn curve. Edits start from a fresh copy of the nodes;
 * drags publish each intermediate curve, and the end of a gesture goes through apply with the
 * curves before and after it. Drawing is split in two: a buffered child layer holds guides, grid,
 * curve and nodes, while the playhead or trace is painted over it. The poll method has to be
 * called repeatedly: it compares a snapshot of the state with the last one and repaints only what
 * changed.
 */
#include "ui/CurveEditor.h"

#include "ModulationEngine.h"
#include "dsp/Conversions.h"
#include "ui/CurveGrid.h"
#include "ui/CurveShapes.h"
#include "ui/LookAndFeel.h"
#include "ui/PopupClick.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
// Margin in pixels around the plot, so the 8 pixel circles of nodes on the border are not cut off.
constexpr float inset = 6.0f;
// Grab radius in pixels, larger than the drawn radius of 4 so nodes are easier to hit.
constexpr float nodeReach = 10.0f;

juce::Colour darkOf (juce::Colour accent) { return accent.interpolatedWith (juce::Colour (0xff13141a), 0.5f); }

// The line's area down to the bottom edge in the faint accent, then the line itself.
void fillBelowAndStroke (juce::Graphics& g, const juce::Path& line, float left, float right, float bottom,
                         juce::Colour accent, const juce::PathStrokeType& stroke)
{
    // Works on a copy, because closing the original would make the stroke run along the bottom and
    // sides too.
    auto area = line;
    area.lineTo (right, bottom);
    area.lineTo (left, bottom);
    area.closeSubPath();
    g.setColour (accent.withAlpha ((juce::uint8) 0x1f));
    g.fillPath (area);
    g.setColour (accent);
    g.strokePath (line, stroke);
}

// Semitones covered by the full height: 24 for scales with six or more notes, 48 for sparser ones.
// A seven-note mask gives 24, so the plot runs from -12 to +12 around the middle; a five-note mask
// gives -24 to +24.
int semitoneSpan (int mask) { return juce::countNumberOfBits ((uint32_t) mask) >= 6 ? 24 : 48; }
} // namespace

// Child component that caches the unmoving part of the picture as an image. It only forwards to
// paintStill, so a moving playhead can be redrawn without evaluating the curve again.
class CurveEditor::StillLayer : public juce::Component
{
public:
    explicit StillLayer (const CurveEditor& e) : editor (e)
    {
        // Lets mouse events fall through to the editor, which this layer covers completely.
        setInterceptsMouseClicks (false, false);
        setBufferedToImage (true);
    }
    void paint (juce::Graphics& g) override { editor.paintStill (g); }

private:
    const CurveEditor& editor;
};

// The parameter pointers are looked up through tree and prefix, not idPrefix, which has been moved
// from by then; both members must therefore be declared before the pointers. A parameter that does
// not exist yields null, and the getters below fall back to a default.
CurveEditor::CurveEditor (SlotEnvelope& env, juce::AudioProcessorValueTreeState& parameters, juce::String idPrefix,
                          const juce::CriticalSection* editLock)
    : envelope (env), tree (parameters), prefix (std::move (idPrefix)), lock (editLock),
      gridValue (tree.getRawParameterValue (prefix + "grid")),
      snapValue (tree.getRawParameterValue (prefix + "gridSnap")),
      shuffleValue (tree.getRawParameterValue (prefix + "shuffle"))
{
    stillLayer = std::make_unique<StillLayer> (*this);
    addAndMakeVisible (*stillLayer);
}

void CurveEditor::resized()
{
    stillLayer->setBounds (getLocalBounds());
}

// Defined here, where StillLayer is a complete type, because destroying the owning pointer needs
// its full definition.
CurveEditor::~CurveEditor()
{
}

//==============================================================================
CurveEditor::Nodes CurveEditor::readNodes() const
{
    // Returns a copy that callers can change freely. The count is limited to 0..maxNodes so that
    // the iterators stay inside the array.
    const auto& edit = envelope.editCurve;
    const int count = juce::jlimit (0, SlotEnvelope::maxNodes, (int) edit.count);
    return Nodes (edit.nodes.begin(), edit.nodes.begin() + count);
}

float CurveEditor::valueOr (const std::atomic<float>* value, float fallback)
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

int CurveEditor::gridDivisions() const
{
    if (gridValue == nullptr)
        return 16;
    const float raw = gridValue->load (std::memory_order_relaxed);
    const int index = dsp::truncatedChoiceIndex (raw, SlotEnvelope::numGridDivisions);
    return SlotEnvelope::gridDivisions[index];
}

bool CurveEditor::snapEnabled() const { return valueOr (snapValue, 0.0f) > 0.5f; }

float CurveEditor::shuffleAmount() const
{
    const float s = valueOr (shuffleValue, 0.0f);
    // The finite test comes first because NaN would pass through jlimit unchanged. Infinity also
    // becomes 0, not 1.
    return std::isfinite (s) ? juce::jlimit (0.0f, 1.0f, s) : 0.0f;
}

int CurveEditor::mode() const
{
    if (envelope.modeValue == nullptr)
        return SlotEnvelope::drawMode;
    const float raw = envelope.modeValue->load (std::memory_order_relaxed);
    return dsp::truncatedChoiceIndex (raw, 5);
}

bool CurveEditor::inTraceMode() const
{
    // In these modes the output is not read from the drawn curve, so mouse editing is off and a
    // trace replaces the curve.
    const int m = mode();
    return m == SlotEnvelope::followMode || m == SlotEnvelope::randomMode || m == SlotEnvelope::adsrMode;
}

int CurveEditor::polarity() const
{
    // One of 0, 1 or 2, with 0 when there is no parameter. Both 1 and 2 get a centre line; only 2
    // brings in the scale lines and pitch snapping.
    return envelope.polarityValue != nullptr ? dsp::choiceIndex (envelope.polarityValue->load (std::memory_order_relaxed), 3) : 0;
}

int CurveEditor::scaleIndex() const
{
    if (envelope.scaleValue == nullptr)
        return 0;
    return dsp::choiceIndex (envelope.scaleValue->load (std::memory_order_relaxed), pid::numScales);
}

//==============================================================================
float CurveEditor::plotWidth() const { return juce::jmax ((float) getWidth() - 2.0f * inset, 0.0f); }
// Never negative, but it can be 0 in a tiny component, so levelAt and positionAt test for that
// before dividing.
float CurveEditor::plotHeight() const { return juce::jmax ((float) getHeight() - 2.0f * inset, 0.0f); }

// Maps position and level, both 0..1, to pixels with level 1 at the top. With a plot height of
// 100, level 0.25 lands at y = 6 + 100 - 25 = 81. Values outside the range are pinned to the
// border.
juce::Point<float> CurveEditor::pointOf (float position, float level) const
{
    return { inset + juce::jlimit (0.0f, 1.0f, position) * plotWidth(),
             inset + plotHeight() - juce::jlimit (0.0f, 1.0f, level) * plotHeight() };
}

float CurveEditor::positionAt (float x) const
{
    const float w = plotWidth();
    return w <= 0.0f ? 0.0f : juce::jlimit (0.0f, 1.0f, (x - inset) / w);
}

float CurveEditor::levelAt (float y) const
{
    const float h = plotHeight();
    return h <= 0.0f ? 0.0f : juce::jlimit (0.0f, 1.0f, (inset + h - y) / h);
}

// Rounds a level to a note of the scale, but only with polarity 2 and snap on; otherwise the level
// passes unchanged. Level 0.5 is zero semitones. With a span of 24, level 0.8 gives 7.2, rounded
// to 7; if the scale keeps 7, the result is 7 / 24 + 0.5, about 0.792.
float CurveEditor::snapY (float level) const
{
    if (polarity() < 2 || ! snapEnabled())
        return level;
    const int scale = scaleIndex();
    const int span = semitoneSpan (pid::scales[scale].mask);
    const int semitones = pid::snapToScale ((int) std::round ((level - 0.5f) * (float) span), scale);
    return juce::jlimit (0.0f, 1.0f, (float) semitones / (float) span + 0.5f);
}

std::pair<float, float> CurveEditor::stepAt (juce::Point<float> p) const
{
    return curveGrid::stepAt (positionAt (p.x), gridDivisions(), shuffleAmount());
}

// The first node within reach wins, not the nearest, so of two overlapping nodes the one with the
// lower index is picked.
int CurveEditor::hitNode (juce::Point<float> p, const Nodes& nodes) const
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (pointOf (nodes[i].x, nodes[i].y).getDistanceFrom (p) <= nodeReach)
            return (int) i;
    return -1;
}

// Needs i + 1 to be a valid index. Segments of type 2 and those too narrow or too flat on screen
// get no bend handle, where it would crowd the nodes or have no visible travel. Drawing and hit
// testing both ask here, so they agree.
bool CurveEditor::hasHandle (const Nodes& nodes, int i) const
{
    const auto& a = nodes[(size_t) i];
    const auto& b = nodes[(size_t) i + 1];
    const auto pa = pointOf (a.x, a.y), pb = pointOf (b.x, b.y);
    return a.type != 2 && pb.x - pa.x >= 16.0f && std::abs (pb.y - pa.y) >= 6.0f;
}

juce::Point<float> CurveEditor::handleOf (const Nodes& nodes, int i) const
{
    // The handle sits on the curve itself at the middle of the segment, so it moves as the segment
    // bends.
    const float middle = (nodes[(size_t) i].x + nodes[(size_t) i + 1].x) * 0.5f;
    return pointOf (middle, curveShapes::evalAt (nodes, middle));
}

int CurveEditor::hitHandle (juce::Point<float> p, const Nodes& nodes) const
{
    for (int i = 0; i + 1 < (int) nodes.size(); ++i)
        if (hasHandle (nodes, i) && handleOf (nodes, i).getDistanceFrom (p) <= 8.0f)
            return i;
    return -1;
}

// Finds the segment whose x range holds the pointer and accepts it if the curve passes within 12
// pixels above or below. At a shared node the left segment is the one tested, and a miss there
// ends the search.
int CurveEditor::hitSegment (juce::Point<float> p, const Nodes& nodes) const
{
    if (nodes.size() < 2)
        return -1;
    const float x = positionAt (p.x);
    for (int i = 0; i + 1 < (int) nodes.size(); ++i)
        if (nodes[(size_t) i].x <= x && x <= nodes[(size_t) i + 1].x)
            return std::abs (pointOf (x, curveShapes::evalAt (nodes, x)).y - p.y) <= 12.0f ? i : -1;
    return -1;
}

// Sends the curve out without an undo step, for use during a drag. Curves of fewer than two nodes
// are dropped, since they have no segment.
void CurveEditor::publish (const Nodes& nodes)
{
    if (nodes.size() >= 2)
        publishCurve (envelope, nodes, lock);
}

void CurveEditor::apply (const juce::String& name, const Nodes& before, const Nodes& after)
{
    applyShape (envelope, undo(), name, before, after, lock);
}

//==============================================================================
void CurveEditor::setPencil (bool on)
{
    // Switching tools drops a stroke in progress and the highlights of the other tool. A negative
    // hover means the pointer is not over the plot.
    pencil = on;
    painting = false;
    hoveredHandle = -1;
    hover = { -1.0f, -1.0f };
    setMouseCursor (on ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void CurveEditor::paintBlockAt (juce::Point<float> p)
{
    const auto [a, b] = stepAt (p);
    // Replaces the grid step under the pointer with a block at the snapped level. The result can
    // be empty, in which case the curve stays as it was.
    if (const auto painted = curveShapes::paintedBlock (readNodes(), a, b, snapY (levelAt (p.y))))
        publish (*painted);
    repaint();
}

// Moves nodes that sit on grid lines along with those lines when the shuffle amount changes. Each
// rider stores a node index, its line and its offset from that line.
void CurveEditor::followShuffle()
{
    if (riders.empty())
        return;
    auto nodes = readNodes();
    // The stored indices and line numbers only fit the curve and grid they were taken from. If the
    // node count or the grid differs, the riders are discarded rather than moving the wrong nodes.
    if (nodes.size() != riderBase.size() || gridDivisions() != riderGrid)
    {
        riders.clear();
        return;
    }
    const float g = (float) riderGrid;
    const float s = shuffleAmount();
    const auto inRange = [&] (int i) { return i >= 0 && i < (int) nodes.size(); };
    for (const auto& rider : riders)
        if (inRange (rider.node))
            nodes[(size_t) rider.node].x = juce::jlimit (0.0f, 1.0f, (float) rider.line / g + (1.0f / g) * s * 0.5f) + rider.offset;
    // A second pass, because a neighbour may itself be a rider and must have moved before the
    // comparison. Nodes that crossed a neighbour are pulled back to its x.
    for (const auto& rider : riders)
    {
        if (! inRange (rider.node))
            continue;
        auto& x = nodes[(size_t) rider.node].x;
        if (rider.node > 0 && x < nodes[(size_t) rider.node - 1].x)
            x = nodes[(size_t) rider.node - 1].x;
        if (rider.node + 1 < (int) nodes.size() && x > nodes[(size_t) rider.node + 1].x)
            x = nodes[(size_t) rider.node + 1].x;
    }
    publish (nodes);
    repaint();
}

//==============================================================================
void CurveEditor::mouseDown (const juce::MouseEvent& e)
{
    dragNode = dragSegment = -1;
    if (inTraceMode())
        return;
    const auto nodes = readNodes();
    const auto p = e.position;

    if (isPopupClick (e.mods))
    {
        // A handle gets the segment menu only when no node covers it; anywhere else the general
        // menu opens.
        const int handle = hitHandle (p, nodes);
        if (handle >= 0 && hitNode (p, nodes) < 0)
        {
            if (handle + 1 < (int) readNodes().size())
                showSegmentMenu (handle);
        }
        else
        {
            showMenu();
        }
        return;
    }

    // Kept as the "before" state for mouseUp. Popup clicks return above, so they leave it empty
    // and record no edit.
    dragStart = nodes;
    if (pencil)
    {
        painting = true;
        paintBlockAt (p);
        return;
    }

    // Overlapping targets are tried in a fixed order: node, then handle, then the curve line.
    dragNode = hitNode (p, nodes);
    if (dragNode >= 0)
        return;
    dragSegment = hitHandle (p, nodes);
    if (dragSegment < 0)
        dragSegment = hitSegment (p, nodes);
    if (dragSegment >= 0)
    {
        // Starting point for the relative bend in mouseDrag.
        bendStartY = p.y;
        bendStartCurve = nodes[(size_t) dragSegment].curve;
    }
}

void CurveEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (inTraceMode())
        return;
    const auto p = e.position;
    if (painting)
    {
        hover = p;
        paintBlockAt (p);
        return;
    }

    auto nodes = readNodes();
    const int n = (int) nodes.size();
    // The index is checked against the fresh copy, as the curve may have changed since the button
    // went down.
    if (dragNode >= 0 && dragNode < n)
    {
        auto& node = nodes[(size_t) dragNode];
        node.y = snapY (levelAt (p.y));
        // The first and last node move only up and down, so the curve keeps its full width.
        if (dragNode > 0 && dragNode < n - 1)
        {
            const float x = positionAt (p.x);
            const float wanted = snapEnabled() ? curveGrid::nearestLine (x, gridDivisions(), shuffleAmount()) : x;
            // Keeps a gap of 0.001 to both neighbours, even when the grid line lies beyond them.
            // Between nodes at 0.25 and 0.5 the position stays within 0.251..0.499.
            const float lowest = nodes[(size_t) dragNode - 1].x + 0.001f;
            node.x = wanted < lowest ? lowest : juce::jmin (wanted, nodes[(size_t) dragNode + 1].x - 0.001f);
        }
    }
    else if (dragSegment >= 0 && dragSegment < n - 1)
    {
        auto& start = nodes[(size_t) dragSegment];
        const float y0 = start.y, y1 = nodes[(size_t) dragSegment + 1].y;
        // A sloped segment of type 0 takes its bend from the pointer's level directly. That has no
        // meaning between equal levels, so flat segments and other types use the distance dragged
        // instead.
        if (start.type == 0 && std::abs (y1 - y0) > 0.0001f)
        {
            start.curve = curveShapes::bendThrough (y0, y1, levelAt (p.y));
        }
        else
        {
            // The sign sets which way an upward drag bends: down for type 1, otherwise up on
            // rising or flat segments and down on falling ones. Half the plot height is worth 1,
            // so with a height of 100, a start of 0.1 and a positive sign, 25 pixels up gives 0.1
            // + 25 / 50 = 0.6. The floor of 20 pixels prevents a tiny divisor.
            const float sign = start.type == 1 ? -1.0f : (y1 >= y0 ? 1.0f : -1.0f);
            start.curve = juce::jlimit (-1.0f, 1.0f, bendStartCurve + (bendStartY - p.y) * sign / juce::jmax (0.5f * plotHeight(), 20.0f));
        }
    }
    publish (nodes);
}

void CurveEditor::mouseUp (const juce::MouseEvent&)
{
    // The live curve already holds the result, so the whole gesture is recorded as one step from
    // dragStart to now. Without a started gesture dragStart is empty and nothing is recorded.
    if (dragStart.size() >= 2)
    {
        if (painting)
            apply ("Paint envelope", dragStart, readNodes());
        else if (dragNode >= 0)
            apply ("Move envelope point", dragStart, readNodes());
        else if (dragSegment >= 0)
            apply ("Bend envelope", dragStart, readNodes());
    }
    dragNode = dragSegment = -1;
    painting = false;
    dragStart.clear();
}

void CurveEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (inTraceMode() || pencil)
        return;
    auto nodes = readNodes();
    const int n = (int) nodes.size();
    const auto p = e.position;

    if (const int node = hitNode (p, nodes); node >= 0)
    {
        // End nodes stay, and so do at least two nodes. The return below applies even when nothing
        // is deleted, so a double click on an end node does not add another on top of it.
        if (node > 0 && node < n - 1 && n >= 3)
        {
            const auto before = nodes;
            nodes.erase (nodes.begin() + node);
            apply ("Delete envelope point", before, nodes);
        }
        return;
    }
    if (const int handle = hitHandle (p, nodes); handle >= 0)
    {
        const auto before = nodes;
        nodes[(size_t) handle].curve = 0.0f;
        apply ("Straighten envelope segment", before, nodes);
        return;
    }
    if (n >= SlotEnvelope::maxNodes || n < 1)
        return;

    const float x = positionAt (p.x);
    Node added { snapEnabled() ? curveGrid::nearestLine (x, gridDivisions(), shuffleAmount()) : x, snapY (levelAt (p.y)), 0.0f, 0 };
    int index = n;
    // Looks for the first node at or after the new position, starting at 1 so that nothing goes
    // before the first node. The cap at n - 1 keeps the last node last: with nodes at 0, 0.5 and
    // 1, a new one at 1 is inserted at index 2.
    for (int i = 1; i < n; ++i)
        if (! (nodes[(size_t) i].x < added.x))
        {
            index = i;
            break;
        }
    const auto before = nodes;
    nodes.insert (nodes.begin() + juce::jmin (n - 1, index), added);
    apply ("Add envelope point", before, nodes);
}

void CurveEditor::mouseMove (const juce::MouseEvent& e)
{
    if (pencil)
    {
        hover = inTraceMode() ? juce::Point<float> (-1.0f, -1.0f) : e.position;
        repaint();
        return;
    }
    const auto nodes = readNodes();
    // A node hides the handle beneath it, matching the order used on a click.
    const int h = inTraceMode() || hitNode (e.position, nodes) >= 0 ? -1 : hitHandle (e.position, nodes);
    if (h != hoveredHandle)
    {
        hoveredHandle = h;
        setMouseCursor (h >= 0 ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void CurveEditor::mouseExit (const juce::MouseEvent&)
{
    if (hover.x >= 0.0f)
    {
        hover = { -1.0f, -1.0f };
        repaint();
    }
    if (hoveredHandle >= 0)
    {
        hoveredHandle = -1;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void CurveEditor::longPressed (const juce::MouseEvent& e)
{
    mouseDown (e);
}

// Compares everything the buffered layer draws and leaves out phase, output and triggerPlaying,
// which are painted over it. Anything new that paintStill depends on has to be added here, or the
// cached image goes stale. The sizes are compared before std::equal, which would otherwise read
// past the shorter list.
bool CurveEditor::Look::sameStill (const Look& o) const
{
    return mode == o.mode && polarity == o.polarity && scale == o.scale && grid == o.grid && snap == o.snap
           && shuffle == o.shuffle && accent == o.accent && bounds == o.bounds && hover == o.hover
           && hoveredHandle == o.hoveredHandle && dragSegment == o.dragSegment && pencil == o.pencil
           && painting == o.painting && nodes.size() == o.nodes.size()
           && std::equal (nodes.begin(), nodes.end(), o.nodes.begin(), [] (const Node& a, const Node& b)
                          { return a.x == b.x && a.y == b.y && a.curve == b.curve && a.type == b.type; });
}

CurveEditor::Look CurveEditor::currentLook() const
{
    Look look;
    look.nodes = readNodes();
    look.mode = mode();
    look.polarity = polarity();
    look.scale = scaleIndex();
    look.grid = gridDivisions();
    look.snap = snapEnabled();
    look.shuffle = shuffleAmount();
    look.triggerPlaying = envelope.triggerPlaying.load (std::memory_order_relaxed);
    look.phase = envelope.phase.load (std::memory_order_relaxed);
    look.output = envelope.output.load (std::memory_order_relaxed);
    look.accent = accentOf (*this).getARGB();
    look.bounds = getLocalBounds();
    look.hover = hover;
    look.hoveredHandle = hoveredHandle;
    look.dragSegment = dragSegment;
    look.pencil = pencil;
    look.painting = painting;
    return look;
}

void CurveEditor::repaintPlayhead (const Look& before, const Look& now)
{
    // Repaints an 11 pixel strip at the old place, to erase the playhead, and at the new one, to
    // draw it. That is wide enough for the 6 pixel dot.
    for (const auto* look : { &before, &now })
    {
        const int x = dsp::clampedIndex (pointOf (look->phase, 0.0f).x, 0, getWidth());
        repaint (x - 5, 0, 11, getHeight());
    }
}

// A still picture is not drawn again: only what moved is repainted.
void CurveEditor::poll()
{
    const bool trace = inTraceMode();
    if (trace)
    {
        const float level = envelope.output.load (std::memory_order_relaxed);
        // History is a ring and historyWrite is the next slot to fill, so the newest value is one
        // before it; adding the size keeps the index from going negative at slot 0.
        const float last = history[(size_t) ((historyWrite + (int) history.size() - 1) % (int) history.size())];
        steadyTicks = historyCount > 0 && level == last ? steadyTicks + 1 : 0;
        history[(size_t) historyWrite] = level;
        historyWrite = (historyWrite + 1) % (int) history.size();
        historyCount = juce::jmin (historyCount + 1, (int) history.size());
    }
    else
    {
        // Leaving a trace mode empties the history, so the next trace does not begin with old
        // values.
        historyCount = 0;
        steadyTicks = 0;
    }

    auto now = currentLook();
    // A steady trace still has to scroll until the older values have left the plot, so repainting
    // goes on until the level has held for more ticks than the ring has slots. Outside trace modes
    // a moving playhead costs only its strips.
    if (! now.sameStill (shownLook) || (trace && steadyTicks <= (int) history.size()))
        repaint();
    else if (! trace && (now.phase != shownLook.phase || now.output != shownLook.output || now.triggerPlaying != shownLook.triggerPlaying))
        repaintPlayhead (shownLook, now);
    shownLook = std::move (now);
}

//==============================================================================
void CurveEditor::paint (juce::Graphics&)
{
    // The layer is painted right after this: whatever changed reaches its image in this pass.
    auto look = currentLook();
    // Kept apart from shownLook, which records what poll last saw; this one records what the
    // layer's image was drawn from. A repaint from any source thus refreshes an outdated image,
    // while a playhead strip reuses it.
    if (! look.sameStill (layerLook))
    {
        if (auto* image = stillLayer->getCachedComponentImage())
            image->invalidateAll();
        layerLook = std::move (look);
    }
}

void CurveEditor::paintStill (juce::Graphics& g) const
{
    const auto accent = accentOf (*this);
    paintGuides (g, accent);
    if (! inTraceMode())
        paintCurve (g, accent);
}

void CurveEditor::paintOverChildren (juce::Graphics& g)
{
    const auto accent = accentOf (*this);
    if (inTraceMode())
        paintTrace (g, accent);
    else
        paintPlayhead (g, accent);
}

void CurveEditor::paintGuides (juce::Graphics& g, juce::Colour accent) const
{
    const float w = plotWidth(), h = plotHeight();
    const int pol = polarity();
    if ((pol == 1 || pol == 2) && w > 0.0f)
    {
        g.setColour (juce::Colour (0x8c7e8290));
        const float c = inset + h / 2.0f;
        // Dashes of 4 pixels with gaps of 3 along level 0.5.
        for (float x = inset; x < w + inset; x += 7.0f)
            g.fillRect (x, c - 0.5f, 4.0f, 1.0f);
    }
    if (pol == 2 && ! inTraceMode() && w > 0.0f)
    {
        const int mask = pid::scales[scaleIndex()].mask;
        const int span = semitoneSpan (mask);
        for (int i = -span / 2; i <= span / 2; ++i)
        {
            // The remainder of a negative number is negative in C++, so 12 is added and the
            // remainder taken again: -5 becomes 7. Pitch class 0, the octaves, is drawn in the
            // accent colour.
            const int pitchClass = ((i % 12) + 12) % 12;
            if ((mask & (1 << pitchClass)) == 0)
                continue;
            g.setColour (pitchClass == 0 ? darkOf (accent).withAlpha ((juce::uint8) 0x99) : juce::Colour (0x732a2c36));
            g.fillRect (inset, (float) (int) pointOf (0.0f, (float) i / (float) span + 0.5f).y, w, 1.0f);
        }
    }
}

void CurveEditor::paintTrace (juce::Graphics& g, juce::Colour accent) const
{
    const float w = plotWidth(), h = plotHeight();
    const int size = (int) history.size();
    if (historyCount >= 2)
    {
        juce::Path trace;
        float oldestX = 0.0f;
        for (int k = historyCount - 1; k >= 0; --k)
        {
            // Here k is the age of a value, 0 being the newest. Adding twice the size keeps the
            // dividend positive for the oldest one, even when historyWrite is 0.
            const float level = history[(size_t) ((historyWrite - 1 - k + 2 * size) % size)];
            // The newest value sits at the right edge, so a partly filled history grows from right
            // to left.
            const float x = w + inset - (float) k * w / (float) (size - 1);
            const float y = pointOf (0.0f, level).y;
            if (k == historyCount - 1)
            {
                trace.startNewSubPath (x, y);
                oldestX = x;
            }
            else
            {
                trace.lineTo (x, y);
            }
        }
        fillBelowAndStroke (g, trace, oldestX, w + inset, h + inset, accent,
                            juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    // The dot shows the live output and appears even before there are two values to join.
    g.setColour (accent);
    const float y = pointOf (0.0f, envelope.output.load (std::memory_order_relaxed)).y;
    g.fillEllipse (w + inset - 3.0f, y - 3.0f, 6.0f, 6.0f);
}

const juce::Path& CurveEditor::curvePath (const Nodes& nodes) const
{
    // The path is rebuilt only when the nodes or the bounds differ from those it was made with, so
    // hover and colour changes reuse it. The returned reference refers to the cache and changes
    // with the next rebuild.
    const bool same = cachedBounds == getLocalBounds() && cachedNodes.size() == nodes.size()
                      && std::equal (nodes.begin(), nodes.end(), cachedNodes.begin(), [] (const Node& a, const Node& b)
                                     { return a.x == b.x && a.y == b.y && a.curve == b.curve && a.type == b.type; });
    if (same)
        return cachedPath;

    const float w = plotWidth();
    // About one line segment per pixel, and at least two for a very narrow plot.
    const int steps = juce::jmax (2, (int) w);
    cachedPath.clear();
    cachedPath.startNewSubPath (inset, pointOf (0.0f, curveShapes::evalAt (nodes, 0.0f)).y);
    for (int j = 1; j <= steps; ++j)
    {
        const float u = (float) j / (float) steps;
        cachedPath.lineTo (inset + juce::jmin (1.0f, u) * w, pointOf (0.0f, curveShapes::evalAt (nodes, u)).y);
    }
    cachedNodes = nodes;
    cachedBounds = getLocalBounds();
    return cachedPath;
}

void CurveEditor::paintCurve (juce::Graphics& g, juce::Colour accent) const
{
    const float w = plotWidth(), h = plotHeight();
    const int div = gridDivisions();
    const float shuffle = shuffleAmount();
    if (h > 0.0f)
    {
        g.setColour (juce::Colour (0x802a2c36));
        // Inclusive of div, so both borders get a line: 16 divisions draw 17.
        for (int i = 0; i <= div; ++i)
            g.fillRect ((float) (int) pointOf (curveGrid::line (i, div, shuffle), 0.0f).x, inset, 1.0f, h);
    }

    const auto nodes = readNodes();
    fillBelowAndStroke (g, curvePath (nodes), inset, w + inset, h + inset, accent, juce::PathStrokeType (1.6f));

    // Previews the block a click would paint. It is hidden during a stroke, when the curve itself
    // shows the result.
    if (pencil && hover.x >= 0.0f && ! painting)
    {
        const auto [a, b] = stepAt (hover);
        const float ys = pointOf (0.0f, snapY (levelAt (hover.y))).y;
        const float x0 = pointOf (a, 0.0f).x, x1 = pointOf (b, 0.0f).x;
        const float width = juce::jmax (x1 - x0 - 1.0f, 0.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 0x2e));
        g.fillRect (x0 + 0.5f, ys, width, juce::jmax (h + inset - ys, 0.0f));
        g.setColour (accent.withAlpha ((juce::uint8) 0xb2));
        g.fillRect (x0 + 0.5f, ys, width, 1.5f);
    }

    if (! pencil)
    {
        for (int i = 0; i + 1 < (int) nodes.size(); ++i)
        {
            if (! hasHandle (nodes, i))
                continue;
            const auto c = handleOf (nodes, i);
            const float r = (i == hoveredHandle || i == dragSegment) ? 4.0f : 3.0f;
            // A dark accent fill marks a segment that is bent; a straight one gets a neutral fill.
            g.setColour (std::abs (nodes[(size_t) i].curve) > 0.001f ? darkOf (accent) : juce::Colour (0xff1a1b22));
            g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
            g.setColour (accent.withAlpha ((juce::uint8) 0xcc));
            g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.0f);
        }
        // Nodes come after the handles, so they lie on top, as they do in hit testing.
        for (const auto& node : nodes)
        {
            const auto c = pointOf (node.x, node.y);
            g.setColour (juce::Colour (0xff2a2c36));
            g.fillEllipse (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f);
            g.setColour (accent);
            g.drawEllipse (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f, 1.4f);
        }
    }

}

void CurveEditor::paintPlayhead (juce::Graphics& g, juce::Colour accent) const
{
    const float h = plotHeight();
    // In trigger mode the playhead shows only while a trigger is playing; in the other curve modes
    // it is always drawn.
    if (mode() != SlotEnvelope::triggerMode || envelope.triggerPlaying.load (std::memory_order_relaxed))
    {
        const float x = pointOf (envelope.phase.load (std::memory_order_relaxed), 0.0f).x;
        if (h > 0.0f)
        {
            g.setColour (darkOf (accent).withAlpha ((juce::uint8) 0xb2));
            g.fillRect ((float) dsp::clampedIndex (x, 0, getWidth()), inset, 1.0f, h);
        }
        g.setColour (accent);
        // The dot follows the actual output, not the curve's value at this phase, so it can leave
        // the line when the two differ.
        const float y = pointOf (0.0f, envelope.output.load (std::memory_order_relaxed)).y;
        g.fillEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f);
    }
}
} // namespace tolvar::ui
