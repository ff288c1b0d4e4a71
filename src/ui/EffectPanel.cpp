/*
 * Builds a panel of controls from a list of parameter ids, arranges them in rows and keeps them in
 * step with the parameters they depend on. The constructor turns each known id into a cell with a
 * control that suits its parameter, and the setters then find cells by id to add pages,
 * conditions, texts and links. resized() gathers the cells that are shown, has bestGrid() weigh
 * several arrangements with and without the attached views, and places the cells by the plan that
 * reads best. A timer polls the conditions and captions; when a cell appears or disappears it goes
 * through showPage(), which lays the panel out again. The cells are created in the constructor
 * alone, so pointers to them stay good afterwards.
 */
#include "ui/EffectPanel.h"

#include "ModulationEngine.h"
#include "ParameterIds.h"
#include "dsp/ClampedIndex.h"
#include "ui/ChoiceStack.h"
#include "ui/Fonts.h"
#include "ui/LookAndFeel.h"
#include "ui/MenuHints.h"
#include "ui/MenuShow.h"
#include "ui/ModBadges.h"
#include "ui/ModulationMenu.h"
#include "ui/PopupClick.h"
#include "ui/Readable.h"

#include <cmath>
#include <limits>
#include <map>

namespace tolvar::ui
{
namespace
{
constexpr int pageRadioGroup = 24222;
const juce::Colour secondaryText (0xff7e8290), ruleColour (0xff2a2c36), panelBase (0xff1a1b22);

// An on/off parameter as two labelled halves; the half released on decides the state.
class SegmentedSwitch : public juce::Button
{
public:
    SegmentedSwitch (const juce::String& name, juce::String first, juce::String second)
        : juce::Button (name), firstName (std::move (first)), secondName (std::move (second))
    {
        // JUCE's own toggling would flip the state on a click anywhere. Here the half that was hit
        // decides, so a click on the half already lit leaves the state as it is.
        setClickingTogglesState (false);
    }

    // The hover outline depends on which half the mouse is over. Crossing the middle does not
    // change the button's own over state, so without this repaint the outline would stay on the
    // half just left.
    void mouseMove (const juce::MouseEvent& e) override
    {
        juce::Button::mouseMove (e);
        repaint();
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! isPopupClick (e.mods))
            juce::Button::mouseDown (e);
    }

    // The base class calls clicked() from inside its mouseUp(), so the half is noted first and the
    // releasing flag is up only during that call.
    void mouseUp (const juce::MouseEvent& e) override
    {
        if (isPopupClick (e.mods))
            return;
        // The release that ends a long press is not a click. The base class is not told of it, so
        // the pressed look it would have cleared has to be cleared here.
        if (touch::longPressFired)
        {
            setState (juce::Button::buttonNormal);
            return;
        }
        // The middle belongs to the right half: on a button 100 wide, a release at 50 means the
        // second choice and one at 49.9 the first.
        pendingRight = e.position.x >= (float) getWidth() / 2.0f;
        releasing = true;
        juce::Button::mouseUp (e);
        releasing = false;
    }

    // A click that does not come from a mouse release, such as one from the keyboard, names no
    // half and changes nothing here. JUCE calls clicked() before it tells the button's listeners,
    // so they already read the new state, and setting it silently avoids a second message.
    void clicked() override
    {
        if (releasing)
            setToggleState (pendingRight, juce::dontSendNotification);
    }

    // Draws a pill for each half inside a border of one unit. At 64 by 26 the inner width is 62,
    // so each half is 31; the pills start at 2 and 33, are 29 wide and 24 high, and have a corner
    // radius of 12. An odd inner width gives its spare unit to the right half.
    void paintButton (juce::Graphics& g, bool highlighted, bool) override
    {
        const auto accent = accentOf (*this);
        const auto W = (float) getWidth(), H = (float) getHeight();
        const auto iw = std::max (W - 2.0f, 0.0f);
        const auto lw = std::floor (iw / 2.0f), rw = iw - lw;
        const auto sh = std::max (H - 2.0f, 0.0f), radius = sh / 2.0f;
        // The highlighted flag covers the whole button, so the half under the mouse is worked out
        // from the mouse's position on the desktop, brought into the button's own coordinates.
        const auto mouseX = juce::roundToInt (getLocalPoint (nullptr, juce::Desktop::getMousePosition().toFloat()).x);
        const auto half = getWidth() / 2;
        for (int s = 0; s < 2; ++s)
        {
            const bool right = s == 1;
            // Off lights the left half and on the right, so exactly one of the two is lit.
            const bool lit = getToggleState() == right;
            const juce::Rectangle<float> r (right ? lw + 2.0f : 2.0f, 1.0f, std::max ((right ? rw : lw) - 2.0f, 0.0f), sh);
            const bool inHalf = right ? mouseX >= half : mouseX < half;
            // Each half has a fade under its own key, so the outline can fade out on one side
            // while it fades in on the other. The lit half is given no hover.
            const auto hover = hoverFade (*this, right ? "hoverR" : "hoverL", highlighted && ! lit && inHalf);
            if (lit)
            {
                g.setColour (accent);
                g.fillRoundedRectangle (r, radius);
            }
            else if (hover > 0.0f)
            {
                g.setColour (accent.withAlpha (0.75f * hover));
                g.drawRoundedRectangle (r.getX() + 0.5f, 1.5f, std::max (r.getWidth() - 1.0f, 0.0f), std::max (sh - 1.0f, 0.0f),
                                        radius, 1.2f);
            }
            g.setFont (juce::Font (15.0f, lit ? juce::Font::bold : juce::Font::plain));
            g.setColour (lit ? accent.interpolatedWith (juce::Colour (0xff0a0b0e), 0.72f) : accent);
            g.drawText (right ? secondName : firstName, r, juce::Justification::centred, false);
        }
    }

private:
    juce::String firstName, secondName;
    bool pendingRight = false;
    bool releasing = false;
};

// The panel's plain toggle; a popup click or the release that ends a long press leaves it alone.
class ModulatableToggle : public juce::ToggleButton
{
public:
    explicit ModulatableToggle (const juce::String& buttonText) : juce::ToggleButton (buttonText) {}

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! isPopupClick (e.mods))
            juce::ToggleButton::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        // Tested before the popup click, because the press may have reached the base class and
        // left the button looking pressed. That look has to go whichever kind of release ends the
        // long press.
        if (touch::longPressFired)
        {
            setState (juce::Button::buttonNormal);
            return;
        }
        // The press of a popup click was kept from the base class, so its release is kept back as
        // well.
        if (! isPopupClick (e.mods))
            juce::ToggleButton::mouseUp (e);
    }
};

// The hints stand in the order of the menu's items, since giveMenuHints() pairs them by position.
// An empty list stands for the shared wave shapes.
struct MenuHintRow
{
    const char* key;
    std::initializer_list<const char*> hints;
};

