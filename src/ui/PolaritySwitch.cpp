/*
 * Draws three equal segments and turns a click on one of them into a parameter write. Data runs in
 * a circle: mouseUp writes through the attachment, and the attachment's callback then sets value,
 * repaints and calls onChange, so mouseUp never sets value itself. Hover, click and tooltip all
 * find their segment through segmentAt, which tests the same rectangles that paint fills.
 */
#include "ui/PolaritySwitch.h"

#include "dsp/Conversions.h"
#include "ui/Fonts.h"
#include "ui/PointerPosition.h"
#include "ui/PopupClick.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
const char* const texts[] = { "Uni", "Bi", "\xe2\x99\xaa" };
const char* const tips[] = { "Unipolar: the curve pushes the knob one way",
                             "Bipolar: the curve pushes both ways around the knob (the middle of the editor is no change)",
                             "Pitch: curve follows Scale; the dashed line is the knob note. Non-pitch knobs use Bipolar" };
const juce::Colour face (0xff21232c), line (0xff2a2c36), quietText (0xff7e8290), brightText (0xffe0e2ea);
} // namespace

PolaritySwitch::PolaritySwitch (juce::RangedAudioParameter& polarity, juce::UndoManager* undoManager)
    : parameter (polarity), undo (undoManager), attachment (polarity, [this] (float v)
                  {
                      value = dsp::choiceIndex (v, 3);
                      repaint();
                      if (onChange)
                          onChange (value);
                  })
{
    // Runs the callback once, so value starts at the parameter's current choice. onChange is still
    // empty here, so its owner hears only of later updates.
    attachment.sendInitialUpdate();
}

juce::Rectangle<float> PolaritySwitch::segment (int i) const
{
    // One pixel less than the component, shifted by half a pixel, puts the 1 px outline on whole
    // pixels. At width 91 the segments are 30 wide and start at 0.5, 30.5 and 60.5.
    const float W = juce::jmax ((float) getWidth() - 1.0f, 0.0f), H = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    const float S = W / 3.0f;
    return { 0.5f + (float) i * S, 0.5f, S, H };
}

int PolaritySwitch::segmentAt (juce::Point<float> p) const
{
    for (int i = 0; i < 3; ++i)
        if (segment (i).contains (p))
            return i;
    return -1;
}

void PolaritySwitch::mouseMove (const juce::MouseEvent& e)
{
    const int s = segmentAt (e.position);
    if (s != hover)
    {
        hover = s;
        repaint();
    }
}

void PolaritySwitch::mouseExit (const juce::MouseEvent&)
{
    if (hover != -1)
    {
        hover = -1;
        repaint();
    }
}

void PolaritySwitch::mouseUp (const juce::MouseEvent& e)
{
    if (isPopupClick (e.mods) || e.mouseWasDraggedSinceMouseDown())
        return;
    const int s = segmentAt (e.position);
    // A click on the segment already chosen writes nothing and so makes no undo step.
    if (s >= 0 && s != value)
    {
        attachment.setValueAsCompleteGesture ((float) s);
        nameStep (undo, parameter);
    }
}

juce::String PolaritySwitch::getTooltip()
{
    const int s = segmentAt (pointer::in (*this));
    return s >= 0 ? juce::String (tips[s]) : juce::String();
}

void PolaritySwitch::paint (juce::Graphics& g)
{
    const float W = juce::jmax ((float) getWidth() - 1.0f, 0.0f), H = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    const float S = W / 3.0f;
    juce::Path outline;
    outline.addRoundedRectangle (0.5f, 0.5f, W, H, 4.0f);
    g.setColour (face);
    g.fillPath (outline);
    {
        // The fills are square, so they are clipped to the rounded outline. The clip ends with
        // this block, before the outline is stroked at full width.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (outline);
        if (hover >= 0 && hover != value)
        {
            g.setColour (line);
            g.fillRect (segment (hover));
        }
        g.setColour (accent);
        g.fillRect (segment (value));
    }
    g.setColour (line);
    // A divider is drawn only between two unchosen segments: at S when the last is chosen, at 2 *
    // S when the first is, and none when the middle one touches both.
    if (value == 2)
        g.fillRect (S, 4.5f, 1.0f, H - 8.0f);
    if (value == 0)
        g.fillRect (2.0f * S, 4.5f, 1.0f, H - 8.0f);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    g.setFont (baseFont (12.0f, false));
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (i == value ? accent.interpolatedWith (juce::Colour (0xff0a0b0e), 0.72f) : (i == hover ? brightText : quietText));
        g.drawText (juce::String (juce::CharPointer_UTF8 (texts[i])), segment (i), juce::Justification::centred, false);
    }
}
} // namespace tolvar::ui
