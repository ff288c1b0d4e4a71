/*
 * Builds and runs the panel of one LFO: a shape box, a Sync button, a moving wave and three knobs.
 * Attachments tie the controls to parameters named by the prefix, while the wave reads atomics
 * published by the LFO and the modulation records. A FrameClock calls refresh(), which repaints
 * the wave when its picture has changed and swaps the Rate knob for the tempo division slider when
 * Sync flips. Popup clicks on Sync or a knob come to the panel, which finds the parameter and
 * opens its modulation menu.
 */
#include "ui/LFOPanel.h"

#include "dsp/Conversions.h"
#include "dsp/TempoDivisions.h"
#include "ui/Clock.h"
#include "ui/Fonts.h"
#include "ui/LFOSync.h"
#include "ui/LookAndFeel.h"
#include "ui/MenuHints.h"
#include "ui/MenuShow.h"
#include "ui/OnScreen.h"
#include "ui/ModulationMenu.h"
#include "ui/PopupClick.h"
#include "ui/Readable.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr int valueBoxHeight = 14;   // the value text under each dial
const juce::Colour panelColour (0xff1a1b22), lineColour (0xff2a2c36), accentColour (0xff5aa9ff), quietText (0xff7e8290);

// Hands back the address of the record's atomic, so the wave can load the current value for each
// picture without searching again. The record must outlive whoever keeps the pointer. An unknown
// id gives null, which loaded() replaces with a fallback.
const std::atomic<float>* recordValue (const ModulationEngine& engine, const juce::String& id)
{
    for (const auto& record : engine.allRecords())
        if (record->id == id)
            return &record->value;
    return nullptr;
}

float loaded (const std::atomic<float>* value, float fallback)
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

int clampedDivisionPosition (double v) { return dsp::clampedIndex (v, 0, 13); }

// Only a change worth a host notification is written while the knob is held.
bool nearlySame (float a, float b)
{
    // The tolerance is relative to the larger magnitude, about one float rounding step. The first
    // test covers values at or next to zero, where a relative tolerance shrinks to nothing.
    const float d = std::abs (a - b);
    return d <= std::numeric_limits<float>::min() || d <= juce::jmax (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
}
} // namespace

float LFOPanel::shapeValue (int shape, float x)
{
    // x is a position within one cycle, 0 to 1, and the result spans -1 to 1. The triangle starts
    // at its top: x = 0 gives 1, x = 0.5 gives -1 and x = 1 gives 1 again. Shape 5 has no formula
    // and yields 0 here; its callers draw it from held levels or fixed points instead.
    switch (shape)
    {
        case 0: return std::sin (juce::MathConstants<float>::twoPi * x);
        case 1: return std::abs (x - 0.5f) * 4.0f - 1.0f;
        case 2: return 2.0f * x - 1.0f;
        case 3: return 1.0f - 2.0f * x;
        case 4: return x < 0.5f ? 1.0f : -1.0f;
        default: return 0.0f;
    }
}

//==============================================================================
LFOPanel::ShapeBox::ShapeBox() : juce::ComboBox (juce::String()) {}