// The table is built on the first call and kept, so the pointer returned stays valid. Null means
// that the menu has no hints.
const juce::StringArray* hintsFor (const juce::String& key)
{
    static const auto table = [] {
        const MenuHintRow rows[] = {
            { "distortion.mode",
              { "Overdrive: a soft, rounded clip that thickens as Drive rises", "Tube: an offset soft clip, with even harmonics for warmth",
                "Dynamic: the same soft distortion however loud the input is", "Adaptive: Dynamic on three bands, so every range distorts evenly",
                "Clip: a hard clip at the ceiling", "Rectify: loud parts fold their lower half up, bringing out the octave",
                "X-Over: crossover distortion, quiet signals drop out", "Punch: clean right up to the ceiling, then a short, hard knee",
                "Fold: peaks fold back down into bright, glassy harmonics", "Crush: fewer bits, the level moves in steps",
                "Broken: a hard clip with gaps torn into the loud parts", "Degrade: sample-and-hold, the sound of a lower sample rate" } },
            { "loudness.mode",
              { "Squash: pulls quiet material up to a steady level, about -9 dB RMS", "Maximizer: up to 20 dB of gain into a -0.1 dBFS ceiling",
                "Multiband: four bands levelled on their own, split at 150 Hz, 1.4 kHz and 4.3 kHz", "Overkill: everything flattened to about -4 dB" } },
            { "overload.style",
              { "Tape: a tape machine's drive preamp, warm and thick, the roundest of the five",
                "Console: a British console channel, brighter and more forward",
                "Germanium: a germanium console input, thick low mids, the fullest of the five",
                "Triode: a valve distortion box wired as a triode, soft, with even harmonics",
                "Pentode: the same box wired as a pentode, harder and more aggressive" } },
            { "delay.mode",
              { "Ping-pong: the repeats cross from one side to the other", "Stereo: both sides repeat together",
                "Wide: the left line is 8% longer than the right",
                "3/4: the left line at three quarters of the right's time, for polyrhythmic echoes",
                "2/3: the left line at two thirds of the right's time", "1/2: the left line at half the right's time",
                "1/3: the left line at a third of the right's time", "1/4: the left line at a quarter of the right's time" } },
            { "echochamber.mode",
              { "Single: one echo line", "Dual: Time on the left, Time 2 on the right", "Ping-Pong: the repeats bounce between the sides" } },
            { "duck.source",
              { "Beat: pumps on every Division of the beat grid, no routing needed",
                "Sidechain: ducks while the plug-in's sidechain input is over Threshold" } },
            { "wavefolder.shape", { "Triangle: a sharp fold, brighter", "Sine: a smooth fold" } },
            { "corrupt.mode", { "Loudest: removes the loudest frequencies", "Quietest: removes the quietest frequencies" } },
            { "tremolo.shape", {} },
            { "autopan.shape", {} },
        };
        // Shared by the rows with an empty list, tremolo.shape and autopan.shape, so the same five
        // lines are not written out twice.
        const std::initializer_list<const char*> shapes { "Sine: a smooth rise and fall", "Triangle: a straight rise and fall",
                                                          "Square: switches between high and low", "Saw Up: ramps up, then drops back",
                                                          "Saw Down: jumps to the top, then ramps down" };
        // The map holds its own copies of the strings, so nothing in it refers to rows once the
        // lambda has returned.
        std::map<juce::String, juce::StringArray> t;
        for (const auto& r : rows)
        {
            juce::StringArray hints;
            for (auto* h : (r.hints.size() == 0 ? shapes : r.hints))
                hints.add (h);
            t[r.key] = hints;
        }
        return t;
    }();
    const auto it = table.find (key);
    return it == table.end() ? nullptr : &it->second;
}

// Needs an id of at least four parts joined by dots and uses the third and the last:
// "a.b.delay.mode" looks up "delay.mode". Shorter ids get no hints. The box has to hold its items
// already, because hints are attached by item id; if the numbers of items and hints differ, the
// shorter one sets the limit.
void giveMenuHints (juce::ComboBox& box, const juce::String& id)
{
    const auto parts = juce::StringArray::fromTokens (id, ".", "");
    if (parts.size() <= 3)
        return;
    if (const auto* hints = hintsFor (parts[2] + "." + parts[parts.size() - 1]))
        for (int j = 0; j < std::min (box.getNumItems(), hints->size()); ++j)
            if ((*hints)[j].isNotEmpty())
                menuHints::set (box, box.getItemId (j), (*hints)[j]);
}

// The entry's own tooltip wins; otherwise the parameter's name serves, cut to 64 characters.
juce::String tooltipOf (const EffectPanel::ControlEntry& e, const juce::RangedAudioParameter& p)
{
    return e.tooltip.isNotEmpty() ? e.tooltip : p.getName (64);
}

// A number with more than three decimals, at most three, fewer for larger numbers; no negative zero.
juce::String tidyNumber (double v)
{
    const auto a = std::abs (v);
    // Larger numbers get fewer decimals: 1234.5678 has none, 20.8449 becomes 20.8, 3.14159 becomes
    // 3.14 and 0.12345 becomes 0.123. The size is taken before rounding, so 9.999 still counts as
    // below 10 and reads "10.0" after its zeros are trimmed.
    const int places = a >= 1000.0 ? 0 : a >= 10.0 ? 1 : a >= 1.0 ? 2 : 3;
    const auto scale = std::pow (10.0, places);
    const auto rounded = std::round (v * scale) / scale;
    if (places == 0)
        return juce::String (dsp::floorCount (rounded));
    // A tiny negative such as -0.00004 rounds to negative zero, which compares equal to 0.0 and is
    // replaced by plain zero, so no minus sign is printed.
    auto text = juce::String (rounded == 0.0 ? 0.0 : rounded, places);
    // Drops trailing zeros but keeps one digit after the point: "1.50" becomes "1.5", and "0.000"
    // stops at "0.0". Texts without a point have left the function above, so the search for it
    // succeeds.
    while (text.endsWithChar ('0') && text.length() - text.indexOfChar ('.') > 2)
        text = text.dropLastCharacters (1);
    return text;
}

// A readout as a person reads it. A parameter without a text of its own reads in the library's
// form, with seven decimals when it has no step ("-40.0000000", "90.0000153"), and the plain form of
// some texts keeps six digits ("20.8449 Hz"): every number in the text keeps at most three decimals.
juce::String tidyReadout (const juce::String& text)
{
    juce::String result;
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        auto digits = t;
        // A minus sign belongs to the number only if a digit follows. In "A - B" no digit does, so
        // the sign is copied like any other character.
        if (*digits == '-')
            ++digits;
        auto end = digits;
        while (end.isDigit())
            ++end;
        if (end == digits)
        {
            // No number here: one character as it is.
            result << juce::String (t, t + 1);
            ++t;
            continue;
        }
        int places = 0;
        if (*end == '.')
            for (++end; end.isDigit(); ++end)
                ++places;
        // Numbers with up to three decimals are copied exactly as written. "20.8449 Hz" has four,
        // so it reads "20.8 Hz", and "-40.0000000" reads "-40.0".
        result << (places > 3 ? tidyNumber (juce::String (t, end).getDoubleValue()) : juce::String (t, end));
        // The number holds at least one digit here, so this moves forward and the loop comes to an
        // end.
        t = end;
    }
    return result;
}
} // namespace

