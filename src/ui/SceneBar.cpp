/*
 * Builds the strip for picking a scene, setting when it takes over, copying its patterns and
 * choosing the row view. A click on a letter ends in selectScene, which writes the host parameter
 * and the sequencer's edit scene. The lights are not set there: the timer polls the sequencer for
 * the playing and the edited scene, so a change made elsewhere shows up too. Copying changes a
 * clone of the target scene and publishes it under the edit lock. The row view is just reported
 * through onFullChanged.
 */
#include "ui/SceneBar.h"

#include "ui/ChoiceStyle.h"
#include "ui/Fonts.h"
#include "ui/MenuHints.h"
#include "ui/SequencerEdit.h"
#include "ui/SequencerPageHelpers.h"

namespace tolvar::ui
{
namespace
{
// Scene 0 gives "A", scene 2 gives "C"; the index is not checked here.
juce::String sceneLetter (int scene) { return juce::String::charToString ((juce::juce_wchar) ('A' + scene)); }

void styleCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colour (0xff7e8290));
    label.setFont (baseFont (12.0f, false));
}
} // namespace

SceneBar::SceneBar (juce::AudioProcessorValueTreeState& tree, Sequencer& s, const juce::CriticalSection* editLock)
    : state (tree), sequencer (s), lock (editLock)
{
    const juce::Colour accent (0xff5aa9ff);
    for (auto* button : { &bareButton, &fullButton })
    {
        // As a radio pair, turning one button on turns the other off. The button going off can get
        // a click callback as well, so the handlers below test their own toggle state and just the
        // newly chosen one reports.
        button->setClickingTogglesState (true);
        button->setRadioGroupId (2);
        makeChoice (*button, accent);
        addAndMakeVisible (*button);
    }
    bareButton.setTooltip ("Show just each row's steps");
    fullButton.setTooltip ("Show each row's controls too");
    (sequencerFullView() ? fullButton : bareButton).setToggleState (true, juce::dontSendNotification);
    bareButton.onClick = [this] { if (bareButton.getToggleState() && onFullChanged) onFullChanged (false); };
    fullButton.onClick = [this] { if (fullButton.getToggleState() && onFullChanged) onFullChanged (true); };

    styleCaption (sceneLabel, "Scene");
    addAndMakeVisible (sceneLabel);
    for (int i = 0; i < Sequencer::numScenes; ++i)
    {
        auto& button = sceneButtons[(size_t) i];
        button.setButtonText (sceneLetter (i));
        // Note names count middle C as octave 3, so scene A's note 36 reads C1. Scene C is note 38
        // and program change 2.
        button.setTooltip ("Play and edit scene " + sceneLetter (i) + " (MIDI: note " + juce::MidiMessage::getMidiNoteName (36 + i, true, true, 3)
                           + " or program change " + juce::String (i) + ")");
        button.onClick = [this, i] { selectScene (i); };
        makeChoice (button, accent);
        addAndMakeVisible (button);
    }

    styleCaption (switchLabel, "Switch");
    addAndMakeVisible (switchLabel);
    // Item ids start at 1 because a ComboBox uses 0 for "nothing selected". The items go in before
    // the attachment is made, so the box has entries when it is bound.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter ("seq.scene_switch")))
        switchBox.addItemList (choice->choices, 1);
    switchBox.setTooltip ("When a newly picked scene takes over");
    const char* hints[] = { "Next bar: a newly picked scene takes over at the next bar line",
                            "Next beat: a newly picked scene takes over at the next beat",
                            "Immediately: a newly picked scene takes over at once" };
    // Hints are matched to choices by position, so their order must follow the parameter's
    // choices. Without the parameter the box is empty and the loop does nothing.
    for (int i = 0; i < juce::jmin (switchBox.getNumItems(), 3); ++i)
        menuHints::set (switchBox, switchBox.getItemId (i), hints[i]);
    if (state.getParameter ("seq.scene_switch") != nullptr)
        switchAttachment = std::make_unique<ChoiceBoxAttachment> (state, "seq.scene_switch", switchBox);
    addAndMakeVisible (switchBox);

    copyButton.setTooltip ("Copy this scene's patterns to another scene");
    copyButton.onClick = [this] { showCopyMenu(); };
    addAndMakeVisible (copyButton);

    // Ten polls a second are enough for the 250 ms blink phases in timerCallback.
    startTimer (100);
}

SceneBar::~SceneBar()
{
    // Polling ends before the buttons that the callback touches are destroyed.
    stopTimer();
}

// The parameter change sits inside one begin/end gesture, so the host sees a single edit. The edit
// scene is stored directly as well and does not wait for the parameter to come round; it is
// clamped, so with eight scenes an index of 9 is stored as 7.
void SceneBar::selectScene (int scene)
{
    if (auto* p = state.getParameter ("seq.scene"))
    {
        p->beginChangeGesture();
        nameStep (state.undoManager, *p);
        p->setValueNotifyingHost (p->convertTo0to1 ((float) scene));
        p->endChangeGesture();
    }
    sequencer.selectedScene.store (juce::jlimit (0, Sequencer::numScenes - 1, scene), std::memory_order_relaxed);
}

