/*
 * Builds one envelope's editing panel: two rows of controls over a curve editor, bound to the
 * parameters that share the panel's prefix. Control changes go through attachments into the
 * parameter tree, while curve edits go to the engine's envelope under its edit lock. A timer
 * compares mode, rate and law with the values last shown; on a difference updateModeVisibility
 * picks the visible controls and resized lays them out from the same stored values. Rate, shuffle
 * and shape edits also manage undo steps, so that one gesture undoes as one.
 */
#include "ui/SlotEnvelopePanel.h"

#include "ui/ScalingHost.h"

#include "dsp/Conversions.h"
#include "ui/ParameterEdit.h"

#include "ui/CurveShapes.h"
#include "ui/FollowFilterPanel.h"
#include "ui/Fonts.h"
#include "ui/MenuHints.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
// A name's position here is the index of its attachment and edit step, and the order matches
// sliders(). setUpSlider finds the index by searching, so a name missing from this list gets
// neither.
const char* const sliderNames[] = { "shuffle",   "freeRate", "attack",          "release",    "followGain", "threshold",
                                    "smooth",    "followThreshold", "adsrAttack", "adsrDecay", "adsrSustain", "adsrRelease" };

// The order has to match the choices of the "mode" parameter, since its value is compared with
// these directly; modeHints in the constructor follows the same order.
enum Mode { drawMode = 0, followMode, triggerMode, randomMode, adsrMode };

// Index of the free choice within the "rate" parameter. Combo ids are one higher than the index,
// so in rateBox this is id 37.
constexpr int freeRate = 36;

// Nearest integer, halves to even.
int nearest (double v) { return dsp::roundedIndex (v, -(1 << 24), 1 << 24); }

// Turns a slider into a bar with its read-only text drawn over it. Call it after setUpSlider,
// which sets a plain horizontal style with no text box and would undo this.
void barStyle (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, 60, 18);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffe0e2ea));
}

// One row of the layout: pieces come off either end, each taking at most what is left.
struct Row
{
    // x and right are the edges of the space still free. Widths and gaps are clamped to left(), so
    // a row that starts with x no greater than right keeps it so, and controls in a too narrow
    // panel shrink to zero width instead of overlapping.
    int x, right, y, h;

    int left() const { return juce::jmax (right - x, 0); }
    juce::Rectangle<int> fromLeft (int n)
    {
        // With 50 pixels left, a request for 70 gets 50 and the next request gets 0. A negative
        // request also gets 0, which share() in resized relies on when a row is narrower than its
        // gaps.
        const int w = juce::jlimit (0, left(), n);
        juce::Rectangle<int> r (x, y, w, h);
        x += w;
        return r;
    }
    juce::Rectangle<int> fromRight (int n)
    {
        const int w = juce::jlimit (0, left(), n);
        right -= w;
        return { right, y, w, h };
    }
    void gapLeft (int n) { x += juce::jlimit (0, left(), n); }
    void gapRight (int n) { right -= juce::jlimit (0, left(), n); }
};

// Trims top and bottom but leaves the width alone: a 22 high row with n = 1 gives 20, and a row
// too low for the trim gives 0.
juce::Rectangle<int> inset (juce::Rectangle<int> r, int n)
{
    return { r.getX(), r.getY() + n, r.getWidth(), juce::jmax (r.getHeight() - 2 * n, 0) };
}
} // namespace