//==============================================================================
EffectPanel::EffectPanel (juce::AudioProcessorValueTreeState& tree, ModulationEngine& modulation, juce::String panelTitle,
                          std::vector<ControlEntry> entries, juce::AudioProcessorValueTreeState* fallback)
    : apvts (tree), engine (modulation), title (std::move (panelTitle))
{
    cells.reserve (entries.size());
    for (auto& e : entries)
    {
        auto* entryTree = &apvts;
        // The main tree wins when both know the id; the fallback is asked only for ids the main
        // tree lacks. An id that neither knows is skipped without a cell, so later calls that name
        // it find nothing to change.
        if (apvts.getParameter (e.id) == nullptr && fallback != nullptr && fallback->getParameter (e.id) != nullptr)
            entryTree = fallback;
        auto* parameter = entryTree->getParameter (e.id);
        if (parameter == nullptr)
            continue;

        Cell cell;
        cell.id = e.id;
        cell.label = e.label;
        cell.page = e.page;
        // A span below 1 would give a cell no width and upset the count of columns, and a negative
        // indent would pull a cell over the one before it.
        cell.span = std::max (e.span, 1);
        cell.group = e.group;
        cell.newRow = e.newRow;
        cell.indent = std::max (e.indent, 0);
        cell.inHeader = e.inHeader;
        cell.stackUnder = e.stackUnder;

        if (dynamic_cast<SnappedBool*> (parameter) != nullptr)
        {
            std::unique_ptr<juce::Button> button;
            // Exactly two segment names make a two-part switch. With any other number the
            // parameter becomes a plain toggle.
            cell.segmented = e.segments.size() == 2;
            if (cell.segmented)
                button = std::make_unique<SegmentedSwitch> (e.label, e.segments[0], e.segments[1]);
            else
                button = std::make_unique<ModulatableToggle> (e.label);
            button->setTooltip (tooltipOf (e, *parameter));
            // The panel listens to the control's mouse events, so its mouseDown() also runs for
            // presses on the button and can open the modulation menu. The same is done for knobs.
            button->addMouseListener (this, false);
            cell.buttonAttachment = std::make_unique<SwitchAttachment> (*entryTree, e.id, *button);
            cell.modulatable = true;
            cell.toggle = ! cell.segmented;
            // The toggle draws its own text, so the label is emptied and no separate label
            // component is made for it.
            if (cell.toggle)
                cell.label = {};
            cell.component = std::move (button);
        }
        else if (dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr)
        {
            auto slider = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
            slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            slider->setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
            slider->setColour (juce::Slider::textBoxTextColourId, secondaryText);
            slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
            slider->setTooltip (tooltipOf (e, *parameter));
            slider->addMouseListener (this, false);
            cell.sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (*entryTree, e.id, *slider);
            // Has to come after the attachment, which installs its own text function on the
            // slider. That function is moved into this one and its result tidied; set any earlier,
            // the wrapper would be overwritten. updateText() then refreshes the text that was
            // already made without it.
            slider->textFromValueFunction = [text = std::move (slider->textFromValueFunction)] (double v) { return tidyReadout (text (v)); };
            slider->updateText();
            cell.editStep = std::make_unique<NamedEditStep> (*slider, *entryTree, e.id);
            cell.ring = std::make_unique<ModRing> (*entryTree, engine, e.id);
            cell.badges = std::make_unique<ModBadges> (engine, e.id);
            cell.isKnob = true;
            cell.modulatable = true;
            cell.component = std::move (slider);
        }
        else if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        {
            if (e.picture)
            {
                // Null when the entry names no live value or the tree does not know the id it
                // names.
                auto* live = e.liveValueId.isNotEmpty() ? entryTree->getRawParameterValue (e.liveValueId) : nullptr;
                cell.component = std::make_unique<ChoiceStack> (*parameter, entryTree->undoManager, e.picture, choice->choices, live);
                cell.isChoiceStack = true;
            }
            else
            {
                auto box = std::make_unique<juce::ComboBox>();
                // Item ids start at 1 because a JUCE combo box uses 0 for no selection. The items
                // go in before giveMenuHints(), which looks up their ids.
                box->addItemList (choice->choices, 1);
                if (e.tooltip.isNotEmpty())
                    box->setTooltip (e.tooltip);
                giveMenuHints (*box, e.id);
                box->getProperties().set ("justify", e.inHeader ? "right" : "centred");
                cell.comboAttachment = std::make_unique<ChoiceBoxAttachment> (*entryTree, e.id, *box);
                cell.component = std::move (box);
            }
        }
        // A parameter of any other kind gets no control and is dropped here. So a stored cell has
        // a component, and the rest of the panel uses it without a null check.
        if (cell.component == nullptr)
            continue;

        cell.component->setComponentID (e.id);
        addAndMakeVisible (*cell.component);
        if (cell.ring != nullptr)
        {
            // The ring has the same bounds as its knob, so it has to lie in front to be seen over
            // it.
            addAndMakeVisible (*cell.ring);
            cell.ring->toFront (false);
        }
        if (cell.badges != nullptr)
            addAndMakeVisible (*cell.badges);

        // A menu gets a label only where its entry asks for one; knobs, two-part switches and
        // choice stacks get theirs whenever the text is not empty.
        const bool labelled = cell.isKnob || cell.segmented || cell.isChoiceStack
                           || (dynamic_cast<juce::ComboBox*> (cell.component.get()) != nullptr && e.comboLabel);
        if (labelled && cell.label.isNotEmpty())
        {
            auto label = std::make_unique<juce::Label>();
            label->setText (cell.label, juce::dontSendNotification);
            label->setJustificationType (juce::Justification::centred);
            label->setColour (juce::Label::textColourId, secondaryText);
            label->setFont (cell.isKnob ? juce::Font (12.0f, juce::Font::bold) : juce::Font (11.0f, juce::Font::plain));
            label->setBorderSize ({});
            // Clicks on the label's text go through to what lies beneath it.
            label->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (*label);
            cell.labelComponent = std::move (label);
        }
        cells.push_back (std::move (cell));
    }
    // The accent is read when the function is called, not copied now, so a later setAccent() takes
    // effect here too.
    for (auto& cell : cells)
        if (cell.isKnob && cell.labelComponent != nullptr)
            valueTag.attach (*static_cast<juce::Slider*> (cell.component.get()), *cell.labelComponent, [this] { return accent; });
    // Goes through setAccent() rather than the field, so that knobs, labels and rings receive the
    // colour too.
    setAccent (juce::Colour (0xff5aa9ff));
}

EffectPanel::~EffectPanel()
{
    // Ends the polling before the cells and dependency lists it reads are destroyed.
    stopTimer();
}