// Draws the selected waveform over the box's own children. The panel makes the box's text
// transparent, so this curve is what the user sees in its place.
void LFOPanel::ShapeBox::paintOverChildren (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float w = juce::jmax (juce::jmax (W - 20.0f, 0.0f) - 16.0f, 0.0f), h = juce::jmax (H - 13.0f, 0.0f);
    // Maps u from 0 to 1 across the drawing area and v from -1 to 1 upwards; the sign is flipped
    // because screen y grows downwards.
    const auto at = [&] (float u, float v) { return juce::Point<float> (8.0f + u * w, 6.5f + h / 2.0f - v * h / 2.0f); };

    juce::Path path;
    const auto polyline = [&] (std::initializer_list<std::pair<float, float>> points)
    {
        bool first = true;
        for (const auto& [u, v] : points)
        {
            if (first)
                path.startNewSubPath (at (u, v));
            else
                path.lineTo (at (u, v));
            first = false;
        }
    };
    const int item = getSelectedItemIndex();
    // The square and the stepped shape are given as corner points, which keeps their edges
    // upright. Sampling them at 33 points, as for the other shapes, would slant the jumps.
    if (item == 4)
        polyline ({ { 0, 1 }, { 0.5f, 1 }, { 0.5f, -1 }, { 1, -1 } });
    else if (item == 5)
        polyline ({ { 0, 0.3f }, { 0.25f, 0.3f }, { 0.25f, -0.7f }, { 0.5f, -0.7f }, { 0.5f, 0.9f }, { 0.75f, 0.9f }, { 0.75f, -0.2f }, { 1, -0.2f } });
    else
        for (int k = 0; k <= 32; ++k)
        {
            const float u = (float) k / 32.0f;
            // With nothing selected the index is -1, and the result is a flat line at zero rather
            // than a call with an invalid shape.
            const float v = item >= 0 && item <= 3 ? shapeValue (item, juce::jmin (u, 0.999f)) : 0.0f;
            if (k == 0)
                path.startNewSubPath (at (u, v));
            else
                path.lineTo (at (u, v));
        }

    auto colour = accentOf (*this);
    if (! isEnabled())
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.35f)));
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
void LFOPanel::SyncButton::mouseDown (const juce::MouseEvent& e)
{
    // A popup click never reaches the button, so it can't press or toggle it. The panel,
    // registered as a mouse listener, still receives the press and opens the menu.
    if (! isPopupClick (e.mods))
        juce::TextButton::mouseDown (e);
}

void LFOPanel::SyncButton::mouseUp (const juce::MouseEvent& e)
{
    if (isPopupClick (e.mods))
        return;
    // After a long press the release must not count as a click. Skipping the base mouseUp() avoids
    // the toggle, but then the pressed look has to be cleared by hand.
    if (touch::longPressFired)
    {
        setState (juce::Button::buttonNormal);
        return;
    }
    // The base class decides whether the release was a click, for example not when the pointer has
    // left the button. Comparing the state before and after reports real toggles by the user, and
    // leaves out changes that come in through the attachment.
    const bool before = getToggleState();
    juce::TextButton::mouseUp (e);
    if (getToggleState() != before && onUserToggle)
        onUserToggle (getToggleState());
}