// Envelopes lie in the engine in pairs, A then B, so slot 1's B is envelope 3. The curve editor is
// made near the end, which is why callbacks installed before it test it for null.
SlotEnvelopePanel::SlotEnvelopePanel (juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine, int slot, int envelopeIndex)
    : state (tree),
      prefix (pid::slotEnvPrefix (slot, envelopeIndex)),
      titleText (juce::String ("ENV ") + (envelopeIndex == 0 ? "A" : "B")),
      envelope (engine.envelope (slot * 2 + envelopeIndex)),
      editLock (engine.getEditLock())
{
    // These pointers are looked up once because the timer reads them on every tick. A parameter
    // that doesn't exist gives null, so the readers check. The two filter switches carry no
    // prefix: they are shared between envelopes.
    modeValue = state.getRawParameterValue (prefix + "mode");
    rateValue = state.getRawParameterValue (prefix + "rate");
    lawValue = state.getRawParameterValue (prefix + "followLaw");
    triggerFilterOn = state.getRawParameterValue ("trigger.filter.on");
    followFilterOn = state.getRawParameterValue ("follow.filter.on");
    setOpaque (true);
    titleLabel.setText (titleText, juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xff5aa9ff));
    titleLabel.setFont (baseFont (11.0f, true));
    addAndMakeVisible (titleLabel);

    setUpCombo (modeBox, "mode", modeAttachment);
    setUpCombo (gridBox, "grid", gridAttachment);

    // The rate box is filled by hand because its order differs from the parameter's and one item,
    // Free run, isn't a rate choice at all. The id carries the choice (index + 1), never the
    // position in the list.
    if (auto* rate = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (prefix + "rate")))
    {
        const auto& names = rate->choices;
        for (int c = 0; c < 4 && c < names.size(); ++c)
            rateBox.addItem (names[c], c + 1);
        // Choice 37 is shown fifth, between choices 3 and 4, but keeps id 38 so that rateChosen
        // still turns it back into index 37.
        if (names.size() > 37)
            rateBox.addItem (names[37], 38);
        for (int c = 4; c <= freeRate && c < names.size(); ++c)
            rateBox.addItem (names[c], c + 1);
        addAndMakeVisible (rateBox);
        rateAttachment = std::make_unique<juce::ParameterAttachment> (
            *rate, [this] (float v) {
                rateIndex = nearest (v);
                showRate();
            });
        if (auto* freeRun = state.getParameter (prefix + "freeRun"))
        {
            // freeRunId has to stay clear of ids 1 to 38, which stand for rate choices.
            rateBox.addItem ("Free run", freeRunId);
            freeRunAttachment = std::make_unique<juce::ParameterAttachment> (
                *freeRun, [this] (float v) {
                    freeRunOn = v > 0.5f;
                    showRate();
                });
            // The attachment must already be stored here, because the callback runs showRate,
            // which tests freeRunAttachment. The rate's own update follows and settles the
            // selection once both values are known.
            freeRunAttachment->sendInitialUpdate();
        }
        rateAttachment->sendInitialUpdate();
        rateBox.onChange = [this] { rateChosen(); };
        rateBox.setTooltip ("Rate: cycle length. Free follows transport position; Free run keeps its own clock");
        // 37 is freeRate + 1; if the index of the free choice moves, this id moves with it.
        menuHints::set (rateBox, 37, "Free: cycles per second whatever the tempo, set beside the Rate; follows the transport position");
        menuHints::set (rateBox, freeRunId, "Free run: cycles per second on its own clock, whether the host plays or not");
    }

    modeBox.setTooltip ("Mode: Draw loops, Follow tracks level, Trigger plays per hit, Random varies, ADSR follows gates");
    const char* modeHints[] = { "Draw: the curve you draw loops in time with the host, one cycle per Rate",
                                "Follow: tracks the input's level, with its own Attack, Release and Gain",
                                "Trigger: plays the drawn curve once on each hit", "Random: a new level every cycle",
                                "ADSR: opens when the input goes over the threshold, releases as it falls" };
    // The limit of 5 keeps the loop inside modeHints should the parameter gain modes.
    for (int i = 0; i < juce::jmin (5, modeBox.getNumItems()); ++i)
        menuHints::set (modeBox, modeBox.getItemId (i), modeHints[i]);
    gridBox.setTooltip ("Grid subdivisions per bar (snap resolution)");

    snapButton.setClickingTogglesState (true);
    snapButton.setTooltip ("Snap nodes to the grid");
    addAndMakeVisible (snapButton);
    if (state.getParameter (prefix + "gridSnap") != nullptr)
        snapAttachment = std::make_unique<SwitchAttachment> (state, prefix + "gridSnap", snapButton);

    pencilButton.setClickingTogglesState (true);
    pencilButton.setTooltip ("Pencil: drag to paint one level per grid step; turn off to edit points and curves");
    // Switching tools drops any stroke in progress and the hover state, so that nothing from the
    // old tool carries over into the new one.
    pencilButton.onClick = [this] {
        if (curveEditor == nullptr)
            return;
        const bool on = pencilButton.getToggleState();
        curveEditor->setPencil (on);
        curveEditor->painting = false;
        curveEditor->hoveredHandle = -1;
        curveEditor->hover = { -1.0f, -1.0f };
        curveEditor->setMouseCursor (on ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
        curveEditor->repaint();
    };
    addAndMakeVisible (pencilButton);

    shuffleLabel.setText ("Shuffle", juce::dontSendNotification);
    shuffleLabel.setColour (juce::Label::textColourId, juce::Colour (0xff7e8290));
    shuffleLabel.setFont (baseFont (12.0f, false));
    shuffleLabel.setBorderSize ({});
    shuffleLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (shuffleLabel);

    if (auto* polarity = state.getParameter (prefix + "polarity"))
    {
        polaritySwitch = std::make_unique<PolaritySwitch> (*polarity, state.undoManager);
        addAndMakeVisible (*polaritySwitch);
    }

    setUpCombo (scaleBox, "scale", scaleAttachment);
    scaleBox.setTooltip ("Pitch snap: the scale the curve's notes snap to, counted from the knob's note");
    for (auto* box : { &modeBox, &rateBox, &gridBox, &lawBox, &scaleBox })
        box->getProperties().set ("neutral", true);
    scaleBox.getProperties().set ("justify", "right");

    setUpSlider (shuffleSlider, "shuffle", "Shuffle: delay alternate grid divisions for swing");
    shuffleSlider.onDragStart = [this] { shuffleDragStarted(); };
    // The points follow only while the mouse holds the slider. A value that arrives from
    // elsewhere, such as host automation, moves the slider but leaves the drawn points alone.
    shuffleSlider.onValueChange = [this] {
        if (curveEditor != nullptr && shuffleSlider.isMouseButtonDown())
            curveEditor->followShuffle();
    };
    shuffleSlider.onDragEnd = [this] { shuffleDragEnded(); };

    setUpSlider (freeRateSlider, "freeRate", "Free rate: cycles per second, whatever the tempo");
    barStyle (freeRateSlider);

    setUpSlider (attackSlider, "attack", "Attack: how quickly the follower rises with the input, in ms");
    setUpSlider (releaseSlider, "release", "Release: how quickly the follower falls with the input, in ms");
    setUpSlider (followGainSlider, "followGain", "Follower input gain (dB): boost quiet sources so the follower registers them");

    // The ids stand for law index + 1, so Thr is id 3 here and law 2 in updateModeVisibility and
    // resized.
    if (state.getParameter (prefix + "followLaw") != nullptr)
    {
        lawBox.addItem ("Amp", 1);
        lawBox.addItem ("dB", 2);
        lawBox.addItem ("Thr", 3);
        lawBox.setTooltip ("Law: Amp follows level, dB maps -36 to -6 dBFS, Thr follows level above Threshold times Gain");
        menuHints::set (lawBox, 1, "Amp: follows the input's level as it is");
        menuHints::set (lawBox, 2, "dB: follows the level in decibels, -36 to -6 dBFS across the range");
        menuHints::set (lawBox, 3, "Thr: follows how far the level is over Threshold, times Gain");
        addAndMakeVisible (lawBox);
        lawAttachment = std::make_unique<ComboAttachment> (state, prefix + "followLaw", lawBox);
    }

    // These three sliders were set up above and are restyled here as labelled bars. One whose
    // parameter is missing keeps the plain style.
    struct Follower { juce::Slider& slider; const char* name; const char* label; };
    for (const auto& f : { Follower { followGainSlider, "followGain", "Gain " }, Follower { attackSlider, "attack", "Atk " },
                           Follower { releaseSlider, "release", "Rel " } })
    {
        if (state.getParameter (prefix + f.name) == nullptr)
            continue;
        barStyle (f.slider);
        // A drag starts from the current value instead of jumping to where the bar was clicked.
        f.slider.setSliderSnapsToMousePosition (false);
        const bool isTime = juce::String (f.name) != "followGain";
        const juce::String label (f.label);
        auto& slider = f.slider;
        // The text depends on the slider's width, so it goes stale when the width changes;
        // refreshWidthTexts renews it after a layout. The slider is captured by reference, which
        // holds because it is a member of this panel.
        slider.textFromValueFunction = [&slider, label, isTime] (double v) {
            const bool narrow = slider.getWidth() < 64;
            if (isTime)
                return label + compactMs (v, ! narrow);
            // A gain of 7.2 reads "Gain 7.2 dB" on a wide bar and "Gain 7" below 64 pixels; 12.4
            // reads "Gain 12 dB" even when wide.
            const auto number = std::abs (v) < 10.0 && ! narrow ? juce::String (v, 1) : juce::String (nearest (v));
            return label + number + (narrow ? "" : " dB");
        };
        // Assigning the function doesn't redraw the text by itself, and the slider may already
        // hold its value.
        slider.updateText();
    }

    struct Second { juce::Slider& slider; const char* name; const char* tooltip; const char* label; };
    const Second seconds[] = {
        { thresholdSlider, "threshold", "Trigger threshold: a hit is the input rising over this level", "Thr " },
        { smoothSlider, "smooth", "Smooth: how much of each cycle the level glides to its next value (0: steps)", "Smooth " },
        { followThresholdSlider, "followThreshold", "Threshold: the level the follower starts from (Thr law)", "Thr " },
        { adsrAttackSlider, "adsrAttack", "Attack: the time to climb to full", "A " },
        { adsrDecaySlider, "adsrDecay", "Decay: the time to fall from full to Sustain", "D " },
        { adsrSustainSlider, "adsrSustain", "Sustain: the level held while the input stays over the threshold", "S " },
        { adsrReleaseSlider, "adsrRelease", "Release: the time to fall to 0 once the input drops 3 dB under the threshold", "R " },
    };
    // Unlike the follower sliders, these are set up only if their parameter exists; one without a
    // parameter is never added to the panel.
    for (const auto& s : seconds)
    {
        auto* parameter = state.getParameter (prefix + s.name);
        if (parameter == nullptr)
            continue;
        setUpSlider (s.slider, s.name, s.tooltip);
        barStyle (s.slider);
        const juce::String name (s.name), label (s.label);
        auto& slider = s.slider;
        // Times go through compactMs without a unit, sustain is a fraction shown as a percentage
        // (0.75 reads "S 75%"), and thresholds drop their unit on narrow bars. That leaves smooth,
        // which uses the parameter's own text; getText takes a normalised value, hence the
        // conversion.
        if (name.startsWith ("adsr") && name != "adsrSustain")
            slider.textFromValueFunction = [label] (double v) { return label + compactMs (v, false); };
        else if (name == "adsrSustain")
            slider.textFromValueFunction = [label] (double v) { return label + juce::String (nearest (v * 100.0)) + "%"; };
        else if (name == "threshold" || name == "followThreshold")
            slider.textFromValueFunction = [&slider, label] (double v) {
                return label + juce::String (nearest (v)) + (slider.getWidth() >= 64 ? " dB" : "");
            };
        else
            slider.textFromValueFunction = [parameter, label] (double v) {
                return label + parameter->getText (parameter->convertTo0to1 ((float) v), 16);
            };
        slider.updateText();
    }

    shapesButton.setTooltip ("Shapes: a ready-made curve, or a random one");
    shapesButton.onClick = [this] { showShapesMenu(); };
    addAndMakeVisible (shapesButton);
    filterButton.onClick = [this] { openFilterPanel(); };
    addAndMakeVisible (filterButton);

    curveEditor = std::make_unique<CurveEditor> (envelope, state, prefix, &editLock);
    addAndMakeVisible (*curveEditor);

    // The scale box belongs to polarity choice 2. Showing or hiding it changes how both rows are
    // shared out, so a new layout is needed at once; timerCallback doesn't watch the polarity.
    if (polaritySwitch != nullptr)
        polaritySwitch->onChange = [this] (int i) {
            scaleBox.setVisible (i == 2);
            resized();
        };
    scaleBox.setVisible (nearest (raw ("polarity", 0.0f)) == 2);
    resized();
    // Fills shownMode, shownFree and shownLaw, which resized reads and the timer compares against.
    updateModeVisibility();
    startTimer (125);
}