// Returns the first cell with this id, or null. The pointer leads into the panel's own vector, so
// it must not outlive the panel.
const EffectPanel::Cell* EffectPanel::findCell (const juce::String& id) const
{
    for (const auto& c : cells)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Passes the colour to the page buttons, knobs, rings and knob labels. Labels of other controls
// keep the neutral text colour. The value is also stored as a property on the panel, as an ARGB
// integer.
void EffectPanel::setAccent (juce::Colour colour)
{
    accent = colour;
    getProperties().set ("accent", (int) colour.getARGB());
    for (auto* b : pageButtons)
        makeChoice (*b, colour);
    for (auto& cell : cells)
        if (cell.isKnob)
        {
            cell.component->setColour (juce::Slider::rotarySliderFillColourId, colour);
            if (cell.labelComponent != nullptr)
                cell.labelComponent->setColour (juce::Label::textColourId, colour);
            if (cell.ring != nullptr)
            {
                cell.ring->colour = colour;
                cell.ring->repaint();
            }
        }
    repaint();
}

// With beside set, the view shares the column of the side view, above it, as long as that one is
// laid out; otherwise it lies across the panel over the controls. The panel does not own the view:
// replacing it detaches the old one without deleting it.
void EffectPanel::setTopView (juce::Component* view, int height, bool beside)
{
    topViewBeside = beside;
    if (topView != nullptr && topView.getComponent() != view)
        removeChildComponent (topView.getComponent());
    topView = view;
    topViewHeight = height;
    // Adds the view without making it visible, unlike setSideView(). Until its owner shows it, the
    // layout leaves no room for it.
    if (view != nullptr)
        addChildComponent (view);
    resized();
}

// Null removes the side view and gives its column back to the controls. The size is kept as asked
// for, since resized() may have to leave the view out and later bring it back.
void EffectPanel::setSideView (juce::Component* view, int width, int height)
{
    if (sideView != nullptr && sideView.getComponent() != view)
        removeChildComponent (sideView.getComponent());
    sideView = view;
    sideViewWidth = width;
    sideViewHeight = height;
    if (view != nullptr)
        addAndMakeVisible (view);
    resized();
}

//==============================================================================
namespace
{
// A choice stack's tiles: 4 in two rows of two, otherwise up to three a row.
juce::Point<int> stackSize (int n, int w, int h)
{
    // Four tiles make a square of two by two, at most 70 by 46. Five tiles have k = 3 and (5 + 2)
    // / 3 = 2 rows, so they take up to 106 by 46; two tiles make one row of 70 by 22. The 22 units
    // taken off the height leave room around the stack.
    if (n == 4)
        return { std::min (w - 4, 70), std::min (46, h - 22) };
    const auto k = std::min (std::max (n, 1), 3);
    return { std::min (w - 4, 36 * k - 2), std::min (24 * ((n + k - 1) / k) - 2, h - 22) };
}

// How far a cell other than a knob reaches above and below the line it is centred on, its label
// and a menu stacked under it included.
std::pair<int, int> reachOf (const EffectPanel::Cell& cell, int w, int h)
{
    // These distances have to agree with placeCell() and placeMenu(): a menu is 26 high and so
    // reaches 13 each way, and its label starts 30 above the line. planGrid() judges the fit by
    // them, so a change in one place needs the same change in the other.
    const bool labelled = cell.labelComponent != nullptr;
    // The stack starts 23 above the line and its label 40 above. The second value is what remains
    // below the line; a single row 22 high gives -1, as it ends just above it.
    if (cell.isChoiceStack)
        return { labelled ? 40 : 23, stackSize (static_cast<const ChoiceStack&> (*cell.component).numTiles(), w, h).y - 23 };
    if (cell.toggle)
        return { 11, 11 };
    if (cell.stackPartner != nullptr)
    {
        // b is the distance between the centres of the two menus, larger when the lower one has a
        // label to fit in between. With labels on both, b is 51: the pair reaches 25 + 30 = 55 up
        // and 26 + 13 = 39 down.
        const auto b = cell.stackPartner->labelComponent != nullptr ? 51 : 34;
        return { b / 2 + (labelled ? 30 : 13), b - b / 2 + 13 };
    }
    return { labelled ? 30 : 13, 13 };
}

// Where a row's labels may reach above it: into the margin over the first row or the free half
// of a group strip; under another row they keep 3 units below its edge, as the knobs' labels of
// that row end 4 units above it, else "Balance" over "Pan" reads as one label.
int allowanceAbove (bool firstRow, bool underGroupStrip)
{
    // The result is how far a label may pass the row's top edge: 7 is half of the 14-unit group
    // strip, and a negative value holds the label below the edge.
    return firstRow || underGroupStrip ? 7 : -3;
}

// Rows of grid cells (indices into the laid-out list) with their column units and sizes, and how
// well the cells read in them.
struct GridPlan
{
    // The rows hold positions in the list passed to planGrid(), not in the panel's cells.
    // hasHeader and toggleRow run parallel to them. U is the number of column units in a row, cw
    // the width of one unit and rh the height of a normal row.
    std::vector<std::vector<size_t>> rows;
    std::vector<bool> hasHeader, toggleRow;
    int U = 1, cw = 0, rh = 0;
    bool explicitRows = false;
    int smallestKnob = std::numeric_limits<int>::max();
    bool fits = true;         // every label's text fits at the readable height, every control its row
    bool fullLabels = true;   // and at the look's own height
};

struct GridInput
{
    // The cells and label widths are held by reference, one width for each cell in the same order,
    // so both vectors have to outlive the planning.
    const std::vector<EffectPanel::Cell*>& cells;
    const std::vector<float>& labelWidths;   // at the look's height; 0 for a cell without a label
    float shrinkableTo;   // how far a label may shrink to fit: the readable height over the look's
    bool explicitRows;
    int knobSize, C, R, minColumnWidth;
    bool rebalance;   // rows asked for that do not read may be balanced anew
};

// Automatic rows keep a group's cells together unless the group alone is wider than a row.
std::vector<std::vector<size_t>> fillRows (const std::vector<EffectPanel::Cell*>& L, int per)
{
    // Takes blocks from left to right and opens a row when the next block would pass per units.
    // With per = 4 and single-unit cells A A A B B, the A block fills three units, the B block
    // would make five, and so it starts a second row.
    std::vector<std::vector<size_t>> rows (1);
    int sum = 0;
    for (size_t i = 0; i < L.size();)
    {
        auto end = i + 1;
        int block = L[i]->span;
        if (L[i]->group.isNotEmpty())
            for (; end < L.size() && L[end]->group == L[i]->group; ++end)
                block += L[end]->span;
        // A group wider than a row gives up its first cell alone, and what is left of it is
        // measured again. With per = 3, a group of five places two cells singly; the last three
        // then fit as a block and move to a new row.
        if (block > per)
            end = i + 1, block = L[i]->span;
        // An empty row takes its block whatever the width, so an oversized cell does not leave an
        // empty row behind it.
        if (sum > 0 && sum + block > per)
        {
            rows.emplace_back();
            sum = 0;
        }
        for (; i < end; ++i)
            rows.back().push_back (i);
        sum += block;
    }
    return rows;
}

// Works out the sizes for a given set of rows and tests them without moving any component, so
// resized() can compare many plans before it places one.
GridPlan planGrid (const GridInput& in, std::vector<std::vector<size_t>> rows, int U)
{
    GridPlan plan;
    plan.rows = std::move (rows);
    plan.U = std::max (U, 1);
    int Hc = 0, Tc = 0;
    for (const auto& row : plan.rows)
    {
        plan.hasHeader.push_back (std::any_of (row.begin(), row.end(), [&] (size_t i) { return in.cells[i]->group.isNotEmpty(); }));
        // Only where rows were asked for, and there are at least two, does a row made up of
        // toggles shrink to a fixed 22 units. The height it saves goes to the other rows.
        plan.toggleRow.push_back (in.explicitRows && plan.rows.size() >= 2
                                  && std::all_of (row.begin(), row.end(), [&] (size_t i) { return in.cells[i]->toggle; }));
        Hc += plan.hasHeader.back() ? 1 : 0;
        Tc += plan.toggleRow.back() ? 1 : 0;
    }
    // Whole-number division leaves a few units free at the right: 400 over 6 units gives columns
    // of 66 and 4 to spare. U is at least 1 by now, so there is no division by zero.
    plan.cw = in.C / plan.U;
    const auto normalRows = (int) plan.rows.size() - Tc;
    // Headers and toggle rows come off first, and the normal rows share the rest. With 300 units,
    // three rows, one header and one toggle row, each normal row gets (300 - 14 - 22) / 2 = 132.
    // When no normal row exists the divisor is 1.
    plan.rh = (in.R - 14 * Hc - 22 * Tc) / (normalRows >= 2 ? normalRows : 1);
    for (size_t r = 0; r < plan.rows.size(); ++r)
        if (! plan.toggleRow[r])
            for (auto i : plan.rows[r])
            {
                const auto& cell = *in.cells[i];
                const auto w = cell.span * plan.cw, h = plan.rh;
                // The same arithmetic as placeCell, relative to the row's top.
                const auto d = std::min ({ in.knobSize, w - 22, h - 23 });
                // The knob and the 15 units for its label are centred in the row together. With h
                // = 100 and d = 60 the knob starts at 50 - 37 = 13 and its centre lies at 43.
                const auto kt = h / 2 - (d + 15) / 2, cy = kt + d / 2;
                const auto allowed = -allowanceAbove (r == 0, plan.hasHeader[r]);
                bool inside = true;
                if (cell.isKnob)
                    plan.smallestKnob = std::min (plan.smallestKnob, d);
                else
                {
                    const auto [up, down] = reachOf (cell, w, h);
                    // Follows placeCell(): the control is pushed down until its top is within the
                    // allowance, and then its lower end has to stay inside the row. Knobs skip
                    // this test, as their diameter is already cut to the row's height.
                    inside = std::max (cy - up, allowed) + up + down <= h;
                }
                // Half a unit of tolerance keeps a label from failing over a fraction of a unit.
                const auto room = (float) (w - 4) + 0.5f;
                // One cell that does not fit spoils the whole plan. The label is tested twice:
                // shrunk to the readable height here, and at full size for fullLabels, which
                // merely helps to choose between plans. Toggle rows take no part in either test.
                plan.fits = plan.fits && in.labelWidths[i] * in.shrinkableTo <= room && inside;
                plan.fullLabels = plan.fullLabels && in.labelWidths[i] <= room;
            }
    return plan;
}

// The knobs have to reach the readable diameter, or the panel's own knob size where that is
// smaller. A plan without knobs keeps the largest integer as its smallest knob and passes this
// part.
bool reads (const GridPlan& plan, int knobSize)
{
    return plan.fits && plan.smallestKnob >= std::min (knobSize, readable::knobDiameter);
}

// Compares in order of weight: first whether the plan reads, then whether labels keep their full
// size, then the smaller knob of each. Plans equal in all three give false, so the one found
// earlier stays.
bool better (const GridPlan& a, const GridPlan& b, int knobSize)
{
    if (reads (a, knobSize) != reads (b, knobSize))
        return reads (a, knobSize);
    if (a.fullLabels != b.fullLabels)
        return a.fullLabels;
    return a.smallestKnob > b.smallestKnob;
}

// The rows the panel has always balanced; when they leave a knob too small or a label too narrow,
// the balance of rows and columns that reads best in the grid.
GridPlan bestGrid (const GridInput& in)
{
    const auto& L = in.cells;
    if (in.explicitRows)
    {
        std::vector<std::vector<size_t>> rows;
        for (size_t i = 0; i < L.size(); ++i)
        {
            // A cell marked newRow starts a row unless the current one is still empty, so a mark
            // on the very first cell does not leave a blank row above it.
            if (rows.empty() || (L[i]->newRow && ! rows.back().empty()))
                rows.emplace_back();
            rows.back().push_back (i);
        }
        int U = 1;
        for (const auto& row : rows)
        {
            int sum = 0;
            for (auto i : row)
                sum += L[i]->span + L[i]->indent;
            // The widest row, indents included, sets the number of units for all rows, so their
            // columns line up.
            U = std::max (U, sum);
        }
        auto plan = planGrid (in, std::move (rows), U);
        plan.explicitRows = true;
        if (reads (plan, in.knobSize) || ! in.rebalance)
            return plan;
        // The rows asked for leave the controls unreadable here: balanced rows may not.
        auto balanced = bestGrid ({ in.cells, in.labelWidths, in.shrinkableTo, false, in.knobSize, in.C, in.R, in.minColumnWidth, false });
        // That call had both explicitRows and rebalance off, so it cannot recurse again. A
        // balanced plan also leaves its own explicitRows false, which makes resized() ignore the
        // indents meant for the rows asked for.
        return better (balanced, plan, in.knobSize) ? balanced : plan;
    }
    int S = 0, widest = 1;
    for (auto* c : L)
    {
        S += c->span;
        widest = std::max (widest, c->span);
    }
    // Example: 500 units with a minimum column of 70 allow 7 columns. Nine single-unit cells then
    // need n = (9 + 6) / 7 = 2 rows, and per becomes (9 + 1) / 2 = 5 units. From 7 units on there
    // are at least two rows even when one would hold them all.
    const auto maxCols = in.C / std::max (in.minColumnWidth, 1);
    // A panel narrower than one column still gets a single column, which keeps the division below
    // from failing.
    const auto cols = maxCols > 0 ? std::min (S, maxCols) : 1;
    const auto n = std::max ((S + cols - 1) / cols, S >= 7 ? 2 : 1);
    auto per = (S + n - 1) / n;
    auto rows = fillRows (L, per);
    const bool grouped = std::any_of (L.begin(), L.end(), [] (const EffectPanel::Cell* c) { return c->group.isNotEmpty(); });
    // Keeping groups together can take more rows than planned. The rows are then widened by one
    // unit at a time until the count is right or a single row could hold everything.
    while (grouped && (int) rows.size() > n && per < S)
        rows = fillRows (L, ++per);
    auto plan = planGrid (in, std::move (rows), per);
    if (reads (plan, in.knobSize))
        return plan;
    // From the fewest rows down, so that of two that read alike the one with fewer rows stays.
    for (int p = S; p >= widest; --p)
        if (auto candidate = planGrid (in, fillRows (L, p), p); better (candidate, plan, in.knobSize))
            plan = std::move (candidate);
    return plan;
}
} // namespace

// The order matters: header first, then the list of shown cells, the choice of arrangement, the
// views, and the cells last, as each step uses up space the next one counts on.
void EffectPanel::resized()
{
    if (cells.empty())
        return;
    const auto W = getWidth(), H = getHeight();
    auto C = std::max (W - 28, 0);
    auto R = std::max (H, 0);
    int T = 0;
    // Page buttons and header controls are placed only in a panel with a title, since they share
    // its strip.
    if (title.isNotEmpty())
    {
        T = std::min (R, 28);
        auto rem = C;
        // Places the page buttons from the right edge, last page first. At a panel width of 400,
        // rem starts at 372: the last button gets x = 324 and a width of 60, and after a gap of 2
        // the one before it gets x = 258.
        for (int i = pageButtons.size(); --i >= 0;)
        {
            const auto slot = std::min (rem, 64);
            pageButtons[i]->setBounds (14 + rem - slot + 2, 4, std::max (slot - 4, 0), T >= 9 ? T - 8 : 0);
            rem -= slot;
            rem -= std::min (rem, 2);
        }
        for (auto& cell : cells)
            if (cell.inHeader && cell.shown && (pageButtons.isEmpty() || cell.page == currentPage))
            {
                // Header controls go on leftwards from the page buttons. Each takes at most 120
                // units and at most half of what is left, so some room remains for the title.
                const auto c = std::min (std::min (rem / 2, 120), rem);
                cell.component->setBounds (14 + rem - c, 3, std::max (c, 0), std::max (T - 6, 0));
                rem -= c;
            }
        R -= T;
    }
    // Keeps 8 units free above the controls and 10 below, or less when the panel is too low to
    // spare them.
    const auto topMargin = std::min (R, 8);
    R -= topMargin;
    R -= std::min (R, 10);
    const auto y0 = T + topMargin;

    std::vector<Cell*> L;
    for (auto& cell : cells)
    {
        // The partners are found anew on each layout, because a page change or a condition may
        // have hidden one of the two.
        cell.stackPartner = nullptr;
        if (! cell.shown || (! pageButtons.isEmpty() && cell.page != currentPage) || cell.inHeader)
            continue;
        // A cell goes under the one before it only if that one is not a knob and has nothing under
        // it yet. Otherwise it gets a place of its own in the grid.
        if (cell.stackUnder && ! L.empty() && L.back()->stackPartner == nullptr && ! L.back()->isKnob)
        {
            // The partner does not enter L, so it takes no column and is placed together with the
            // cell above it.
            L.back()->stackPartner = &cell;
            continue;
        }
        L.push_back (&cell);
    }
    std::vector<float> labelWidths;
    float shrinkableTo = 1.0f;
    for (auto* c : L)
    {
        labelWidths.push_back (0.0f);
        if (c->labelComponent == nullptr)
            continue;
        // Clears the label's own font setting before measuring, so that the width belongs to the
        // look's font and not to one fitted in an earlier layout.
        c->labelComponent->getProperties().remove ("ownFont");
        const auto font = getLookAndFeel().getLabelFont (*c->labelComponent);
        labelWidths.back() = font.getStringWidthFloat (c->label);
        // The limit of 1 stops a font already below the readable height from being counted as
        // larger. If the readable height were 9 and the font's 12, the factor would be 0.75, and a
        // label 100 wide would count as 75.
        shrinkableTo = std::min (1.0f, readable::textHeight / font.getHeight());
    }
    const bool explicitRows = std::any_of (L.begin(), L.end(), [] (const Cell* c) { return c->newRow; });

    // The views as asked for; then, when the controls do not read beside them, without the side
    // view (and a top view that sits above it), and last without any view. Rows asked for (a band
    // to a row) are kept before the views are; they are balanced anew only when even without the
    // views they do not read.
    const bool sideWanted = sideView != nullptr && sideView->isVisible();
    const bool topWanted = topView != nullptr && topView->isVisible();
    struct Arrangement
    {
        bool side, top;
        int y, C, R;
        GridPlan plan;
    };
    // Tries one arrangement on its own copies of the space and places nothing. The amounts taken
    // off here have to match the placing further down, or the chosen plan would not fit the space
    // it finds.
    const auto arrange = [&] (bool side, bool above, bool rebalance) {
        Arrangement a { side, above, y0, C, R, {} };
        if (above && ! (topViewBeside && side))
        {
            const auto th = std::min (a.R, topViewHeight);
            const auto gap = std::min (a.R - th, 10);
            a.y += th + gap;
            a.R -= th + gap;
        }
        if (side)
        {
            a.C -= std::min (a.C, sideViewWidth);
            a.C -= std::min (a.C, 16);
        }
        if (! L.empty())
            a.plan = bestGrid ({ L, labelWidths, shrinkableTo, explicitRows, knobSize, a.C, a.R, minColumnWidth, rebalance });
        return a;
    };
    // From all the views wanted down to none. The second step also drops a top view that would
    // share the side view's column.
    const std::pair<bool, bool> views[] = { { sideWanted, topWanted },
                                            { false, topWanted && ! (topViewBeside && sideWanted) },
                                            { false, false } };
    // The first candidate has the views and rows as asked for. If it reads, the loops below stop
    // at once and it is used.
    auto chosen = arrange (sideWanted, topWanted, false);
    for (bool rebalance : { false, true })
        for (size_t v = 0; v < std::size (views); ++v)
        {
            // Stops once the choice reads. The second round lets bestGrid() balance the rows anew,
            // which makes a difference only when rows were asked for.
            if (L.empty() || reads (chosen.plan, knobSize) || (rebalance && ! explicitRows))
                break;
            // Skips the arrangement already tried above, and any that equals the one before it.
            // With no views wanted all three are the same, so the first round has nothing new to
            // try.
            if ((v == 0 && ! rebalance) || (v > 0 && views[v] == views[v - 1]))
                continue;
            // A later candidate has to be strictly better, so when nothing helps the views stay.
            if (auto next = arrange (views[v].first, views[v].second, rebalance); better (next.plan, chosen.plan, knobSize))
                chosen = std::move (next);
        }

    // A view left out keeps its visibility (its owner decides that) but takes no room.
    auto y = y0;
    // Empty bounds make the view disappear without touching its visible flag, which is what the
    // next layout reads to see whether the view is wanted.
    if (topWanted && ! chosen.top)
        topView->setBounds ({});
    if (sideWanted && ! chosen.side)
        sideView->setBounds ({});
    const bool beside = topViewBeside && chosen.side;
    if (chosen.top && ! beside)
    {
        const auto th = std::min (R, topViewHeight);
        topView->setBounds (14, y, C, th);
        const auto gap = std::min (R - th, 10);
        y += th + gap;
        R -= th + gap;
    }
    if (chosen.side)
    {
        const auto sw = std::min (C, sideViewWidth);
        C -= sw;
        const auto columnX = 14 + C;
        auto bandY = y, bandH = R;
        if (beside && chosen.top)
        {
            // Beside the controls, the top view gets at most a third of the height. With R = 300
            // and an asked-for height of 120 it is 100 high, and after a gap of 6 the side view
            // has a band of 194.
            const auto th = std::min ({ R / 3, topViewHeight, R });
            topView->setBounds (columnX, y, sw, th);
            const auto g = std::min (R - th, 6);
            bandY = y + th + g;
            bandH = R - th - g;
        }
        const auto sh = std::min (bandH, sideViewHeight);
        // The side view is centred in what is left of its column, both ways, and is cut in height
        // if the band is lower than asked for.
        sideView->setBounds (columnX + (sw - sideViewWidth) / 2, bandY + (bandH - sh) / 2, sideViewWidth, sh);
        C -= std::min (C, 16);
    }

    // Rebuilt on each layout, as paint() draws the group names from this list.
    groupHeaders.clear();
    if (L.empty())
    {
        repaint();
        return;
    }

    const auto& plan = chosen.plan;
    const auto cw = plan.cw, rh = plan.rh;
    for (size_t r = 0; r < plan.rows.size(); ++r)
    {
        if (plan.hasHeader[r])
            y += 14;
        const auto rowHeight = plan.toggleRow[r] ? 22 : rh;
        // placeCell() reads this field, so it has to be set before the row's cells are placed.
        rowAllowance = allowanceAbove (r == 0, plan.hasHeader[r]);
        int col = 0;
        const auto& row = plan.rows[r];
        for (size_t i = 0; i < row.size(); ++i)
        {
            auto& cell = *L[row[i]];
            if (plan.explicitRows)
                col += cell.indent;
            const juce::Rectangle<int> area (14 + col * cw, y, cell.span * cw, rowHeight);
            if (plan.hasHeader[r] && cell.group.isNotEmpty())
            {
                const juce::Rectangle<int> strip (14 + col * cw, y - 14, cell.span * cw, 14);
                // Neighbours of the same group in a row share one strip. A group that continues in
                // another row gets its name there again, because the first cell of a row starts a
                // new strip.
                if (i > 0 && L[row[i - 1]]->group == cell.group && ! groupHeaders.empty())
                    groupHeaders.back().area = groupHeaders.back().area.getUnion (strip);
                else
                    groupHeaders.push_back ({ cell.group, strip });
            }
            if (plan.toggleRow[r])
            {
                // Uses the knob diameter of the normal rows, so the toggles line up near the left
                // edge of the knobs. With columns of 80 and d = 50, the toggle in column 1 starts
                // at 115, where a knob would start at 118. Its width runs to the cell's right
                // edge, but is at least 20.
                const auto d = std::min ({ knobSize, cw - 22, rh - 23 });
                cell.component->getProperties().set ("small", true);
                const auto tx = col * cw + cell.span * cw / 2 - d / 2 + 20;
                cell.component->setBounds (tx, y, std::max (14 + col * cw + cell.span * cw - tx, 20), 22);
            }
            else
                placeCell (knobSize, cell, area);
            col += cell.span;
        }
        y += rowHeight;
    }
    repaint();
}

// Sets the bounds of one cell's parts inside the given area. K is the wanted knob diameter; the
// real one shrinks so that the label and the space at the sides still fit. Called from resized(),
// after rowAllowance is set.
void EffectPanel::placeCell (int K, Cell& cell, juce::Rectangle<int> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto d = std::min ({ K, w - 22, h - 23 });
    const auto kt = y + h / 2 - (d + 15) / 2;
    const auto cy = kt + d / 2;
    if (cell.isKnob)
    {
        auto& slider = static_cast<juce::Slider&> (*cell.component);
        // The knob sits 9 units right of the cell's middle. In an area of 100 by 100 with K = 60
        // it covers 29 to 89 across and 13 to 73 down, and the label below it, centred on the
        // knob, starts at 74.
        slider.setBounds (x + w / 2 - d / 2 + 9, kt, d, d);
        if (cell.ring != nullptr)
            cell.ring->setBounds (slider.getBounds());
        if (cell.labelComponent != nullptr)
        {
            cell.labelComponent->setBounds (slider.getX() + d / 2 - (w - 4) / 2, kt + d + 1, w - 4, 14);
            readable::fitText (*cell.labelComponent);
        }
        // Comes after the slider has its bounds, because the badges are placed relative to it.
        if (cell.badges != nullptr)
            cell.badges->placeBeside (slider);
        return;
    }
    // Other controls sit on the knobs' centre line, lowered where their label would otherwise
    // reach too far above the row.
    const auto [up, down] = reachOf (cell, w, h);
    juce::ignoreUnused (down);
    // Normally the knobs' centre line. Under another row the allowance is -3, so a labelled menu
    // with a reach of 30 gets a line at least 33 below the row's top.
    const auto line = std::max (cy, y - rowAllowance + up);
    if (cell.isChoiceStack)
    {
        const auto size = stackSize (static_cast<ChoiceStack&> (*cell.component).numTiles(), w, h);
        cell.component->setBounds (x + w / 2 - size.x / 2, line - 23, size.x, size.y);
        if (cell.labelComponent != nullptr)
        {
            cell.labelComponent->setBounds (x + w / 2 - (w - 4) / 2, line - 40, w - 4, 14);
            readable::fitText (*cell.labelComponent);
        }
        return;
    }
    if (auto* partner = cell.stackPartner)
    {
        // The same distances as in reachOf(). With b = 51 the upper menu is centred 25 above the
        // line and the lower one 26 below it.
        const auto b = partner->labelComponent != nullptr ? 51 : 34;
        const auto half = b / 2;
        placeMenu (cell, line - half, area);
        placeMenu (*partner, line - half + b, area);
        return;
    }
    placeMenu (cell, line, area);
}

// cy is the vertical centre of the control, not its top. This serves toggles, menus and two-part
// switches alike; a toggle has no label to place.
void EffectPanel::placeMenu (Cell& cell, int cy, juce::Rectangle<int> area)
{
    const auto x = area.getX(), w = area.getWidth();
    if (cell.toggle)
    {
        auto& button = static_cast<juce::Button&> (*cell.component);
        button.getProperties().set ("small", true);
        const auto textWidth = (int) std::ceil (baseFont (11.0f, false).getStringWidthFloat (button.getButtonText()));
        const auto tw = std::min (textWidth + 19, w - 4);
        // Starts 9 right of the middle, as the knobs do, then is held 2 units inside the cell.
        // With w = 80 and tw = 59 the centre moves from 49 to 48, so the toggle covers 19 to 78.
        // The left limit is applied last and wins in a cell too narrow for both.
        auto centre = x + w / 2 + 9;
        centre = std::min (centre, x + w - tw + tw / 2 - 2);
        centre = std::max (centre, x + tw / 2 + 2);
        button.setBounds (centre - tw / 2, cy - 11, tw, 22);
        return;
    }
    // A two-part switch is at most 64 wide, a menu at most 110, or 150 if it spans two or more
    // units.
    const auto width = cell.segmented ? std::min (w, 72) - 8 : std::min (cell.span >= 2 ? 150 : 110, w - 8);
    cell.component->setBounds (x + w / 2 - width / 2, cy - 13, width, 26);
    if (cell.labelComponent != nullptr)
    {
        cell.labelComponent->setBounds (x + w / 2 - (w - 4) / 2, cy - 30, w - 4, 14);
        readable::fitText (*cell.labelComponent);
    }
}

//==============================================================================
void EffectPanel::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto c1 = panelBase.interpolatedWith (accent, 0.3f);
    juce::ColourGradient gradient (panelBase, 0.0f, 0.0f, c1, 0.0f, (float) h, false);
    gradient.addColour (0.3, panelBase.interpolatedWith (c1, 0.12f));
    g.setGradientFill (gradient);
    g.fillRect (0, 0, w, h);

    {
        // Restores the clip and the transform after the grain, so the title and headers are drawn
        // at normal scale.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, 0, w, h);
        // Undoing the display's scale draws each pixel of the tile as one physical pixel, so the
        // grain stays fine. At a scale of 2 the transform halves everything, and the rectangle is
        // made twice as large to cover the panel still.
        const auto s = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
        g.addTransform (juce::AffineTransform::scale (1.0f / s));
        g.setTiledImageFill (grainTile(), 0, 0, 1.0f);
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) w * s, (float) h * s));
    }

    if (title.isNotEmpty())
    {
        const auto th = std::min (h, 28);
        g.setColour (accent);
        g.setFont (baseFont (14.0f, true));
        g.drawText (title, 14, 0, std::max (w - 28, 0), th, juce::Justification::centredLeft, true);
        g.setColour (ruleColour);
        // One unit high where there is room under the title strip, and nothing in a panel no
        // higher than the strip.
        g.fillRect (14, th, std::max (w - 28, 0), juce::jlimit (0, 1, h - th));
    }

    const auto headerFont = baseFont (10.0f, true).withExtraKerningFactor (0.08f);
    g.setFont (headerFont);
    for (const auto& header : groupHeaders)
    {
        const auto a = header.area;
        const auto text = header.text.toUpperCase();
        const juce::Rectangle<int> textArea (a.getX() + 4, a.getY(), std::max (a.getWidth() - 8, 0), std::max (a.getHeight(), 0));
        g.setColour (secondaryText);
        g.drawText (text, textArea, juce::Justification::centredLeft, false);
        // The rule starts 8 units after the text and ends where the text area does. It is left out
        // when no more than 4 units would remain for it.
        const auto t = headerFont.getStringWidthFloat (text) + 8.0f;
        if ((float) textArea.getWidth() > t + 4.0f)
        {
            g.setColour (ruleColour);
            g.fillRect ((float) a.getX() + 4.0f + t, (float) a.getY() + (float) (a.getHeight() - 1) / 2.0f,
                        (float) (a.getWidth() - 8) - t, 1.0f);
        }
    }
}

