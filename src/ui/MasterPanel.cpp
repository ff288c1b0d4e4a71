/*
 * Binds the master section's widgets to the processor's parameters, then lays them out, refreshes
 * them and draws the parts that are not components. The constructor ties each control to a
 * parameter id through the setup methods, and a parameter the tree lacks leaves its control
 * visible but unattached. poll() is meant to be called repeatedly: it smooths the processor's
 * meter values into shownCompressor and shownDifference and requests repaints where they changed.
 * paint() draws those two values in the areas resized() worked out, and match() applies
 * shownDifference to the output gain, so both depend on poll() having run. The lock is not a
 * parameter but a flag on the processor, which the button writes and poll() reads back.
 */
#include "ui/MasterPanel.h"

#include "PluginProcessor.h"
#include "ui/Fonts.h"
#include "ui/MenuHints.h"
#include "ui/ParameterEdit.h"
#include "ui/Readable.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr juce::uint32 lit = 0xffdadadc, dim = 0xff9c9ca2;

// Matched to the mode box by position alone: the first text goes to the first choice of
// "master.drive.mode", and so on. Reordering that parameter's choices means reordering these lines
// too.
const char* const driveHints[] = {
    "Overdrive: a soft, rounded clip that thickens as Drive rises",
    "Tube: an offset soft clip, with even harmonics for warmth",
    "Dynamic: the same soft distortion however loud the input is",
    "Adaptive: Dynamic on three bands, so every range distorts evenly",
    "Clip: a hard clip at the ceiling",
    "Rectify: loud parts fold their lower half up, bringing out the octave",
    "X-Over: crossover distortion, quiet signals drop out",
    "Punch: clean right up to the ceiling, then a short, hard knee",
    "Fold: peaks fold back down into bright, glassy harmonics",
    "Crush: fewer bits, the level moves in steps",
    "Broken: a hard clip with gaps torn into the loud parts",
    "Degrade: sample-and-hold, the sound of a lower sample rate",
};

// Same rule as driveHints: the order follows the choices of "master.comp.mode".
const char* const compressorHints[] = {
    "Squash: pulls quiet material up to a steady level, about -9 dB RMS",
    "Maximizer: up to 20 dB of gain into a -0.1 dBFS ceiling",
    "Multiband: four bands levelled on their own, split at 150 Hz, 1.4 kHz and 4.3 kHz",
    "Overkill: everything flattened to about -4 dB",
};

// The array length n is deduced from the argument, so adding a hint needs no count to be updated.
// The box must already hold its items, which is why the constructor calls this after setupMode();
// with an empty box the loop does nothing.
template <size_t n>
void storeHints (juce::ComboBox& box, const char* const (&hints)[n])
{
    // The shorter of the two lists sets the limit: with 12 hints and 10 items the last two hints
    // are ignored, and with 14 items the last two get none.
    for (int i = 0; i < std::min (box.getNumItems(), (int) n); ++i)
        if (juce::String (hints[i]).isNotEmpty())
            menuHints::set (box, box.getItemId (i), hints[i]);
}
} // namespace

