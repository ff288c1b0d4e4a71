/*
 * Builds, fills and lays out the controls for one sequencer row, and turns each user change into
 * an edit of the sequencer. The constructor copies the row's current settings into the controls
 * without notification, then attaches callbacks that clamp the new value and write it back.
 * Row-wide settings pass through writeAllScenes, while mute, remove and randomise open their own
 * SequencerEditScope on the same lock. In the other direction, refresh polls the destination's
 * effect type and the mute state. The grid is created late in the constructor, so anything that
 * reaches chooseLane, randomise or resized has to run after that point.
 */
#include "ui/RowStrip.h"

#include "ParameterIds.h"
#include "dsp/Conversions.h"
#include "ui/ChoiceStyle.h"
#include "ui/DisplayRow.h"
#include "ui/EffectPicker.h"
#include "ui/Fonts.h"
#include "ui/MenuHints.h"
#include "ui/MenuShow.h"
#include "ui/PatternTools.h"
#include "ui/SequencerEdit.h"
#include "ui/SequencerPageHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
// The index in this table is the division stored in the row, and the combo box id is that index
// plus one, because JUCE keeps id 0 for "nothing selected". The constructor's loop bound of 14 and
// clamp of 13 follow the size of this table, so all three change together.
const char* const divisionNames[] = { "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D",
                                      "1/4T", "1/4",   "1/4D", "1/2T", "1/2",  "1/2D", "1/1" };

// The closed box shows the symbol alone, the popup shows symbol and name, and the hint is
// registered per menu id.
struct Direction
{
    const char* symbol;
    const char* name;
    const char* hint;
};

// The position here is the direction value stored in the row, so reordering the entries would
// change the meaning of existing patterns.
const Direction directions[] = {
    { "\xe2\x86\x92", "Forward", "Forward: plays the steps left to right" },
    { "\xe2\x86\x90", "Reverse", "Reverse: plays the steps right to left" },
    { "\xe2\x86\x94", "Ping-pong", "Ping-pong: plays forward, then back again" },
    { "?", "Random", "Random: jumps to a random step each time, the same way in a given bar" },
};

// The symbols are stored as raw UTF-8 bytes, which juce::String's plain char constructor does not
// decode, so the encoding is named here.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// One draw of the sequencer's shared generator: bits 16 to 47 of the new 48-bit state.
uint32_t draw (juce::Random& random) { return (uint32_t) random.nextInt(); }

void styleSlider (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.getProperties().set ("valueLeft", true);
    // The true argument makes the text box read-only: the number is a readout, and values change
    // through the slider itself.
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, true, 32, 16);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff7e8290));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
}

// Takes n units from the left of an area, or what is left of it.
juce::Rectangle<int> takeLeft (juce::Rectangle<int>& area, int n) { return area.removeFromLeft (juce::jlimit (0, area.getWidth(), n)); }
// The clamp lets a strip that is too narrow degrade quietly: asking for 26 from an area 10 wide
// gives 10, and later requests get empty rectangles.
juce::Rectangle<int> takeRight (juce::Rectangle<int>& area, int n) { return area.removeFromRight (juce::jlimit (0, area.getWidth(), n)); }
} // namespace

// Replaces the stock popup, which would list the bare symbols held by the box's own items. The ids
// match those items, so a result can go straight to setSelectedId.
void RowStrip::DirectionBox::showPopup()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    for (int id = 1; id <= 4; ++id)
    {
        const auto& d = directions[id - 1];
        menu.addItem (id, utf8 (d.symbol) + "  " + d.name, true, id == getSelectedId());
    }
    // The result arrives later, when the strip may already have been deleted, hence the
    // SafePointer.
    showContextMenu (menu, *this, [safe = juce::Component::SafePointer<DirectionBox> (this)] (int result) {
        if (safe == nullptr)
            return;
        // ComboBox marks its menu as active before calling showPopup and won't open again until
        // hidePopup clears that. It runs before the result is tested, so a dismissed menu (result
        // 0) resets the box as well.
        safe->hidePopup();
        if (result > 0)
            safe->setSelectedId (result, juce::sendNotificationAsync);
    });
}