// Hears presses on the panel itself and on the controls it listens to; eventComponent tells which.
// Menus and choice stacks are not marked modulatable and open nothing here.
void EffectPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! isPopupClick (e.mods))
        return;
    for (const auto& cell : cells)
        if (cell.modulatable && cell.component.get() == e.eventComponent)
        {
            showModulationMenu (cell, *cell.component);
            return;
        }
}

// Takes the same path as a press, so the event still has to count as a popup click.
void EffectPanel::longPressed (const juce::MouseEvent& e)
{
    mouseDown (e);
}

void EffectPanel::showModulationMenu (const Cell& cell, juce::Component& target)
{
    juce::PopupMenu menu;
    addModulationItems (menu, engine, cell.id, true);
    auto* modulation = &engine;
    // The callback holds the engine and a copy of the id, and neither the panel nor the cell, so
    // it can run after the panel has gone. The engine has to live on until then.
    showContextMenu (menu, target, [modulation, id = cell.id] (int result) {
        handleModulationItem (result, *modulation, id);
    });
}

//==============================================================================
bool EffectPanel::cellVisible (const Cell& cell) const
{
    // Without page buttons the page number is ignored, so each shown cell is visible.
    return cell.shown && (pageButtons.isEmpty() || cell.page == currentPage);
}