MasterPanel::MasterPanel (TolvarAudioProcessor& owner)
    : inputLeft (owner.getMeters().inputPeak[0]),
      inputRight (owner.getMeters().inputPeak[1]),
      outputLeft (owner.getMeters().outputPeak[0]),
      outputRight (owner.getMeters().outputPeak[1]),
      processor (owner),
      tree (owner.parameters)
{
    setupKnob (input, "Input", "input_gain", "Input: level entering the effects chain, in dB");
    setupKnob (drive, "Drive", "master.drive.amount", "Drive: amount of master saturation");
    setupKnob (tone, "Tone", "master.drive.tone", "Tone: darken the drive or thin out its lows; stronger at higher Drive");
    setupKnob (compress, "Compress", "master.comp.amount", "Compress: reduce dynamics and bring quiet detail up");
    setupKnob (below, "Below", "master.bass.freq", "Below: frequencies under this point bypass the effects and stay dry");
    setupKnob (mix, "Mix", "master.mix", "Mix: blend dry and processed sound using the Mix Law in Settings");
    setupKnob (magnitude, "Magnitude", "magnitude", "Magnitude: scale the Mix amount of every slot at once");
    setupKnob (recycle, "Recycle", "master.recycle", "Recycle: feed output back into the chain; higher amounts build longer washes");
    setupKnob (output, "Output", "output_gain", "Output: processed signal level before the master Mix");

    setupPower (driveOn, "DRIVE", "master.drive.on", "Drive: saturation before or after the slots");
    setupPower (compressOn, "COMPRESS", "master.comp.on", "Compress: controls dynamics across the whole chain");
    setupPower (cleanBassOn, "CLEAN BASS", "master.bass.on", "Clean Bass: everything below its frequency skips the effects and stays dry");
    setupMode (driveMode, "master.drive.mode", "Mode: choose the master saturation character");
    setupMode (compressorMode, "master.comp.mode", "Mode: choose the master compression character");
    storeHints (driveMode, driveHints);
    storeHints (compressorMode, compressorHints);

    addAndMakeVisible (drivePosition);
    drivePosition.getProperties().set ("master", true);
    drivePosition.getProperties().set ("stacked", true);
    drivePosition.setTooltip (juce::String (juce::CharPointer_UTF8 ("Where Drive sits: before the slots (Drive \xe2\x86\x92 Effects) or after them")));
    // This button shows the parameter's current text rather than an on/off state, so it uses a
    // plain ParameterAttachment with its own callback instead of a SwitchAttachment.
    if (auto* position = tree.getParameter ("master.drive.position"))
    {
        // The callback ignores the value it is handed and asks the parameter for its text, at most
        // 32 characters. The comparison avoids a repaint when the wording stays the same.
        positionAttachment = std::make_unique<juce::ParameterAttachment> (*position, [this, position] (float) {
            const auto text = position->getText (position->getValue(), 32);
            if (text != drivePosition.getButtonText())
            {
                drivePosition.setButtonText (text);
                drivePosition.repaint();
            }
        });
        // Without this call the button would have no text until the parameter first changed.
        positionAttachment->sendInitialUpdate();
        // Flips between the two ends of the normalised range: a value of 0 is below 0.5 and
        // becomes 1, a value of 1 becomes 0. The result is converted to the parameter's own units
        // before it is passed on.
        drivePosition.onClick = [this, position] {
            editAsStep (tree, *positionAttachment, "master.drive.position",
                        position->convertFrom0to1 (position->getValue() < 0.5f ? 1.0f : 0.0f));
        };
    }

    addAndMakeVisible (solo);
    solo.getProperties().set ("master", true);
    solo.setClickingTogglesState (true);
    solo.setTooltip ("Solo: hear only the clean bass");
    if (tree.getParameter ("master.bass.solo") != nullptr)
        buttonAttachments.push_back (std::make_unique<SwitchAttachment> (tree, "master.bass.solo", solo));

    for (auto* meter : { &inputLeft, &inputRight, &outputLeft, &outputRight })
        addAndMakeVisible (meter);

    // Added hidden, like matchButton below; poll() decides when each is shown. The toggle starts
    // from the processor's flag, so a newly built panel agrees with a lock that was set earlier.
    addChildComponent (lock);
    lock.setClickingTogglesState (true);
    lock.setToggleState (processor.masterLocked.load(), juce::dontSendNotification);
    lock.setTooltip ("Lock master section to preserve its settings when changing presets");
    lock.onClick = [this] {
        processor.masterLocked = lock.getToggleState();
        repaint();
    };

    addChildComponent (matchButton);
    matchButton.setTooltip ("Match: sets Output so the output is as loud as the input");
    matchButton.onClick = [this] { match(); };

}

// Attachments refer to the widgets and listen to them, so they are dropped here, while the widgets
// still exist, and not left to the order in which the members happen to be declared.
MasterPanel::~MasterPanel()
{
    positionAttachment.reset();
    boxAttachments.clear();
    buttonAttachments.clear();
    sliderAttachments.clear();
}