SlotEnvelopePanel::~SlotEnvelopePanel()
{
    // No tick may reach the panel while its members are being destroyed.
    stopTimer();
}

// Keep this in the order of sliderNames. setAccent uses the list to recolour all the sliders.
std::array<juce::Slider*, 12> SlotEnvelopePanel::sliders()
{
    return { &shuffleSlider,   &freeRateSlider,        &attackSlider,     &releaseSlider,   &followGainSlider,  &thresholdSlider,
             &smoothSlider,    &followThresholdSlider, &adsrAttackSlider, &adsrDecaySlider, &adsrSustainSlider, &adsrReleaseSlider };
}

// Returns the parameter's value in its own range, not normalised, or the fallback if the tree has
// no such parameter. It builds an id and looks it up on each call, so values read on every tick
// have cached pointers where possible.
float SlotEnvelopePanel::raw (const juce::String& name, float fallback) const
{
    const auto* value = state.getRawParameterValue (prefix + name);
    return value != nullptr ? value->load() : fallback;
}

// Without a parameter the box is still added, but stays empty and unattached. The items go in
// first, so the box is filled by the time the attachment is made.
void SlotEnvelopePanel::setUpCombo (juce::ComboBox& box, const juce::String& name, std::unique_ptr<ComboAttachment>& attachment)
{
    addAndMakeVisible (box);
    auto* parameter = state.getParameter (prefix + name);
    if (parameter == nullptr)
        return;
    box.addItemList (parameter->getAllValueStrings(), 1);
    attachment = std::make_unique<ComboAttachment> (state, prefix + name, box);
}