void EffectPanel::setControlEnabled (const juce::String& id, bool enabled, const juce::String& reason)
{
    for (auto& cell : cells)
    {
        if (cell.id != id)
            continue;
        cell.component->setEnabled (enabled);
        cell.component->setAlpha (enabled ? 1.0f : 0.35f);
        if (cell.labelComponent != nullptr)
            cell.labelComponent->setAlpha (enabled ? 1.0f : 0.35f);
        // The ring is hidden for a disabled control, and for one on another page even when
        // enabled. showPage() applies the same rule, so either call may come first.
        if (cell.ring != nullptr)
            cell.ring->setVisible (enabled && cellVisible (cell));
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (cell.component.get()); client != nullptr && reason.isNotEmpty())
        {
            if (! enabled)
            {
                // Saves the tooltip only on the first of several calls that disable the control. A
                // second one would otherwise save the reason as if it were the original text, and
                // enabling could not bring that back.
                if (! cell.tooltipSaved)
                    cell.savedTooltip = client->getTooltip();
                client->setTooltip (reason);
            }
            else
                client->setTooltip (cell.tooltipSaved ? cell.savedTooltip : client->getTooltip());
            cell.tooltipSaved = ! enabled;
        }
    }
}

void EffectPanel::setEnabledWhen (const juce::String& id, const juce::String& watchedId, std::function<bool (float)> predicate,
                                  const juce::String& reason)
{
    // The watched parameter is looked up in the main tree alone, not in the fallback. If it is
    // unknown, or there is no predicate, the control stays as it is.
    auto* value = apvts.getRawParameterValue (watchedId);
    if (value == nullptr || ! predicate)
        return;
    // Applies the condition at once. The result is stored with the dependency, so the timer acts
    // only when it changes.
    const auto result = predicate (value->load());
    setControlEnabled (id, result, reason);
    enableDependencies.push_back ({ id, value, std::move (predicate), reason, result });
    startTimer (100);
}