//==============================================================================
LFOPanel::WaveView::WaveView (const LFO& lfo, const std::atomic<float>* shapeValue, const std::atomic<float>* depthValue,
                              const std::atomic<float>* phaseValue)
    : lfoState (lfo), shape (shapeValue), depth (depthValue), phase (phaseValue)
{
    // It lies on the panel's plain fill and paints that itself, so that its frames paint nothing
    // behind it.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

// Gives the level at phase q, counted in cycles, where negative values lie in earlier cycles. Held
// levels come from recorded history because they can't be computed again; the phase offset is not
// applied to them.
float LFOPanel::WaveView::levelAt (double q, int s, float offset) const
{
    if (s == 5)
    {
        // Phases beyond the current cycle keep the current step.
        const int back = dsp::clampedIndex (q, -32, 0);   // NaN: -32, the current step too
        // The history is a ring of 32 entries, one cycle back being one entry back. The mask wraps
        // negative indices: head 2 with back -5 gives -3, and -3 & 31 is 29.
        const int index = (lfoState.heldHead.load (std::memory_order_relaxed) + back) & 31;
        return lfoState.heldHistory[(size_t) index].load (std::memory_order_relaxed);
    }
    const double shifted = q + offset;
    // Subtracting the floor wraps negative phases too: -0.25 becomes 0.75, where a plain cast or
    // fmod would stay negative.
    return shapeValue (s, (float) (shifted - std::floor (shifted)));
}

void LFOPanel::WaveView::paint (juce::Graphics& g)
{
    paintAt (g, clock::nowMs() / 1000.0);
}

// Collects the values the drawing depends on into one comparable Picture. It also updates
// lastPhase and lastPhaseTime, so it is not a pure query: both hasMoved() and paintAt() advance
// this state, and they must pass times from the same clock, in seconds.
LFOPanel::WaveView::Picture LFOPanel::WaveView::pictureAt (double now)
{
    const float shownPhase = lfoState.shownPhase.load (std::memory_order_relaxed);
    // Notes when a new phase was first seen. Written as a negated equality, the test also treats
    // NaN as a change.
    if (! (shownPhase == lastPhase))
    {
        lastPhase = shownPhase;
        lastPhaseTime = now;
    }
    // Between two published phases the picture runs on by itself, but for no longer than one
    // block. With a rate of 2, a block of 0.01 s and phase 0.5 it reaches at most 0.52, so the
    // wave comes to rest when no new phases arrive. The inner jmax keeps the upper limit from
    // falling below the lower one.
    const double dt = juce::jlimit (0.0, (double) juce::jmax (0.0f, lfoState.shownBlockSeconds.load (std::memory_order_relaxed)),
                                    now - lastPhaseTime);
    // The lower limit on the rate keeps the division two lines below finite when the rate is zero.
    const double r = juce::jmax ((double) lfoState.shownRate.load (std::memory_order_relaxed), 0.001);
    Picture picture;
    // The view aims for two cycles but holds its time window to between 0.5 and 10 seconds, then
    // converts it to cycles. A rate of 1 shows 2 cycles, a rate of 10 shows 0.5 s or 5 cycles, and
    // a rate of 0.1 shows 10 s or 1 cycle.
    picture.span = juce::jlimit (0.5, 10.0, 2.0 / r) * r;
    picture.phase = (double) shownPhase + dt * r;
    const float rawShape = loaded (shape, 0.0f);
    picture.shape = dsp::truncatedChoiceIndex (rawShape, 6);
    picture.depth = loaded (depth, 1.0f);
    picture.offset = loaded (phase, 0.0f);
    // The history position counts for shape 5 alone. Zero for the others stops it from making
    // their pictures differ and causing needless repaints.
    picture.heldHead = picture.shape == 5 ? lfoState.heldHead.load (std::memory_order_relaxed) : 0;
    return picture;
}

bool LFOPanel::WaveView::hasMoved (double now)
{
    // Compares the picture due now with the one last painted; before the first paint there is
    // nothing to compare, so the answer is true. A stopped LFO with unchanged settings thus costs
    // no repaint.
    return ! everPainted || ! (pictureAt (now) == painted);
}

void LFOPanel::WaveView::paintAt (juce::Graphics& g, double now)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // The 8.5 margin on each side leaves room for the dot's halo of radius 6, with 2.5 to spare.
    // refresh() trims 2 units off the area it repaints and relies on that gap, so a larger dot or
    // a smaller margin would leave stale pixels.
    const float innerW = juce::jmax (W - 17.0f, 0.0f);
    const float A = juce::jmax (H - 17.0f, 0.0f) / 2.0f;
    const float C = 8.5f + A;
    g.fillAll (panelColour);
    g.setColour (lineColour);
    g.fillRect (8.5f, C - 0.5f, innerW, 1.0f);

    // Remembers what is being painted, so that hasMoved() measures change from what is on screen
    // rather than from the previous check.
    painted = pictureAt (now);
    everPainted = true;
    const double span = painted.span, p = painted.phase;
    const int s = painted.shape;
    const float d = painted.depth, o = painted.offset;
    // The level is limited after the depth is applied, which keeps the line inside the view for
    // any depth, including negative ones that turn the wave upside down.
    const auto yOf = [&] (double q) { return C - juce::jlimit (-1.0f, 1.0f, levelAt (q, s, o) * d) * A; };

    // About one segment per unit of width. The minimum of 2 keeps the divisions by N valid when
    // the view has no width.
    const int N = (int) innerW >= 3 ? (int) innerW : 2;
    juce::Path wave;
    for (int k = 0; k <= N; ++k)
    {
        const float x = 8.5f + (float) k * innerW / (float) N;
        // The right edge is the present: k = N gives the phase p, and k = 0 lies a whole span
        // earlier.
        const float y = yOf (p - (double) (N - k) * span / (double) N);
        if (k == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }
    // The line fades in from transparent at the oldest end to full colour at the present, where
    // the dot sits.
    g.setGradientFill (juce::ColourGradient (accentColour.withAlpha ((juce::uint8) 0), 8.5f, 0.0f, accentColour, 8.5f + innerW, 0.0f, false));
    g.strokePath (wave, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float dotX = 8.5f + innerW, dotY = yOf (p);
    g.setColour (juce::Colour (0x4c5aa9ff));
    g.fillEllipse (dotX - 6.0f, dotY - 6.0f, 12.0f, 12.0f);
    g.setColour (accentColour);
    g.fillEllipse (dotX - 3.5f, dotY - 3.5f, 7.0f, 7.0f);
}

//==============================================================================
LFOPanel::LFOPanel (juce::AudioProcessorValueTreeState& tree, ModulationEngine& modulation, int index)
    : engine (modulation),
      prefix ("lfo" + juce::String (index) + "."),
      title ("LFO " + juce::String (index + 1))
{
    // The raw value is null if the parameter doesn't exist; the reads of syncValue check for that
    // and then treat Sync as off.
    syncValue = tree.getRawParameterValue (prefix + "sync");
    frames = std::make_unique<FrameClock> (*this, [this] (double) { return refresh(); });

    shapeBox = std::make_unique<ShapeBox>();
    // Hides the box's own text, since ShapeBox draws the waveform itself. getText() still works
    // and names the shape in the tooltip.
    shapeBox->setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
    shapeBox->onChange = [this]
    {
        shapeBox->setTooltip ("Shape: LFO waveform (" + shapeBox->getText() + ")");
        shapeBox->repaint();
    };
    // Item ids start at 1 because a ComboBox uses 0 for nothing selected. The choices come from
    // the parameter, so the list follows its order.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (prefix + "shape")))
        shapeBox->addItemList (choice->choices, 1);
    addAndMakeVisible (*shapeBox);
    shapeAttachment = std::make_unique<ChoiceBoxAttachment> (tree, prefix + "shape", *shapeBox);
    const char* shapeHints[] = { "Sine: a smooth rise and fall", "Triangle: a straight rise and fall",
                                 "Saw Up: ramps up, then drops back", "Saw Down: jumps to the top, then ramps down",
                                 "Square: switches between high and low", "S&H: holds a new random level each cycle" };
    // Bounded by both the item count and the six hints, so neither a shorter nor a longer choice
    // list runs past an end.
    for (int i = 0; i < juce::jmin (shapeBox->getNumItems(), 6); ++i)
        menuHints::set (*shapeBox, shapeBox->getItemId (i), shapeHints[i]);
    // Called once by hand so that the tooltip is there from the start, even if connecting the
    // attachment reported no change.
    shapeBox->onChange();

    syncButton = std::make_unique<SyncButton>();
    syncButton->setButtonText ("Sync");
    syncButton->setClickingTogglesState (true);
    syncButton->setWantsKeyboardFocus (false);
    syncButton->setColour (juce::TextButton::textColourOffId, quietText);
    syncButton->setTooltip ("Lock the LFO to the tempo: Rate then steps through note lengths.");
    syncButton->addMouseListener (this, false);
    // Runs for toggles made by the user, so that the rate is carried over to the newly shown
    // control. The lambda reads rateParameter and divisionParameter when it runs; they are
    // assigned further down, before anyone can click.
    syncButton->onUserToggle = [this] (bool on)
    {
        carryRateAcrossSync (on, rateParameter, divisionParameter, engine.getTempo().bpm.load (std::memory_order_relaxed));
    };
    syncAttachment = std::make_unique<SwitchAttachment> (tree, prefix + "sync", *syncButton);
    addAndMakeVisible (*syncButton);

    waveView = std::make_unique<WaveView> (engine.lfo (juce::jlimit (0, ModulationEngine::numLfos - 1, index)),
                                           recordValue (engine, prefix + "shape"), recordValue (engine, prefix + "depth"),
                                           recordValue (engine, prefix + "phase"));
    addAndMakeVisible (*waveView);

    const char* names[] = { "rate", "depth", "phase" };
    const char* labels[] = { "Rate", "Depth", "Phase" };
    const char* tips[] = { "Rate: cycles per second while Sync is off", "Depth: how far the LFO moves its destinations",
                           "Phase: shift the LFO waveform within its cycle" };
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        auto& knob = knobs[k];
        knob.parameterID = prefix + names[k];
        styleKnob (knob.slider);
        knob.slider.setTooltip (tips[k]);
        knob.slider.addMouseListener (this, false);
        knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, knob.parameterID, knob.slider);
        knob.editStep = std::make_unique<NamedEditStep> (knob.slider, tree, knob.parameterID);
        addAndMakeVisible (knob.slider);
        // The ring and the badges are added after the slider and therefore lie in front of it.
        knob.ring = std::make_unique<ModRing> (tree, engine, knob.parameterID);
        addAndMakeVisible (*knob.ring);
        knob.badges = std::make_unique<ModBadges> (engine, knob.parameterID);
        addAndMakeVisible (*knob.badges);
        knob.label.setText (labels[k], juce::dontSendNotification);
        knob.label.setJustificationType (juce::Justification::centred);
        knob.label.setColour (juce::Label::textColourId, quietText);
        knob.label.setFont (baseFont (11.0f, false));
        knob.label.setInterceptsMouseClicks (false, false);
        knob.label.setBorderSize ({});
        addAndMakeVisible (knob.label);
    }

    rateParameter = tree.getParameter (prefix + "rate");
    divisionParameter = tree.getParameter (prefix + "division");

    styleKnob (divisionSlider);
    // The slider's 14 positions follow the order of tempoDivisionsByLength, while the parameter
    // stores the index of a division. Converting either way goes through that table; a position
    // must never be written to the parameter directly.
    divisionSlider.setRange (0.0, 13.0, 1.0);
    divisionSlider.textFromValueFunction = [] (double v)
    {
        return juce::String (dsp::tempoDivisions[(size_t) dsp::tempoDivisionsByLength[(size_t) clampedDivisionPosition (v)]].name);
    };
    divisionSlider.setTooltip ("Rate: tempo division for each LFO cycle while Sync is on");
    // Added hidden; refresh() shows it in the Rate knob's place while Sync is on.
    addChildComponent (divisionSlider);

    if (divisionParameter != nullptr)
    {
        divisionAttachment = std::make_unique<juce::ParameterAttachment> (*divisionParameter, [this] (float value)
        {
            // Parameter to slider: searches the table for the position that holds this division,
            // falling back to 0 when none does.
            const int v = dsp::clampedIndex (value, -1, 1 << 24);
            int position = 0;
            for (int p = 0; p <= 13; ++p)
                if (dsp::tempoDivisionsByLength[(size_t) p] == v)
                {
                    position = p;
                    break;
                }
            // Without notification, since onValueChange would otherwise write the value straight
            // back to the parameter as a user edit.
            divisionSlider.setValue (position, juce::dontSendNotification);
            // setValue() does nothing when the position stays the same, so the text is refreshed
            // on its own. This matters for the first update at position 0, as the text function
            // was set after the range.
            divisionSlider.updateText();
        });
        // A drag is one gesture from start to end, so the writes made in between belong to a
        // single edit. The undo manager is captured as a pointer and must outlive the slider.
        divisionSlider.onDragStart = [this, undo = tree.undoManager] {
            divisionAttachment->beginGesture();
            nameStep (undo, *divisionParameter);
        };
        divisionSlider.onDragEnd = [this] { divisionAttachment->endGesture(); };
        divisionSlider.onValueChange = [this, undo = tree.undoManager]
        {
            const float d = (float) dsp::tempoDivisionsByLength[(size_t) clampedDivisionPosition (divisionSlider.getValue())];
            // While the button is held the surrounding gesture is already open, so the value is
            // sent plainly. Other changes have no held button and are sent as a complete gesture
            // with its own undo name.
            if (divisionSlider.isMouseButtonDown())
            {
                const float normalised = divisionParameter->convertTo0to1 (d);
                if (! nearlySame (normalised, divisionParameter->getValue()))
                    divisionParameter->setValueNotifyingHost (normalised);
            }
            else
            {
                divisionAttachment->setValueAsCompleteGesture (d);
                nameStep (undo, *divisionParameter);
            }
        };
        // Runs the callback above once, so the slider takes the parameter's present value. It has
        // to come after the callback and the text function are in place.
        divisionAttachment->sendInitialUpdate();
    }

    // Set to the opposite of the real state on purpose: refresh() then sees a change and gives the
    // knob, its ring, its badges and the division slider their first visibility.
    syncShown = ! (syncValue != nullptr && syncValue->load() > 0.5f);
    refresh();
}