void SlotEnvelopePanel::setUpSlider (juce::Slider& slider, const juce::String& name, const juce::String& tooltip)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff365e8c));
    slider.setTooltip (tooltip);
    addAndMakeVisible (slider);
    // A name that isn't found gives 12, the length of sliderNames, and the size check below then
    // skips the attachment.
    const auto index = (size_t) (std::find_if (std::begin (sliderNames), std::end (sliderNames), [&name] (const char* n) { return name == n; })
                                 - std::begin (sliderNames));
    if (index < sliderAttachments.size() && state.getParameter (prefix + name) != nullptr)
    {
        sliderAttachments[index] = std::make_unique<SliderAttachment> (state, prefix + name, slider);
        // Shuffle names its own step, which also holds the points that ride with it.
        if (name != "shuffle")
            editSteps[index] = std::make_unique<NamedEditStep> (slider, state, prefix + name);
    }
}

// Free run shows only when the rate is on the free choice and the switch is on; with any other
// rate the switch may stay on and the box still shows that rate. Sending no notification keeps
// this from calling rateChosen and writing the parameters back.
void SlotEnvelopePanel::showRate()
{
    const bool freeRun = rateIndex == freeRate && freeRunOn && freeRunAttachment != nullptr;
    rateBox.setSelectedId (freeRun ? (int) freeRunId : rateIndex + 1, juce::dontSendNotification);
}