void SceneBar::timerCallback()
{
    const int playing = sequencer.playingScene.load (std::memory_order_relaxed);
    const int edited = sequencer.selectedScene.load (std::memory_order_relaxed);
    // The phase flips every 250 ms: at 1000 ms the count is 4 and a waiting scene is lit, at 1250
    // ms it is 5 and the scene is dark.
    const bool blink = ((juce::Time::getMillisecondCounter() / 250) % 2) == 1;
    for (int k = 0; k < Sequencer::numScenes; ++k)
    {
        // The playing scene stays lit through both phases, even when it is also the edited one.
        // With A playing and C picked, A is steady and C blinks until it takes over.
        const bool lit = playing == k || (edited == k && ! blink);
        auto& button = sceneButtons[(size_t) k];
        // Setting the light without a notification keeps this display update from counting as a
        // click, which would select the scene again.
        if (button.getToggleState() != lit)
            button.setToggleState (lit, juce::dontSendNotification);
    }
}

juce::PopupMenu SceneBar::buildCopyMenu() const
{
    const int source = sequencer.selectedScene.load (std::memory_order_relaxed);
    juce::PopupMenu menu;
    // Ids run from 1 because a menu returns 0 when dismissed, so id k stands for scene k - 1. The
    // source scene is listed but disabled.
    for (int k = 1; k <= Sequencer::numScenes; ++k)
        menu.addItem (k, sceneLetter (k - 1), k - 1 != source);
    return menu;
}

void SceneBar::showCopyMenu()
{
    // The source is fixed when the menu opens. If another scene is selected while it is showing,
    // the patterns still come from the scene that was current at the click.
    const int source = sequencer.selectedScene.load (std::memory_order_relaxed);
    buildCopyMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&copyButton),
                                   [safe = juce::Component::SafePointer<SceneBar> (this), source] (int id)
                                   {
                                       // The menu answers later, when the bar may already be gone,
                                       // hence the safe pointer. An id of 0 is a dismissed menu
                                       // and copies nothing.
                                       if (safe != nullptr && id > 0)
                                           copyPatterns (safe->sequencer, source, id - 1, safe->lock);
                                   });
}

void SceneBar::copyPatterns (Sequencer& sequencer, int source, int target, const juce::CriticalSection* editLock)
{
    // The lock is taken before the scenes are read and held until the function returns, so it
    // covers the clone, the copying and the publishing.
    const SequencerEditScope scope (editLock);
    const auto valid = [] (int scene) { return scene >= 0 && scene < Sequencer::numScenes; };
    if (! valid (source) || ! valid (target) || source == target)
        return;
    auto copy = sequencer.cloneOwner (target);
    const auto& from = sequencer.ownedScene (source).rows;
    // Rows are paired by index up to the shorter list: with 3 source rows and 5 target rows,
    // target rows 3 and 4 keep their patterns. Fields of a row not named in the loop also stay as
    // the target had them.
    for (size_t j = 0; j < copy->rows.size() && j < from.size(); ++j)
    {
        auto& to = copy->rows[j];
        to.steps = from[j].steps;
        to.muted = from[j].muted;
        to.ties = from[j].ties;
        to.probability = from[j].probability;
        to.ratchets = from[j].ratchets;
    }
    sequencer.publish (target, std::move (copy));
}

void SceneBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1b22));
    g.setColour (juce::Colour (0xff5aa9ff));
    g.setFont (baseFont (14.0f, true));
    g.drawText ("Sequencer", juce::Rectangle<int> (14, 0, juce::jmax (0, getWidth() - 14), getHeight()), juce::Justification::centredLeft, true);
}

void SceneBar::resized()
{
    auto area = getLocalBounds().reduced (6, 3);
    // Each call cuts a piece off the left of what remains, so the order of the calls is the order
    // on screen. When the space runs out, the later pieces shrink to nothing.
    const auto take = [&] (int w) { return area.removeFromLeft (juce::jmin (w, area.getWidth())); };
    // Keeps room for the title that paint draws.
    take (96);
    bareButton.setBounds (take (44).reduced (1));
    fullButton.setBounds (take (44).reduced (1));
    take (18);
    sceneLabel.setBounds (take (48));
    for (auto& button : sceneButtons)
        button.setBounds (take (30).reduced (2, 1));
    take (12);
    switchLabel.setBounds (take (46));
    switchBox.setBounds (take (120).reduced (2, 1));
    // With eight scenes the left part uses 668 pixels. Adding 80 here and the 12 of side margin,
    // the bar must be 760 wide before this button gets its full width.
    copyButton.setBounds (area.removeFromRight (juce::jmin (80, area.getWidth())).reduced (2, 1));
}
} // namespace tolvar::ui