LFOPanel::~LFOPanel()
{
    // Ends the frame callbacks first, because refresh() uses the wave view and the knobs that are
    // about to go.
    frames.reset();
    syncButton->removeMouseListener (this);
    for (auto& knob : knobs)
        knob.slider.removeMouseListener (this);
}

void LFOPanel::styleKnob (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 64, valueBoxHeight);
    // Angles run clockwise from the top: 225 to 495 degrees, a sweep of 270 that starts at the
    // lower left and ends at the lower right. The last argument makes the knob stop at its ends
    // instead of wrapping round.
    slider.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    slider.setColour (juce::Slider::textBoxTextColourId, quietText);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}

bool LFOPanel::refresh()
{
    // Off screen the test stops before the wave is examined, so a hidden panel spends nothing on
    // pictures. Sync is still checked below, which leaves the right Rate control in place when the
    // panel shows again.
    const bool moved = isOnScreen (*this) && waveView->hasMoved (clock::nowMs() / 1000.0);
    // The wave and its dot stay more than two units inside the view: the repaint keeps to pixels
    // the view covers whole at every scale, so nothing behind it is painted with it.
    if (moved)
        waveView->repaint (waveView->getLocalBounds().reduced (2));
    const bool s = syncValue != nullptr && syncValue->load (std::memory_order_relaxed) > 0.5f;
    if (s != syncShown)
    {
        syncShown = s;
        // The Rate knob and the division slider share one place, so their visibilities always
        // change together and in opposite directions.
        knobs[0].slider.setVisible (! s);
        knobs[0].ring->setVisible (! s);
        knobs[0].badges->setVisible (! s);
        divisionSlider.setVisible (s);
    }
    return moved;
}