// An empty predicate shows the cell for good. The condition is evaluated here once, so the layout
// is right before the first poll.
void EffectPanel::setShownWhen (const juce::String& id, std::function<bool()> predicate)
{
    for (auto& cell : cells)
        if (cell.id == id)
        {
            cell.shownWhen = predicate;
            cell.shown = ! predicate || predicate();
        }
    showPage (currentPage);
    startTimer (100);
}

void EffectPanel::setValueText (const juce::String& id, std::function<juce::String (double)> text, const juce::String& watchedId)
{
    for (auto& cell : cells)
        if (cell.id == id)
            if (auto* slider = dynamic_cast<juce::Slider*> (cell.component.get()))
            {
                // Replaces the function from the constructor, tidying included, so the given text
                // appears exactly as it is returned.
                slider->textFromValueFunction = std::move (text);
                slider->updateText();
                // The text may depend on another parameter, and the slider refreshes its text only
                // for its own value. Watching that parameter keeps the text current. An unknown id
                // means no watching, but the new text still applies.
                if (auto* value = apvts.getRawParameterValue (watchedId))
                {
                    textDependencies.push_back ({ slider, value, value->load() });
                    startTimer (100);
                }
                return;
            }
}

// Sets what is visible for this page and lays the panel out again. Also called with the current
// page to apply changed conditions. It does not call onPageChanged; that is left to the click on a
// page button.
void EffectPanel::showPage (int page)
{
    currentPage = page;
    for (int i = 0; i < pageButtons.size(); ++i)
        pageButtons[i]->setToggleState (i == page, juce::dontSendNotification);
    for (auto& cell : cells)
    {
        const auto visible = cellVisible (cell);
        cell.component->setVisible (visible);
        if (cell.labelComponent != nullptr)
            cell.labelComponent->setVisible (visible);
        if (cell.badges != nullptr)
            cell.badges->setVisible (visible);
        // A disabled knob keeps its ring hidden when its page comes back.
        if (cell.ring != nullptr)
            cell.ring->setVisible (visible && cell.component->isEnabled());
    }
    resized();
}

void EffectPanel::setPages (const juce::StringArray& names, int initialPage, std::function<void (int)> onChanged)
{
    pageButtons.clear();
    for (int i = 0; i < names.size(); ++i)
    {
        auto* b = pageButtons.add (new juce::TextButton (names[i]));
        b->setButtonText (names[i]);
        // A click does not toggle the button by itself; showPage() sets the state of all the
        // buttons, so they agree with the page shown.
        b->setClickingTogglesState (false);
        b->setRadioGroupId (pageRadioGroup);
        makeChoice (*b, accent);
        b->onClick = [this, i] {
            showPage (i);
            if (onPageChanged)
                onPageChanged (i);
        };
        addAndMakeVisible (b);
    }
    onPageChanged = std::move (onChanged);
    // A page outside the range is brought to the nearest one: 5 with three names gives page 2, and
    // an empty list gives 0. The callback is not called for this first page.
    showPage (juce::jlimit (0, std::max (names.size() - 1, 0), initialPage));
}