void SlotEnvelopePanel::rateChosen()
{
    // The id is read once, before any write: setting the free-run switch can call showRate, which
    // reselects the box from the old rate. Picking id 5 sets free run off and rate 4; picking Free
    // run sets the switch on and rate 36. An id of 0 means nothing is selected.
    const int id = rateBox.getSelectedId();
    if (id < 1)
        return;
    // One pick is one step, though it can move both the rate and the free-run switch.
    if (auto* rate = state.getParameter (prefix + "rate"))
        nameStep (state.undoManager, *rate);
    if (freeRunAttachment != nullptr)
        freeRunAttachment->setValueAsCompleteGesture (id == freeRunId ? 1.0f : 0.0f);
    if (rateAttachment != nullptr)
        rateAttachment->setValueAsCompleteGesture (id == freeRunId ? (float) freeRate : (float) (id - 1));
}

// True for both Free and Free run, which share the rate choice and differ only in the switch.
bool SlotEnvelopePanel::isFreeRate() const
{
    return rateValue != nullptr && nearest (rateValue->load()) == freeRate;
}

int SlotEnvelopePanel::followLaw() const
{
    return lawValue != nullptr ? nearest (lawValue->load()) : 0;
}

// Chooses what is visible and records the state it chose for, but moves nothing. A caller that
// reacts to a change has to call resized afterwards, as timerCallback does.
void SlotEnvelopePanel::updateModeVisibility()
{
    // Use the same conversion as timerCallback. If the two disagreed on an index, the timer would
    // see a change on each tick and lay the panel out again and again.
    const int m = dsp::truncatedChoiceIndex (raw ("mode", 0.0f), 5);
    const bool F = isFreeRate();
    const int L = followLaw();
    shownMode = m;
    shownFree = F;
    shownLaw = L;

    const bool drawOrTrigger = m == drawMode || m == triggerMode;
    rateBox.setVisible (rateAttachment != nullptr && m != followMode && m != adsrMode);
    gridBox.setVisible (drawOrTrigger);
    pencilButton.setVisible (drawOrTrigger);
    shapesButton.setVisible (drawOrTrigger);
    snapButton.setVisible (m == drawMode);
    shuffleSlider.setVisible (m == drawMode && ! F);
    shuffleLabel.setVisible (m == drawMode && ! F);
    // The rate can stay on the free choice while the mode is Follow or ADSR, which have no rate,
    // so the mode is tested too.
    freeRateSlider.setVisible (F && (m == drawMode || m == triggerMode || m == randomMode));
    for (auto* s : { &attackSlider, &releaseSlider, &followGainSlider })
        s->setVisible (m == followMode);
    lawBox.setVisible (m == followMode && lawAttachment != nullptr);
    followThresholdSlider.setVisible (m == followMode && L == 2);
    // Trigger and ADSR share this one threshold, while the follower's Thr law has its own slider.
    thresholdSlider.setVisible (m == triggerMode || m == adsrMode);
    smoothSlider.setVisible (m == randomMode);
    for (auto* s : { &adsrAttackSlider, &adsrDecaySlider, &adsrSustainSlider, &adsrReleaseSlider })
        s->setVisible (m == adsrMode);
    filterButton.setVisible (m == followMode || m == triggerMode || m == adsrMode);
    filterButton.setTooltip (m == triggerMode || m == adsrMode
                                 ? "Trigger detector: its band filter, re-arm and hold-off (shared by every trigger)"
                                 : "Follower filter: listen to a band of the input (shared by every follower)");
}

void SlotEnvelopePanel::timerCallback()
{
    const int m = modeValue != nullptr ? dsp::truncatedChoiceIndex (modeValue->load(), 5) : 0;
    // Polling catches changes from any source, including automation and undo, without a listener
    // for each parameter. Layout and repaint are costly enough to run only on a difference.
    if (m != shownMode || isFreeRate() != shownFree || followLaw() != shownLaw)
    {
        updateModeVisibility();
        resized();
        repaint();
    }
    // The one filter button stands for two detectors, so its light follows the filter that the
    // current mode would open.
    const auto* on = m == triggerMode || m == adsrMode ? triggerFilterOn : followFilterOn;
    const bool lit = on != nullptr && on->load() > 0.5f;
    if (filterButton.getToggleState() != lit)
        filterButton.setToggleState (lit, juce::dontSendNotification);
}