//==============================================================================
void LFOPanel::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.fillAll (panelColour);
    g.setColour (accentColour);
    g.setFont (baseFont (14.0f, true));
    const float header = juce::jmin (H, 28.0f);
    g.drawText (title, juce::Rectangle<float> (14.0f, 0.0f, juce::jmax (W - 28.0f, 0.0f), header), juce::Justification::centredLeft, true);
    g.setColour (lineColour);
    // The dividing line is one unit high and shrinks to nothing when the panel is no taller than
    // its header.
    g.fillRect (14.0f, header, juce::jmax (W - 28.0f, 0.0f), juce::jlimit (0.0f, 1.0f, H - header));
}

void LFOPanel::resized()
{
    // The button's width follows the font of the current look-and-feel plus 14 units of padding,
    // so the text fits whatever that font is.
    const int syncW = (int) std::ceil (getLookAndFeel().getTextButtonFont (*syncButton, 22).getStringWidthFloat ("Sync")) + 14;
    const int H = juce::jmax (getHeight(), 0);
    juce::Rectangle<int> rows (0, 0, juce::jmax (getWidth(), 0), H);
    // removeFromTop() takes no more than there is, so in a panel shorter than 28 the header is the
    // whole height and the rows below are empty instead of negative.
    const int header = rows.removeFromTop (28).getHeight();
    rows.removeFromTop (8);
    rows.removeFromBottom (10);
    const int y0 = rows.getY(), bodyH = rows.getHeight();
    const int innerW = juce::jmax (getWidth() - 28, 0);

    juce::Rectangle<int> head (14, 0, innerW, header);
    // Space is taken from the right in order: Sync, a gap of 4, then 46 for the shape box. What
    // remains on the left is left to the title.
    const auto syncSlot = head.removeFromRight (syncW);
    const int buttonY = (header - 22) / 2;
    syncButton->setBounds (syncSlot.getX() + (syncSlot.getWidth() - syncW) / 2, buttonY, syncW, 22);
    head.removeFromRight (4);
    const auto shapeSlot = head.removeFromRight (46);
    shapeBox->setBounds (shapeSlot.getX() + (shapeSlot.getWidth() - 46) / 2, buttonY, 46, 22);

    juce::Rectangle<int> body (14, y0, innerW, bodyH);
    // A short panel (the wide layout's) gives the wave less room before the knobs go below readable.
    const int K = juce::jmin (juce::jmax (bodyH / 2, 14 + readable::knobDiameter + valueBoxHeight), 78, bodyH);
    // In a panel 240 high, bodyH is 240 - 28 - 8 - 10 = 194; half of that is above the cap, so K
    // is 78 and the wave gets 194 - 78 - 6 = 110. The cap by bodyH keeps the row inside a very
    // short panel.
    auto knobRow = body.removeFromBottom (K);
    body.removeFromBottom (6);
    waveView->setBounds (body);

    // Integer thirds: a panel 300 wide has 272 inside, giving columns of 90, each 82 after its
    // side margins, with 2 units unused at the right.
    const int c = innerW / 3;
    for (auto& knob : knobs)
    {
        auto column = knobRow.removeFromLeft (c);
        column = { column.getX() + 4, column.getY(), juce::jmax (column.getWidth() - 8, 0), column.getHeight() };
        knob.label.setBounds (column.removeFromTop (juce::jmin (K, 14)));
        readable::fitText (knob.label);
        knob.slider.setBounds (column);
        // The value under the dial keeps its text readable in a narrow column.
        for (auto* child : knob.slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
            {
                box->setBorderSize ({ 1, 1, 1, 1 });
                readable::fitText (*box);
            }
        // The ring covers the dial without the value text below it, hence 14 less than the slider.
        // That 14 has to match valueBoxHeight.
        knob.ring->setBounds (column.withHeight (column.getHeight() < 15 ? 0 : column.getHeight() - 14));
        knob.badges->placeBeside (knob.slider);
    }
    // Takes the bounds of the Rate knob, which it replaces while Sync is on, so this must follow
    // the loop that places the knobs.
    divisionSlider.setBounds (knobs[0].slider.getBounds());
}

juce::String LFOPanel::menuParameterFor (const juce::Component* pressed) const
{
    // The null check stops a missing component from matching an empty syncButton pointer.
    // Components without a menu, the division slider among them, give an empty id.
    if (pressed != nullptr && pressed == syncButton.get())
        return prefix + "sync";
    for (const auto& knob : knobs)
        if (pressed == &knob.slider)
            return knob.parameterID;
    return {};
}

// Presses on Sync and the knobs arrive here too: the panel listens to them for their menus.
void LFOPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! isPopupClick (e.mods))
        return;
    const auto id = menuParameterFor (e.originalComponent);
    if (id.isEmpty())
        return;
    juce::PopupMenu menu;
    addModulationItems (menu, engine, id, true);
    // The result handler captures the engine and the id but not the panel, so it doesn't depend on
    // the panel still existing when an item is chosen. The engine has to outlive the menu.
    showContextMenu (menu, *e.originalComponent, [&modulation = engine, id] (int result) { handleModulationItem (result, modulation, id); });
}

void LFOPanel::longPressed (const juce::MouseEvent& e)
{
    // Long presses share the path above, including its popup test and the lookup of the parameter.
    mouseDown (e);
}
} // namespace tolvar::ui