RowStrip::RowStrip (juce::AudioProcessorValueTreeState& mainTree, juce::AudioProcessorValueTreeState& effectTree, Sequencer& s,
                    int rowIndex, const juce::CriticalSection* editLock)
    : state (mainTree), effectState (effectTree), sequencer (s), row (rowIndex), lock (editLock)
{
    // A copy of the row taken once. The controls start from it with dontSendNotification, so
    // building a strip doesn't write anything back to the scenes.
    const auto shown = displayRow (sequencer, row);
    gateRow = shown.gate;
    dest = shown.dest;
    // When the destination belongs to no slot the pointer stays null, and refresh then uses type
    // -1 with the default accent.
    if (const int slot = slotOf (dest); slot >= 0)
        slotTypeValue = state.getRawParameterValue (pid::slotTypeID (slot));
    // Promises JUCE that the strip covers its whole area, which paint keeps by filling it all.
    // Drop that fill and this flag has to go too.
    setOpaque (true);

    for (int id = 1; id <= 4; ++id)
    {
        directionBox.addItem (utf8 (directions[id - 1].symbol), id);
        menuHints::set (directionBox, id, directions[id - 1].hint);
    }
    directionBox.getProperties().set ("compact", true);

    muteButton.setClickingTogglesState (true);
    muteButton.setToggleState (shown.muted, juce::dontSendNotification);
    muteButton.setTooltip ("Mute this row: its destination goes back to its own setting");
    // The button has already flipped when onClick runs, so its toggle state is the new mute value.
    muteButton.onClick = [this] {
        const SequencerEditScope scope (lock);
        sequencer.setMuted (row, muteButton.getToggleState());
    };
    addAndMakeVisible (muteButton);

    caption.setFont (baseFont (13.0f, true));
    caption.setBorderSize ({});
    caption.setTooltip ("Destination: " + describeDestination (state, effectState, dest));
    addAndMakeVisible (caption);
    // shownType starts at -2, which differs from the -1 of a row without a slot, so this first
    // call fills in the caption and accent.
    refresh();

    // Here the id is the step count itself, with no offset.
    for (int n = 1; n <= SequencerRow::maxSteps; ++n)
        lengthBox.addItem (juce::String (n), n);
    lengthBox.setSelectedId (shown.length, juce::dontSendNotification);
    lengthBox.setTooltip ("Steps");
    lengthBox.onChange = [this] {
        const int n = juce::jlimit (1, SequencerRow::maxSteps, lengthBox.getSelectedId());
        writeAllScenes ([n] (SequencerRow& r) { r.length = n; });
    };
    addAndMakeVisible (lengthBox);

    for (int d = 0; d < 14; ++d)
        divisionBox.addItem (divisionNames[d], d + 1);
    divisionBox.setSelectedId (shown.division + 1, juce::dontSendNotification);
    divisionBox.setTooltip ("Step length");
    divisionBox.onChange = [this] {
        const int id = divisionBox.getSelectedId();
        // Id 0 (no selection) and id 1 both give division 0, and the top is held at 13. Choosing
        // "1/16" gives id 3, so 2 is stored, the index of that name in the table.
        const int d = juce::jmin (id < 2 ? 0 : id - 1, 13);
        writeAllScenes ([d] (SequencerRow& r) { r.division = d; });
    };
    addAndMakeVisible (divisionBox);

    // A gate row gets a gate length; any other row gets smoothing and an amount. The unused
    // controls are not added as children, so they stay invisible even though resized and
    // refreshCaption may still touch some of them.
    if (gateRow)
    {
        gateSlider.setRange (5.0, 100.0, 1.0);
        gateSlider.setTextValueSuffix ("%");
        gateSlider.setValue (shown.gateLength * 100.0, juce::dontSendNotification);
        gateSlider.setTooltip ("How long each on cell stays on, as a share of its step (tied cells hold the whole step)");
        styleSlider (gateSlider);
        gateSlider.onValueChange = [this] {
            // The slider works in percent and the row stores a fraction: 50 becomes 0.5. The clamp
            // repeats the slider's range of 5 to 100.
            const float g = juce::jlimit (0.05f, 1.0f, (float) gateSlider.getValue() / 100.0f);
            writeAllScenes ([g] (SequencerRow& r) { r.gateLength = g; });
        };
        addAndMakeVisible (gateSlider);
        styleCaption (gateLabel, "Gate");
    }
    else
    {
        smoothButton.setClickingTogglesState (true);
        smoothButton.setTooltip ("Glide from each value to the next instead of stepping");
        smoothButton.setToggleState (shown.smoothing, juce::dontSendNotification);
        smoothButton.onClick = [this] {
            const bool on = smoothButton.getToggleState();
            writeAllScenes ([on] (SequencerRow& r) { r.smoothing = on; });
        };
        addAndMakeVisible (smoothButton);
        amountSlider.setRange (-1.0, 1.0, 0.01);
        amountSlider.setValue (shown.amount, juce::dontSendNotification);
        amountSlider.setTooltip ("How far the row moves its destination, and which way");
        styleSlider (amountSlider);
        amountSlider.onValueChange = [this] {
            const float a = juce::jlimit (-1.0f, 1.0f, (float) amountSlider.getValue());
            writeAllScenes ([a] (SequencerRow& r) { r.amount = a; });
        };
        addAndMakeVisible (amountSlider);
        styleCaption (amountLabel, "Amount");
    }

    patternButton.flat = true;
    patternButton.setTooltip ("Pattern: copy, paste, clear, fill, invert, rotate");
    patternButton.onClick = [this] { patternTools::showMenu (sequencer, row, patternButton, lock); };
    addAndMakeVisible (patternButton);

    // True when the destination is a slot's own enable parameter. Such a row gets no remove
    // button, and its tooltip points to muting instead.
    bool ownGateRow = false;
    for (int n = 0; n < pid::numSlots; ++n)
        ownGateRow = ownGateRow || dest == pid::slotEnabledID (n);
    if (ownGateRow)
    {
        caption.setTooltip ("Every slot with an effect has this row; paint cells off to throw the slot out, or mute it");
    }
    else
    {
        removeButton.setButtonText (utf8 ("\xc3\x97"));
        removeButton.setTooltip ("Remove this row");
        removeButton.onClick = [this] {
            const SequencerEditScope scope (lock);
            sequencer.removeRow (row);
        };
        addAndMakeVisible (removeButton);
    }

    const StepGrid::Lane lanes[] = { StepGrid::mainLane, StepGrid::probabilityLane, StepGrid::ratchetLane };
    const char* texts[] = { gateRow ? "Trig" : "Values", "Prob", "Ratchet" };
    const char* tips[] = { "Edit the pattern", "Edit each step's chance of playing",
                           "Edit how many times each cell retriggers in its step (1-4)" };
    for (size_t i = 0; i < laneButtons.size(); ++i)
    {
        auto& button = laneButtons[i];
        button.setButtonText (texts[i]);
        button.setClickingTogglesState (true);
        button.setRadioGroupId (1);
        button.setTooltip (tips[i]);
        const auto lane = lanes[i];
        // Switching one button on makes the radio group switch another off, which can also fire
        // that button's onClick. Testing the toggle state lets just the newly chosen button pick
        // the lane.
        button.onClick = [this, &button, lane] {
            if (button.getToggleState())
                chooseLane (lane);
        };
        // Ratchets apply to gate rows; elsewhere the third button has no parent and so is not
        // collected for setFull to show.
        if (gateRow || lane != StepGrid::ratchetLane)
            addAndMakeVisible (button);
    }
    // Must stay silent: a notification would reach chooseLane, which dereferences the grid before
    // it has been created.
    laneButtons[0].setToggleState (true, juce::dontSendNotification);

    directionBox.setSelectedId (juce::jlimit (0, 3, shown.direction) + 1, juce::dontSendNotification);
    directionBox.setTooltip ("Play direction");
    directionBox.onChange = [this] {
        const int id = directionBox.getSelectedId();
        const int d = juce::jmin (id < 2 ? 0 : id - 1, 3);
        writeAllScenes ([d] (SequencerRow& r) { r.direction = d; });
    };
    addAndMakeVisible (directionBox);

    // The range is in percent and the callback receives a fraction: 30 on the slider arrives as
    // 0.3. Swing stops at 50 percent, so the clamp stops at 0.5.
    setUpSlider (swingSlider, swingLabel, "Swing", 50.0, shown.swing * 100.0, "Delays every second step by this share of a step",
                 [this] (float x) {
                     const float v = juce::jlimit (0.0f, 0.5f, x);
                     writeAllScenes ([v] (SequencerRow& r) { r.swing = v; });
                 });
    setUpSlider (varySlider, varyLabel, "Vary", 100.0, shown.vary * 100.0,
                 gateRow ? "Each pass of the row, every cell flips with this chance"
                         : "Each pass of the row, every value wanders by up to this much",
                 [this] (float x) {
                     const float v = juce::jlimit (0.0f, 1.0f, x);
                     writeAllScenes ([v] (SequencerRow& r) { r.vary = v; });
                 });

    randomiseButton.flat = true;
    randomiseButton.setTooltip (gateRow ? "Randomise the row: a new pattern of cells, and a new take of its chances and Vary"
                                        : "Randomise the row: new values on every step, and a new take of its chances and Vary");
    randomiseButton.onClick = [this] { randomise(); };
    addAndMakeVisible (randomiseButton);

    grid = std::make_unique<StepGrid> (sequencer, row, lock);
    grid->setTooltip (gateRow ? "Paint cells on or off; Alt-click to tie to the next cell; right-click for pattern tools"
                              : "Click or drag to draw values. Right-click for pattern tools.");
    addAndMakeVisible (*grid);

    // Collects what the compact view hides, which is every visible child except the caption and
    // the grid. It has to follow the last addAndMakeVisible: a control added after it would stay
    // on screen in the compact view.
    for (auto* child : getChildren())
        if (child->isVisible() && child != &caption && child != grid.get())
            compactHidden.push_back (child);

    // Comes last because it toggles the collected children and calls resized, which needs the
    // grid.
    setFull (sequencerFullView());
}