void SlotEnvelopePanel::setAccent (juce::Colour accent)
{
    // An opaque ARGB value doesn't fit a signed 32-bit int, so it is stored as 64 bits.
    getProperties().set ("accent", (juce::int64) accent.getARGB());
    titleLabel.setColour (juce::Label::textColourId, accent);
    for (auto* slider : sliders())
    {
        // setUpSlider gives the tracks a fixed colour, so the accent has to be set after
        // construction to show.
        slider->setColour (juce::Slider::trackColourId, accent.interpolatedWith (juce::Colour (0xff13141a), 0.5f));
        slider->setColour (juce::Slider::thumbColourId, accent);
    }
    if (polaritySwitch != nullptr)
    {
        polaritySwitch->accent = accent;
        polaritySwitch->repaint();
    }
    snapButton.setColour (juce::TextButton::textColourOnId, accent);
    repaint();
    if (curveEditor != nullptr)
        curveEditor->repaint();
}

void SlotEnvelopePanel::paint (juce::Graphics& g)
{
    // The constructor declares the panel opaque, so paint must cover its whole area.
    g.fillAll (juce::Colour (0xff1a1b22));
}

// These are the five sliders whose text functions look at the width; the others don't need it. Run
// it after their bounds are set.
void SlotEnvelopePanel::refreshWidthTexts()
{
    for (auto* s : { &followGainSlider, &attackSlider, &releaseSlider, &followThresholdSlider, &thresholdSlider })
        s->updateText();
}