void MasterPanel::setupKnob (Knob& knob, const juce::String& text, const juce::String& id, const juce::String& tooltip)
{
    auto& s = knob.slider;
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Angles run clockwise from the top, so 1.25 pi (225 degrees) is the lower left and 2.75 pi
    // (495, the same as 135 degrees) the lower right. That gives a 270 degree sweep with the gap
    // at the bottom; the last argument makes the knob stop at its ends.
    s.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    s.getProperties().set ("knobStyle", "master");
    s.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (lit));
    s.setTooltip (tooltip);
    addAndMakeVisible (s);

    auto& l = knob.label;
    l.setText (text, juce::dontSendNotification);
    l.setJustificationType (juce::Justification::centred);
    // The label takes no mouse events, so clicks on it fall through to the panel.
    l.setInterceptsMouseClicks (false, false);
    l.setBorderSize ({});
    l.setColour (juce::Label::textColourId, juce::Colour (lit));
    l.setFont (baseFont (12.0f, false));
    addAndMakeVisible (l);

    if (tree.getParameter (id) != nullptr)
    {
        sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, id, s));
        editSteps.push_back (std::make_unique<NamedEditStep> (s, tree, id));
    }
    valueTag.attach (s, l, [] { return juce::Colour (lit); });
}

void MasterPanel::setupPower (juce::ToggleButton& button, const juce::String& text, const juce::String& id, const juce::String& tooltip)
{
    button.setButtonText (text);
    button.getProperties().set ("master", true);
    button.setTooltip (tooltip);
    addAndMakeVisible (button);
    if (tree.getParameter (id) != nullptr)
        buttonAttachments.push_back (std::make_unique<SwitchAttachment> (tree, id, button));
}

// Fills the box from the parameter's own choice list, so names and order have one source. A
// parameter that is not an AudioParameterChoice leaves the box empty. Item ids start at 1 because
// a ComboBox uses 0 for "nothing selected", and the items are added before the attachment is made.
void MasterPanel::setupMode (juce::ComboBox& box, const juce::String& id, const juce::String& tooltip)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)))
        box.addItemList (choice->choices, 1);
    box.getProperties().set ("master", true);
    box.setTooltip (tooltip);
    addAndMakeVisible (box);
    if (tree.getParameter (id) != nullptr)
        boxAttachments.push_back (std::make_unique<ChoiceBoxAttachment> (tree, id, box));
}

//==============================================================================
void MasterPanel::poll()
{
    // A reading that is no number or beyond any level would stay in the smoothing for good, and Match
    // would move the output gain by it.
    const auto sane = [] (float dB) { return dB == dB ? juce::jlimit (-200.0f, 200.0f, dB) : 0.0f; };
    const float g = sane (processor.getMeters().compressorReduction.load (std::memory_order_relaxed));
    // Rises at once and falls slowly. A reading larger in size than the shown one is taken over
    // directly; otherwise the shown value moves a tenth of the way per call. From 0, a reading of
    // -6 shows -6 immediately; if the reading then returns to 0, the next calls show -5.4 and
    // -4.86.
    shownCompressor = std::abs (shownCompressor) < std::abs (g) ? g : shownCompressor + 0.1f * (g - shownCompressor);

    const auto I = processor.getMeters().matchInput.load (std::memory_order_relaxed);
    const auto O = processor.getMeters().matchOutput.load (std::memory_order_relaxed);
    // Ten times the logarithm treats both readings as power, so an output four times the input
    // gives about +6 dB. Positive means the output is louder. If either reading is zero, negative
    // or not a number, the difference counts as 0 and the logarithm is never taken.
    auto d = I > 0.0f && O > 0.0f ? sane (10.0f * std::log10 (O / I)) : 0.0f;
    // No more than Match can apply: Output moves within its range. A silent output under a loud
    // input reads the most Match can add, not a level the readout has no room for.
    if (auto* out = tree.getParameter ("output_gain"))
    {
        const auto& range = out->getNormalisableRange();
        const float gain = range.convertFrom0to1 (out->getValue());
        // Match sets the gain to gain - d, so keeping that result between range.start and
        // range.end bounds d by these two limits. With a range of -24 to 24 and a gain of 6, d may
        // lie between -18 and 30.
        d = juce::jlimit (gain - range.end, gain - range.start, d);
    }
    // Moves a quarter of the remaining way per call: towards 4 dB from 0 it shows 1, then 1.75,
    // then about 2.31. The speed therefore depends on how often poll() is called.
    shownDifference += 0.25f * (d - shownDifference);

    // The drive switch governs two knobs, Drive and Tone, so it appears twice.
    const std::pair<juce::ToggleButton*, Knob*> greyed[] = { { &driveOn, &drive }, { &driveOn, &tone },
                                                             { &compressOn, &compress }, { &cleanBassOn, &below } };
    for (const auto& [toggle, knob] : greyed)
    {
        const bool on = toggle->getToggleState();
        // "inactive" should be the opposite of the switch, so equality means it is out of date. A
        // new knob has no such property, which reads as false: with its switch off the two match
        // and the knob is greyed, with it on nothing needs doing because setupKnob() already gave
        // the label the lit colour.
        if ((bool) knob->slider.getProperties()["inactive"] == on)
        {
            knob->slider.getProperties().set ("inactive", ! on);
            knob->slider.repaint();
            // The greyed colour is dim at about three quarters opacity (alpha 0xbf).
            knob->label.setColour (juce::Label::textColourId, juce::Colour (on ? lit : 0xbf9c9ca2));
        }
    }

    // The flag can differ from the button, so the button follows it here. No notification is sent,
    // otherwise onClick would run and write the flag back.
    const bool locked = processor.masterLocked.load();
    if (lock.getToggleState() != locked)
        lock.setToggleState (locked, juce::dontSendNotification);

    // Passing true counts the children as well; without it the two buttons would vanish as soon as
    // the pointer moved from the panel onto them. A closed lock stays visible without hovering, so
    // its state can still be seen.
    hovered = isMouseOverOrDragging (true);
    lock.setVisible (hovered || lock.getToggleState());
    matchButton.setVisible (hovered);

    // A readout is drawn again only when its text or bar would change.
    const auto changed = [] (float shown, float painted) {
        // Repeats the bar arithmetic of paintReadout(), 12 dB for 18 units, and the two must be
        // kept in step. 3.00 and 3.04 both read "3.0", but the bar differs by 0.06 units and is
        // drawn again. Beyond 12 dB the bar is full and only the text can change. The sign is
        // compared because it decides which side of the centre the bar is on.
        return readoutText (shown) != readoutText (painted)
            || std::abs (std::min (std::abs (shown) / 12.0f, 1.0f) - std::min (std::abs (painted) / 12.0f, 1.0f)) * 18.0f >= 0.05f
            || (shown >= 0.0f) != (painted >= 0.0f);
    };
    const std::pair<juce::Rectangle<int>, bool> readouts[] = { { compressorReadout, changed (shownCompressor, paintedCompressor) },
                                                               { matchReadout, changed (shownDifference, paintedDifference) } };
    // area is a copy, so clipping it to the panel leaves the stored readout rectangles untouched.
    // An area wholly outside the panel requests nothing.
    for (auto [area, dirty] : readouts)
        if (dirty && ! (area = area.getIntersection (getLocalBounds())).isEmpty())
            repaint (area);
}