RowStrip::~RowStrip()
{
    grid.reset();
}

// The callbacks clamp first and capture the finished number by value, so the change applied to
// each scene doesn't read the controls again.
template <typename Change>
void RowStrip::writeAllScenes (Change&& change)
{
    changeRowInAllScenes (sequencer, lock, row, std::forward<Change> (change));
}

// Also adds the label to the strip, so a label that is not styled is not shown. Right alignment
// with a 2 pixel border puts the text against the slider that follows it.
void RowStrip::styleCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colour (0xff7e8290));
    label.setFont (baseFont (11.0f, false));
    label.setJustificationType (juce::Justification::centredRight);
    label.setBorderSize ({ 0, 0, 0, 2 });
    addAndMakeVisible (label);
}

void RowStrip::setUpSlider (juce::Slider& slider, juce::Label& label, const juce::String& name, double maximum, double value,
                            const juce::String& tooltip, std::function<void (float)> write)
{
    // The range has to come before the value: a new juce::Slider spans 0 to 10, and a value of 30
    // would be clipped to 10.
    slider.setRange (0.0, maximum, 1.0);
    slider.setTextValueSuffix ("%");
    slider.setValue (value, juce::dontSendNotification);
    slider.setTooltip (tooltip);
    styleSlider (slider);
    slider.onValueChange = [&slider, write = std::move (write)] { write ((float) slider.getValue() / 100.0f); };
    addAndMakeVisible (slider);
    styleCaption (label, name);
}