// The caption is asked for again on each poll, so it may change while the panel is open. The
// button shows it from the first poll on, not at once.
void EffectPanel::addPageName (int page, std::function<juce::String()> caption)
{
    pageNames.push_back ({ page, std::move (caption) });
    startTimer (100);
}

void EffectPanel::setOwnModulation (const juce::String& id, const juce::String& amountId, std::function<SourceRef()> source,
                                    std::function<juce::String (float)> amountText, const juce::String& choiceId)
{
    auto* amount = apvts.getParameter (amountId);
    // Without the amount parameter nothing is set up. The choice is optional: no id, or an id that
    // is not a choice parameter, leaves it null.
    if (amount == nullptr)
        return;
    auto* choice = choiceId.isNotEmpty() ? dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (choiceId)) : nullptr;
    for (auto& cell : cells)
        if (cell.id == id && cell.badges != nullptr)
        {
            cell.badges->ownAmount = amount;
            cell.badges->ownSource = source;
            cell.badges->ownAmountText = amountText;
            cell.badges->ownChoice = choice;
            cell.badges->ownUndo = apvts.undoManager;
            // Runs one update now, so the badge does not have to wait for its next tick.
            cell.badges->timerCallback();
        }
}

void EffectPanel::setLinked (const juce::String& idA, const juce::String& idB, const juce::String& linkId)
{
    auto* link = apvts.getRawParameterValue (linkId);
    auto* a = apvts.getParameter (idA);
    auto* b = apvts.getParameter (idB);
    juce::Slider *knobA = nullptr, *knobB = nullptr;
    for (auto& cell : cells)
        if (cell.isKnob)
        {
            if (cell.id == idA)
                knobA = static_cast<juce::Slider*> (cell.component.get());
            if (cell.id == idB)
                knobB = static_cast<juce::Slider*> (cell.component.get());
        }
    // The link needs all five: the switch, both parameters in the main tree and a knob for each.
    // If one is missing, the knobs stay independent.
    if (link == nullptr || a == nullptr || b == nullptr || knobA == nullptr || knobB == nullptr)
        return;

    // State of one drag, shared by the three callbacks of a knob. Each of the two knobs has its
    // own, so dragging one leaves the other inactive and the two cannot drive each other in a
    // circle.
    struct Drag
    {
        bool active = false;
        float startOwn = 0.0f, startOther = 0.0f;
    };
    const auto install = [link] (juce::Slider& knob, juce::RangedAudioParameter& own, juce::RangedAudioParameter& other) {
        auto drag = std::make_shared<Drag>();
        // The value bubble keeps working beside the link.
        auto bubbleStart = knob.onDragStart;
        auto bubbleChange = knob.onValueChange;
        knob.onDragStart = [drag, link, &knob, &own, &other, bubbleStart] {
            if (bubbleStart)
                bubbleStart();
            // The switch is read once, at the start. Changing it during a drag has no effect until
            // the next, which also keeps the begin and end of the other parameter's gesture in
            // pairs.
            drag->active = link->load() > 0.5f;
            if (! drag->active)
                return;
            // Both starting points are normalised to 0 to 1, so parameters with different ranges
            // can be moved by the same share.
            drag->startOwn = own.convertTo0to1 ((float) knob.getValue());
            drag->startOther = other.getValue();
            other.beginChangeGesture();
        };
        knob.onValueChange = [drag, &knob, &own, &other, bubbleChange] {
            if (bubbleChange)
                bubbleChange();
            if (! drag->active)
                return;
            // The value can also change from outside while the drag goes on, for instance through
            // automation. Only a mouse or touch dragging this very knob may move the other
            // parameter.
            bool draggedHere = false;
            for (auto& source : juce::Desktop::getInstance().getMouseSources())
                if (source.isDragging() && source.getComponentUnderMouse() == &knob)
                    draggedHere = true;
            if (! draggedHere)
                return;
            const auto v = own.convertTo0to1 ((float) knob.getValue());
            // Keeps the distance the two had at the start. From 0.4 and 0.7, dragging to 0.5 sets
            // the other to 0.8; at 0.9 it would be 1.2 and is held at 1.0. As the sum uses the
            // starting points, dragging back brings the old distance back.
            other.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, v - drag->startOwn + drag->startOther));
        };
        knob.onDragEnd = [drag, &other, previous = knob.onDragEnd] {
            if (previous)
                previous();
            if (drag->active)
                other.endChangeGesture();
            drag->active = false;
        };
    };
    install (*knobA, *a, *b);
    // Installed both ways, so either knob can lead.
    install (*knobB, *b, *a);
}

void EffectPanel::setChoicePicker (const juce::String& id, std::function<void (int)> apply, std::function<juce::String()> currentLabel,
                                   const juce::StringArray& items)
{
    for (auto& cell : cells)
    {
        auto* box = cell.id == id ? dynamic_cast<juce::ComboBox*> (cell.component.get()) : nullptr;
        if (box == nullptr)
            continue;
        // The attachment goes first, so that a selection no longer writes to the parameter by
        // itself; from here on apply decides what it does.
        cell.comboAttachment.reset();
        if (! items.isEmpty())
        {
            const auto n = box->getNumItems();
            box->addSeparator();
            // The extra items get ids far above those of the choices, so the two cannot clash.
            // Their index simply continues: with four choices, the first extra item has id 10004
            // and reaches apply as 4.
            for (int i = 0; i < items.size(); ++i)
                box->addItem (items[i], n + 10000 + i);
        }
        pickers.push_back ({ box, currentLabel, {} });
        box->onChange = [box, apply, currentLabel] {
            // A negative index means that no item is selected, as when the box shows a text that
            // belongs to none of them, and there is nothing to apply.
            const auto index = box->getSelectedItemIndex();
            if (index < 0)
                return;
            apply (index);
            // Selecting an item put that item's own text in the box; the caller's label replaces
            // it, silently, so that this handler does not run again.
            box->setText (currentLabel(), juce::dontSendNotification);
        };
    }
    // Polls once straight away, so the box shows its label before the first tick.
    timerCallback();
    startTimer (100);
}

// Runs every 100 ms once a setter has started it. Each part compares with the last known state and
// touches components only on a change, which keeps the idle cost low.
void EffectPanel::timerCallback()
{
    for (auto& picker : pickers)
    {
        const auto text = picker.currentLabel();
        if (text != picker.lastText)
        {
            picker.lastText = text;
            picker.box->setText (text, juce::dontSendNotification);
        }
    }
    for (auto& dep : textDependencies)
    {
        const auto v = dep.value->load();
        if (! (v == dep.lastValue))
        {
            dep.lastValue = v;
            dep.slider->updateText();
        }
    }
    // Collects the changes of all cells first, so that several conditions turning at once cause
    // one new layout.
    bool changed = false;
    for (auto& cell : cells)
        if (cell.shownWhen)
        {
            const auto shownNow = cell.shownWhen();
            if (shownNow != cell.shown)
            {
                cell.shown = shownNow;
                changed = true;
            }
        }
    if (changed)
        showPage (currentPage);
    // A caption for a page that has no button is passed over, so names may be added before the
    // pages are.
    for (const auto& name : pageNames)
        if (name.page < pageButtons.size())
        {
            const auto caption = name.caption();
            if (caption != pageButtons[name.page]->getButtonText())
            {
                pageButtons[name.page]->setButtonText (caption);
                pageButtons[name.page]->repaint();
            }
        }
    // Comes after the visibility pass, because setControlEnabled() reads whether the cell is shown
    // when it decides about the ring.
    for (auto& dep : enableDependencies)
    {
        const auto result = dep.predicate (dep.value->load());
        if (result != dep.lastResult)
        {
            dep.lastResult = result;
            setControlEnabled (dep.id, result, dep.reason);
        }
    }
}
} // namespace tolvar::ui