// Subtracts the smoothed difference shown in the readout, not a fresh measurement: with Output at
// 2 dB and +3.5 shown, Output becomes -1.5 dB. Below 0.05 dB, where the readout says "0.0", it
// does nothing and no edit is created.
void MasterPanel::match()
{
    if (tree.getParameter ("output_gain") == nullptr || std::abs (shownDifference) < 0.05f)
        return;
    ParameterEdit edit (processor.undoManager, "Match");
    edit.set (tree, "output_gain", ParameterEdit::read (tree, "output_gain", 0.0f) - shownDifference);
}

// The threshold also keeps a small negative value such as -0.04 from being written as "-0.0".
juce::String MasterPanel::readoutText (float dB)
{
    return std::abs (dB) < 0.05f ? juce::String ("0.0") : juce::String (dB, 1);
}

// Draws a 3 by 36 track, centred vertically, whose bar grows up from the middle for positive
// values and down for negative ones, reaching the end at 12 dB. For an area at y 8 with height 42
// the track starts at 11 and its centre is 29, so +6 fills 20 to 29 and -6 fills 29 to 38.
void MasterPanel::paintReadout (juce::Graphics& g, juce::Rectangle<int> area, float v)
{
    const auto x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();
    const auto k = std::min (w, 4.0f);
    const juce::Rectangle<float> track (x + (k - 3.0f) / 2.0f, y + (h - 36.0f) / 2.0f, 3.0f, 36.0f);
    g.setColour (juce::Colour (0xff1a1a1c));
    g.fillRect (track);
    const auto centre = track.getY() + 18.0f;
    const auto f = std::min (std::abs (v) / 12.0f, 1.0f) * 18.0f;
    g.setColour (juce::Colour (lit));
    g.fillRect (track.getX(), v >= 0.0f ? centre - f : centre, 3.0f, f);
    g.setColour (juce::Colour (dim));
    // The zero mark is drawn after the bar so that it stays visible on top of it.
    g.fillRect (track.getX() - 1.0f, track.getY() + 17.5f, 5.0f, 1.0f);
    g.setColour (juce::Colour (lit));
    g.setFont (baseFont (12.0f, false));
    g.drawText (readoutText (v), juce::Rectangle<float> (x + k + 4.0f, y, std::max (w - k - 4.0f, 0.0f), h),
                juce::Justification::centredLeft, false);
}

void MasterPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2b2b2e));
    g.setColour (juce::Colour (0xff3d3d42));
    for (const auto& d : dividers)
        g.fillRect (d);
    paintReadout (g, compressorReadout, shownCompressor);
    paintReadout (g, matchReadout, shownDifference);
    paintedCompressor = shownCompressor;
    paintedDifference = shownDifference;
}

// Lays everything out as one row first. Below foldWidth that row is given a fixed 944 units,
// exactly what the sections need, and is then cut at the third divider, with the right part moved
// down to form a second row.
void MasterPanel::resized()
{
    const bool oneRow = getWidth() >= foldWidth;
    const auto A = oneRow ? std::max (0, getWidth() - 16) : 944;
    const auto D = oneRow ? getHeight() - 20 : 52;
    int x = 8, left = A;
    dividers.clear();

    // Hands out the next width units from the left and never more than remain. When the space runs
    // out, later columns get narrower and finally zero wide, not negative.
    const auto take = [&] (int width) {
        const auto w = std::min (left, width);
        const auto at = x;
        x += w;
        left -= w;
        return std::pair { at, w };
    };
    const auto column = [&] (Knob& knob, int width) {
        const auto [at, c] = take (width);
        knob.slider.setBounds (at + c / 2 - 22, 4, 44, 44);
        knob.label.setBounds (at, 48, c, 14);
        // Two units clear of each neighbour's text, so that two labels never read as one.
        readable::fitText (knob.label, 2.0f);
    };
    const auto meters = [&] (Meter& l, Meter& r) {
        const auto [at, w] = take (12);
        juce::ignoreUnused (w);
        l.setBounds (at, 8, 5, 42);
        r.setBounds (at + 7, 8, 5, 42);
    };
    // Ten units in all, with the one-unit line starting at the sixth. The order of these calls
    // matters, since the fold below picks its cut by index in dividers.
    const auto separator = [&] {
        take (5);
        dividers.push_back ({ x, 10, 1, D });
        take (5);
    };
    // A negative belowWidth means "as wide as the column less 6", so 78 gives a box of 72; Solo
    // passes a fixed 44 instead.
    const auto group = [&] (juce::ToggleButton& toggle, juce::Component& below2, int width, int belowWidth) {
        const auto [at, w] = take (width);
        toggle.setBounds (at, 9, w, 20);
        below2.setBounds (at, 36, belowWidth < 0 ? std::max (w - 6, 0) : belowWidth, 22);
    };

    column (input, 50);
    meters (inputLeft, inputRight);
    separator();
    group (driveOn, driveMode, 78, -1);
    column (drive, 50);
    column (tone, 50);
    {
        const auto [at, w] = take (64);
        // Leaves 6 units on each side, 52 of the 64. Raising w to at least 12 first keeps the
        // width from going negative in a squeezed row.
        drivePosition.setBounds (at + 6, 7, std::max (w, 12) - 12, 44);
    }
    separator();
    group (compressOn, compressorMode, 78, -1);
    column (compress, 54);
    {
        const auto [at, w] = take (36);
        compressorReadout = { at, 8, w, 42 };
    }
    separator();
    group (cleanBassOn, solo, 88, 44);
    column (below, 50);
    separator();
    column (mix, 48);
    column (recycle, 50);
    column (magnitude, 60);
    separator();

    // The output section is placed back from the right edge and does not use take(), so in a wider
    // panel the spare room falls between the last divider and the output meters.
    const auto right = 8 + A;
    matchReadout = { right - 36, 8, 36, 42 };
    const auto outputX = right - 36 - 24 - 54;
    output.slider.setBounds (outputX + 27 - 22, 4, 44, 44);
    output.label.setBounds (outputX, 48, 54, 14);
    readable::fitText (output.label, 2.0f);
    outputLeft.setBounds (outputX - 12, 8, 5, 42);
    outputRight.setBounds (outputX - 12 + 7, 8, 5, 42);
    // Centred in the gap between the Output knob and its readout, level with the middle of the
    // knob.
    matchButton.setBounds ((output.slider.getRight() + matchReadout.getX() + 2) / 2 - 9, output.slider.getBounds().getCentreY() - 9, 18, 18);

    if (oneRow)
    {
        lock.setBounds (getWidth() - 22, 4, 14, 17);
    }
    else
    {
        lock.setBounds (938, 4, 14, 17);
        // The third divider stands before Clean Bass, at x 505 in the 944-unit row. Clean Bass
        // starts at 510, and 510 - 505 + 3 puts it at 8, the same left margin as the first row.
        const auto split = dividers.size() > 2 ? dividers[2].getX() : 0;
        // Moves hidden children too, so the lock and Match are in place when poll() shows them.
        // The shift is relative, which works because the children laid out above got fresh bounds
        // in this same call; one that did not would be shifted from wherever the last call left
        // it.
        for (auto* child : getChildren())
            if (child->getX() >= split)
                child->setTopLeftPosition (child->getX() - split + 3, child->getY() + 72);
        for (auto* area : { &compressorReadout, &matchReadout })
            if (area->getX() >= split)
                area->setPosition (area->getX() - split + 3, area->getY() + 72);
        // The divider at the cut goes because the row break replaces it. It is erased before the
        // loop below, which would otherwise move it to the start of the second row.
        if (dividers.size() > 2)
            dividers.erase (dividers.begin() + 2);
        for (auto& d : dividers)
            if (d.getX() >= split)
                d.setPosition (d.getX() - split + 3, d.getY() + 72);
    }
    // Dividers and readouts are painted by the panel itself, so moving their rectangles does not
    // redraw them.
    repaint();
}