// Switches what the grid works on and redraws it; the row's data is not touched.
void RowStrip::chooseLane (StepGrid::Lane lane)
{
    grid->lane = lane;
    grid->repaint();
}

bool RowStrip::refresh()
{
    const float raw = slotTypeValue != nullptr ? slotTypeValue->load() : -1.0f;
    const int type = slotTypeValue == nullptr ? -1 : dsp::truncatedChoiceIndex (raw, pid::numEffectTypes + 1);
    // The && skips the caption work while the type is unchanged. The result reports a new caption
    // text, so a change of colour alone returns false.
    const bool changed = type != shownType && refreshCaption (type);
    refreshMute();
    return changed;
}

bool RowStrip::refreshCaption (int type)
{
    shownType = type;
    bool changed = false;
    const auto text = describeDestination (state, effectState, dest);
    if (text != caption.getText())
    {
        caption.setText (text, juce::dontSendNotification);
        changed = true;
    }

    // Slot destinations take their effect's colour, others a fixed blue.
    const auto colour = type >= 0 ? EffectPicker::colourOf (type) : juce::Colour (0xff5aa9ff);
    // accentColour starts at 0, so the first opaque colour always differs and gets applied.
    if (colour.getARGB() != accentColour)
    {
        accentColour = colour.getARGB();
        // juce::var has no unsigned 32-bit form, and an opaque colour such as 0xff5aa9ff would
        // turn negative as an int. The int64 keeps the value as it is.
        getProperties().set ("accent", (juce::int64) accentColour);
        caption.setColour (juce::Label::textColourId, colour);
        makeSolid (muteButton, colour);
        makeSolid (smoothButton, colour);
        for (auto& button : laneButtons)
            makeChoice (button, colour);
        for (auto* slider : { &gateSlider, &amountSlider, &swingSlider, &varySlider })
            slider->setColour (juce::Slider::thumbColourId, colour);
        repaint();
    }
    return changed;
}