void SlotEnvelopePanel::resized()
{
    // Height goes to the first row, then the gap, the second row and its gap, and the curve gets
    // what remains. At a panel height of 120, 108 are usable: rows of 22 at y 6 and 33, then a
    // curve of 54 at y 60. At 50 the second row shrinks to 11 and the curve to 0.
    const int IW = juce::jmax (getWidth() - 16, 0), IH = juce::jmax (getHeight() - 12, 0);
    const int R1 = juce::jmin (IH, 22);
    int rest = IH - R1;
    const int gap1 = juce::jmin (rest, 5);
    rest -= gap1;
    const int Y2 = 6 + R1 + gap1;
    const int R2 = juce::jmin (rest, 22);
    rest -= R2;
    const int gap2 = juce::jmin (rest, 5);
    rest -= gap2;
    const juce::Rectangle<int> curveArea (8, Y2 + R2 + gap2, IW, rest);

    // The layout uses the stored mode, not the parameter, so that it agrees with the controls
    // updateModeVisibility made visible.
    const int m = shownMode;
    Row row1 { 8, 8 + IW, 6, R1 };
    titleLabel.setBounds (row1.fromLeft (44));
    modeBox.setBounds (inset (row1.fromLeft (72), 1));
    row1.gapLeft (8);
    if (polaritySwitch != nullptr)
        polaritySwitch->setBounds (inset (row1.fromRight (96), 1));
    row1.gapRight (8);

    Row row2 { 8, 8 + IW, Y2, R2 };
    bool scaleInRow1 = false;
    if (scaleBox.isVisible())
    {
        // E is the width that the mode's own controls will take from row 1 further down: 76 + 8
        // for the rate, 70 + 8 more when free, and 52 for the grid, so Draw needs 136, or 214 when
        // free. Change a width below and this has to change with it.
        const int E = m == followMode ? 60 : m == adsrMode ? 0 : m == randomMode ? (shownFree ? 162 : 84) : (shownFree ? 214 : 136);
        // In a 500 wide panel with a polarity switch, 256 pixels are left here. Draw leaves 120 of
        // them, enough for the scale box in row 1; with a free rate only 42 remain and the box
        // goes to the right end of row 2.
        if (row1.left() - E <= 87)
        {
            const int S = juce::jmin (IW, 116);
            scaleBox.setBounds (inset ({ 8 + IW - S, Y2, S, R2 }, 1));
            row2.gapRight (S + 8);
        }
        else
        {
            scaleInRow1 = true;
        }
    }

    if (m == followMode)
    {
        lawBox.setBounds (inset (row1.fromLeft (60), 1));
    }
    else if (m != adsrMode)
    {
        rateBox.setBounds (inset (row1.fromLeft (76), 1));
        row1.gapLeft (8);
        if (shownFree)
        {
            const auto r = row1.fromLeft (70);
            freeRateSlider.setBounds (r.getX(), 8, r.getWidth(), juce::jmax (R1 - 4, 0));
            row1.gapLeft (8);
        }
        if (m != randomMode)
            gridBox.setBounds (inset (row1.fromLeft (52), 1));
    }

    // Divides the rest of row 2 evenly, the last slider taking the rounding remainder: five
    // sliders in 300 with gaps of 24 get 55 each and the last 56. The argument gaps must be gap
    // times one less than the number of sliders, as in 4 x 6 = 24.
    const auto share = [&row2] (std::initializer_list<juce::Slider*> list, int gaps, int gap) {
        const int G = (row2.left() - gaps) / (int) list.size();
        size_t i = 0;
        for (auto* s : list)
        {
            const bool last = ++i == list.size();
            s->setBounds (inset (row2.fromLeft (last ? row2.left() : G), 2));
            if (! last)
                row2.gapLeft (gap);
        }
    };
    if (m == adsrMode || m == followMode)
    {
        // The button comes off the right end before share runs, because share uses up all that is
        // left of the row.
        filterButton.setBounds (inset (row2.fromRight (28), 1));
        row2.gapRight (8);
        if (m == adsrMode)
            share ({ &thresholdSlider, &adsrAttackSlider, &adsrDecaySlider, &adsrSustainSlider, &adsrReleaseSlider }, 24, 6);
        else if (shownLaw == 2)
            share ({ &followThresholdSlider, &followGainSlider, &attackSlider, &releaseSlider }, 18, 6);
        else
            share ({ &followGainSlider, &attackSlider, &releaseSlider }, 16, 8);
    }
    else if (m == randomMode)
    {
        smoothSlider.setBounds (inset (row2.fromLeft (220), 2));
    }
    else
    {
        shapesButton.setBounds (inset (row2.fromRight (28), 1));
        row2.gapRight (8);
        if (m == triggerMode)
        {
            filterButton.setBounds (inset (row2.fromRight (28), 1));
            row2.gapRight (8);
            pencilButton.setBounds (inset (row2.fromLeft (28), 1));
            row2.gapLeft (8);
            thresholdSlider.setBounds (inset (row2.fromLeft (row2.left()), 2));
        }
        else
        {
            snapButton.setBounds (inset (row2.fromLeft (50), 1));
            row2.gapLeft (8);
            pencilButton.setBounds (inset (row2.fromLeft (28), 1));
            row2.gapLeft (8);
            shuffleLabel.setBounds (row2.fromLeft (46));
            shuffleSlider.setBounds (row2.fromLeft (row2.left()));
        }
    }

    // The box can be placed only now that the mode's controls have moved row1.x. It sits at the
    // right of the free space, at most 116 wide, with at least 8 pixels before it: 120 left gives
    // a width of 112.
    if (scaleInRow1)
    {
        const int w = juce::jmax (row1.left(), 8);
        const int width = juce::jmin (w, 124) - 8;
        scaleBox.setBounds (inset ({ row1.x + w - width, 6, width, R1 }, 1));
    }

    // This has to follow the setBounds calls above, as the texts are chosen by the new widths.
    refreshWidthTexts();
    if (curveEditor != nullptr)
        curveEditor->setBounds (curveArea);
}

// 4.2 gives "4.2", 250 gives "250" and 1500 gives "1.5 s". Seconds keep their unit even when unit
// is false, since a bare 1.5 would read as milliseconds.
juce::String SlotEnvelopePanel::compactMs (double ms, bool unit)
{
    if (ms >= 1000.0)
        return juce::String (ms / 1000.0, 1) + " s";
    return (ms < 10.0 ? juce::String (ms, 1) : juce::String (nearest (ms))) + (unit ? " ms" : "");
}

// A Shuffle drag is one undo step: Shuffle's own value and the points that ride with it. The tree
// records a parameter's value only at its timer's flush, so the step is opened at the drag's start
// for those records, and the drag's end writes the last value into it before adding the points.
void SlotEnvelopePanel::shuffleDragStarted()
{
    // The value from before the drag is stored without the undo manager and ahead of the new
    // transaction, so it becomes the step's starting point and not part of the step.
    ParameterEdit::storeInTree (state, prefix + "shuffle", nullptr);
    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction ("Shuffle");
    if (curveEditor == nullptr)
        return;
    // riderBase keeps the whole curve as it was at the start of the drag; shuffleDragEnded needs
    // it as the step's "before" shape, because the points move during the drag.
    curveEditor->riders.clear();
    curveEditor->riderBase = curveEditor->readNodes();
    const int div = curveEditor->gridDivisions();
    curveEditor->riderGrid = div;
    const auto& base = curveEditor->riderBase;
    // The first and last points never ride, so a curve of fewer than three points has none to
    // collect.
    if (base.size() < 3 || div <= 0)
        return;
    const float s = juce::jlimit (0.0f, 1.0f, raw ("shuffle", 0.0f));
    for (int k = 1; k < (int) base.size() - 1; ++k)
        for (int i = 1; i < div; i += 2)
        {
            const float p = juce::jlimit (0.0f, 1.0f, (float) i / (float) div + s * (1.0f / (float) div) * 0.5f);
            const float d = base[(size_t) k].x - p;
            if (std::abs (d) < 0.0025f)
            {
                // The small offset d is kept so the point can hold its distance from the line. The
                // break gives a point at most one line.
                curveEditor->riders.push_back ({ k, i, d });
                break;
            }
        }
}