//==============================================================================
void MasterPanel::LockButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const bool locked = getToggleState();
    g.setColour (juce::Colour (locked || highlighted || down ? lit : dim));
    // Sizes the padlock to the smaller fit of width and height. At the 14 by 17 given in
    // resized(), s is 16, making the body about 9.9 wide and 7.2 high at the bottom.
    const auto s = std::min (1.4f * w, h) - 1.0f;
    const juce::Rectangle<float> body ((w - 0.62f * s) / 2.0f, h / 2.0f + s / 2.0f - 0.45f * s, 0.62f * s, 0.45f * s);
    const auto inset = body.reduced (0.5f);
    const auto r = 0.37f * body.getWidth();
    // The 0.6 is half the stroke width, which keeps the top of the arch inside the icon.
    const auto cx = w / 2.0f, cy = h / 2.0f - s / 2.0f + 0.6f + r;

    juce::Path shackle;
    // When open, the left leg ends just under the arch and leaves a gap above the body; when
    // locked it reaches the body. The right leg reaches it in both states.
    shackle.startNewSubPath (cx - r, locked ? inset.getY() : cy + 0.35f * r);
    shackle.lineTo (cx - r, cy);
    // Traces the half circle in short straight steps, with a measured clockwise from the top:
    // -pi/2 is the left end and +pi/2 the right.
    for (float a = -juce::MathConstants<float>::halfPi + 0.05f; a < juce::MathConstants<float>::halfPi; a += 0.05f)
        shackle.lineTo (cx + r * std::sin (a), cy - r * std::cos (a));
    shackle.lineTo (cx + r, cy);
    shackle.lineTo (cx + r, inset.getY());
    g.strokePath (shackle, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    if (locked)
        g.fillRect (body);
    else
        g.drawRect (inset, 1.2f);
}

void MasterPanel::MatchButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (highlighted || down ? lit : dim));
    g.drawEllipse (1.0f, 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f), 1.0f);
    // Half the arrow's length, taken from the circle's width: about 3.5 in an 18-unit button. The
    // arrow points left, towards the Output knob that resized() places on that side.
    const auto cx = w / 2.0f, cy = h / 2.0f, a = 0.22f * (w - 2.0f);
    juce::Path arrow;
    arrow.startNewSubPath (cx + a, cy);
    arrow.lineTo (cx - a, cy);
    arrow.startNewSubPath (cx - 0.1f * a, cy - 0.9f * a);
    arrow.lineTo (cx - a, cy);
    arrow.lineTo (cx - 0.1f * a, cy + 0.9f * a);
    g.strokePath (arrow, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace tolvar::ui