// Mute is held per scene, so the button follows the selected scene. A row index beyond that scene
// reads as unmuted, and the silent update keeps a mere scene change from being written back as an
// edit.
void RowStrip::refreshMute()
{
    const auto& rows = sequencer.ownedScene (sequencer.selectedScene.load (std::memory_order_relaxed)).rows;
    const bool muted = row >= 0 && row < (int) rows.size() && rows[(size_t) row].muted;
    if (muteButton.getToggleState() != muted)
        muteButton.setToggleState (muted, juce::dontSendNotification);
}

void RowStrip::setFull (bool shown)
{
    full = shown;
    for (auto* c : compactHidden)
        c->setVisible (shown);
    // The compact view hides the lane buttons, so a strip left on Prob or Ratchet would have no
    // visible way back. It returns to the main lane first.
    if (! shown && ! laneButtons[0].getToggleState())
    {
        laneButtons[0].setToggleState (true, juce::dontSendNotification);
        chooseLane (StepGrid::mainLane);
    }
    // Called directly because changing the view need not change the strip's bounds, and JUCE calls
    // resized just when the size changes.
    resized();
}

int RowStrip::preferredHeight() const
{
    // Mirrors resized: 10 for the 5 pixel insets above and below, a grid line of cellSize or 60,
    // and 28 for the control line (a 4 pixel gap plus 24). With the default cell size of 36 a gate
    // row wants 46 compact and 74 full, a value row 70 and 98.
    return (gateRow ? cellSize + 10 : 70) + (full ? 28 : 0);
}

void RowStrip::randomise()
{
    {
        const SequencerEditScope scope (lock);
        // If the row no longer exists, neither the scenes nor the shared generator change.
        if (row >= 0 && row < sequencer.rowCount())
        {
            auto copy = displayRow (sequencer, row);
            auto& random = sequencer.seedSource;
            const int length = copy.length;
            bool anyOn = false;
            // Fills every possible step, not just those within the length, so lengthening the row
            // later uncovers random steps too. Each step takes one draw in both kinds of row.
            for (int i = 0; i < SequencerRow::maxSteps; ++i)
            {
                const uint32_t r = draw (random);
                if (gateRow)
                {
                    // Bit 46 of the new state is bit 30 of the drawn 32.
                    const bool on = ((r >> 30) & 1u) != 0;
                    copy.steps[(size_t) i] = on ? 1.0f : 0.0f;
                    anyOn = anyOn || (on && i < length);
                }
                else
                {
                    // Maps the draw to -1 up to just below 1: 0 gives -1 and 2147483648 gives 0.
                    // The largest draws round up to 2^32 as floats and would give exactly 1, which
                    // the cap prevents.
                    const float x = (float) r * (1.0f / 4294967296.0f);
                    copy.steps[(size_t) i] = 2.0f * juce::jmin (x, 0.99999988f) - 1.0f;
                }
            }
            if (gateRow)
            {
                copy.ties = 0;
                // With no cell on within the length the row would be silent, so one is switched on
                // with an extra draw. Multiplying and keeping the top 32 bits scales the draw to 0
                // up to length - 1: for length 8, a draw of 0x60000000 gives cell 3.
                if (! anyOn)
                    copy.steps[(size_t) (((uint64_t) juce::jmax (length, 1) * draw (random)) >> 32)] = 1.0f;
            }
            copy.seed = draw (random);
            sequencer.setPattern (row, copy, -1);
        }
    }
    grid->repaint();
}

void RowStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1b22));
}

// Cuts the area up from the left and right edges in turn, so the order of the calls is the order
// on screen and each width shifts whatever comes after it.
void RowStrip::resized()
{
    auto area = getLocalBounds().reduced (8, 5);
    area.setSize (juce::jmax (area.getWidth(), 0), juce::jmax (area.getHeight(), 0));
    auto line = area.removeFromTop (juce::jmin (area.getHeight(), gateRow ? juce::jmax (cellSize, 0) : 60));
    caption.setBounds (takeLeft (line, captionWidth));
    grid->setBounds (line);
    if (! full)
        return;

    area.removeFromTop (juce::jmin (area.getHeight(), 4));
    auto controls = area.removeFromTop (juce::jmin (area.getHeight(), 24));
    // Leaves the space under the caption empty, so the control line starts at the grid's left
    // edge.
    takeLeft (controls, captionWidth);
    const auto inset = [] (juce::Rectangle<int> r) { return r.reduced (juce::jmin (1, r.getWidth() / 2), juce::jmin (1, r.getHeight() / 2)); };

    muteButton.setBounds (inset (takeLeft (controls, 24)));
    takeLeft (controls, 4);
    laneButtons[0].setBounds (inset (takeLeft (controls, gateRow ? 40 : 52)));
    laneButtons[1].setBounds (inset (takeLeft (controls, 40)));
    if (gateRow)
        laneButtons[2].setBounds (inset (takeLeft (controls, 56)));
    takeLeft (controls, 6);
    directionBox.setBounds (inset (takeLeft (controls, 38)));
    takeLeft (controls, 4);
    lengthBox.setBounds (inset (takeLeft (controls, 48)));
    divisionBox.setBounds (inset (takeLeft (controls, 54)));

    // The right-hand group is cut off before the sliders, which then share what remains between
    // the two groups.
    patternButton.setBounds (takeRight (controls, 26));
    randomiseButton.setBounds (takeRight (controls, 26));
    takeRight (controls, 2);
    // The space is reserved even where the button was not added, so the buttons line up from row
    // to row.
    removeButton.setBounds (inset (takeRight (controls, 22)));
    takeRight (controls, 4);

    const int w = controls.getWidth();
    // Subtracts the fixed parts: labels of 28, 34 and 28 make 90 on a gate row; Smooth at 54, its
    // gap of 10 and labels of 42, 34 and 28 make 168 otherwise. The 30 below covers three gaps of
    // 10. A gate row with 400 left has S = 310 and sliders 93 wide. Below S = 180 the width stays
    // at 50 and the last controls are clipped.
    const int S = gateRow ? w - 90 : w - 168;
    const int sliderWidth = S >= 180 ? juce::jmin ((S - 30) / 3, 106) : 50;
    const auto sliderArea = [&controls, sliderWidth] {
        auto r = takeLeft (controls, sliderWidth);
        return r.withTrimmedTop (juce::jmin (2, r.getHeight())).withTrimmedBottom (juce::jmin (2, juce::jmax (r.getHeight() - 2, 0)));
    };
    takeLeft (controls, 10);
    if (gateRow)
    {
        gateLabel.setBounds (takeLeft (controls, 28));
        gateSlider.setBounds (sliderArea());
    }
    else
    {
        smoothButton.setBounds (inset (takeLeft (controls, 54)));
        takeLeft (controls, 10);
        amountLabel.setBounds (takeLeft (controls, 42));
        amountSlider.setBounds (sliderArea());
    }
    takeLeft (controls, 10);
    swingLabel.setBounds (takeLeft (controls, 34));
    swingSlider.setBounds (sliderArea());
    takeLeft (controls, 10);
    varyLabel.setBounds (takeLeft (controls, 28));
    varySlider.setBounds (sliderArea());
}
} // namespace tolvar::ui