void SlotEnvelopePanel::shuffleDragEnded()
{
    auto* undo = state.undoManager;
    ParameterEdit::storeInTree (state, prefix + "shuffle", undo);
    if (curveEditor != nullptr)
    {
        // Brings the riders to the final shuffle value before the curve is read; it needs the
        // riders, so they are cleared only at the end.
        curveEditor->followShuffle();
        const auto now = curveEditor->readNodes();
        const auto& base = curveEditor->riderBase;
        // Exact comparison is enough here: a drag that leaves the points as they were adds no
        // curve edit to the step.
        const bool same = now.size() == base.size()
                          && std::equal (now.begin(), now.end(), base.begin(), [] (const auto& a, const auto& b) {
                                 return a.x == b.x && a.y == b.y && a.curve == b.curve && a.type == b.type;
                             });
        if (! curveEditor->riders.empty() && ! same && undo != nullptr)
            CurveEditor::applyShape (envelope, undo, "Move envelope points with the shuffle", base, now, &editLock, true);
        curveEditor->riders.clear();
        curveEditor->riderBase.clear();
    }
    // Closes the step, so that the next edit doesn't join the shuffle's.
    if (undo != nullptr)
        undo->beginNewTransaction();
}

juce::PopupMenu SlotEnvelopePanel::buildShapesMenu() const
{
    juce::PopupMenu menu;
    const auto& names = CurveEditor::presetNames();
    // Ids start at 1 because a JUCE menu reports 0 when it is dismissed.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i]);
    menu.addSeparator();
    menu.addItem (randomiseItem, "Randomise");
    return menu;
}

void SlotEnvelopePanel::showShapesMenu()
{
    // The menu returns at once and its callback runs later, when the panel may be gone; the safe
    // pointer then reads null.
    buildShapesMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&shapesButton),
                                     [safe = juce::Component::SafePointer<SlotEnvelopePanel> (this)] (int item) {
                                         if (safe == nullptr || item == 0)
                                             return;
                                         juce::Random random;
                                         random.setSeedRandomly();
                                         safe->shapesChosen (item, random);
                                     });
}

// The generator is passed in, so a caller with a fixed seed gets a repeatable shape. Nothing
// changes while the editor is in trace mode.
void SlotEnvelopePanel::shapesChosen (int item, juce::Random& random)
{
    if (curveEditor == nullptr || item <= 0 || curveEditor->inTraceMode())
        return;
    const auto& names = CurveEditor::presetNames();
    CurveEditor::Nodes shape;
    juce::String name;
    if (item == randomiseItem)
    {
        shape = curveShapes::randomCurve (curveEditor->snapEnabled(), curveEditor->gridDivisions(), curveEditor->shuffleAmount(), random);
        name = "Randomise envelope";
    }
    else if (item <= names.size())
    {
        // The last name in the preset list stands for random steps, not a fixed shape: with n
        // names, items 1 to n - 1 go to readyMade and item n to randomSteps.
        shape = item == names.size() ? curveShapes::randomSteps (curveEditor->gridDivisions(), curveEditor->shuffleAmount(), random)
                                     : curveShapes::readyMade (item);
        name = names[item - 1] + " envelope";
    }
    else
    {
        return;
    }
    CurveEditor::applyShape (envelope, state.undoManager, name, curveEditor->readNodes(), shape, &editLock);
    curveEditor->repaint();
}

void SlotEnvelopePanel::openFilterPanel()
{
    // ADSR opens the trigger's filter because it uses the same detector, as does the choice of
    // light in timerCallback.
    const bool trigger = shownMode == triggerMode || shownMode == adsrMode;
    auto panel = std::make_unique<FollowFilterPanel> (state, trigger);
    panel->setSize (250, trigger ? 156 : 104);
    auto& host = scalingHost (*this);
    // The call-out is placed inside the host, so the button's area must be in the host's
    // coordinates. The panel itself is handed over to the call-out box, which owns it from then
    // on.
    const auto area = host.getLocalArea (this, filterButton.getBounds());
    juce::CallOutBox::launchAsynchronously (std::move (panel), area, &host);
}
} // namespace tolvar::ui
