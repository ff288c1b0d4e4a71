/*
 * Shows the settings stored in the processor: a low-latency switch wired by hand, and two
 * crossfade boxes bound to parameters. A click on the switch writes the processor's flag, asks for
 * a rebuild and broadcasts a change; the broadcast comes back through changeListenerCallback,
 * which sets the switch from the flag. release cuts these ties and may run before the destructor,
 * after which the panel is disabled and holds no processor.
 */
#include "ui/SettingsPanel.h"

#include "PluginProcessor.h"
#include "ui/Fonts.h"
#include "ui/MenuHints.h"

namespace tolvar::ui
{
namespace
{
void setUpLabel (juce::Label& label, const juce::String& text, juce::uint32 colour, juce::Font font,
                 juce::Justification justification = juce::Justification::centredLeft)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setFont (font);
    label.setJustificationType (justification);
    label.getProperties().set ("ownFont", true);
}

// Fills the box from the parameter's choices and then attaches it, with ids from 1 because 0 means
// no selection. If the parameter is missing, the box stays empty and the attachment null.
void setUpLawBox (juce::ComboBox& box, juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                  std::unique_ptr<ChoiceBoxAttachment>& attachment)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)))
        box.addItemList (choice->choices, 1);
    static const char* const hints[] = {
        "-6 dB: dry and wet each at half at 50%, smoothest for filters and sounds in phase with the dry",
        "-3 dB: equal power, for reverbs and delays",
        "0 dB: the dry stays at full level until 50%",
    };
    // Hints go by position, so the texts above must stay in the order of the parameter's choices.
    // The limit covers a box with fewer than three items.
    for (int i = 0; i < std::min (box.getNumItems(), 3); ++i)
        menuHints::set (box, box.getItemId (i), hints[i]);
    if (tree.getParameter (id) != nullptr)
        attachment = std::make_unique<ChoiceBoxAttachment> (tree, id, box);
}
} // namespace

SettingsPanel::SettingsPanel (TolvarAudioProcessor& owner) : processor (&owner)
{
    const auto description = juce::Colour (0xff7e8290).getARGB();
    setUpLabel (title, "Settings", 0xff5aa9ff, baseFont (14.0f, true));
    setUpLabel (lowLatencyText,
                "Spectral effects: about 11 ms of latency per slot instead of 43 ms, with coarser frequency detail. "
                "Saved with the session, not with presets.",
                description, baseFont (11.5f, false), juce::Justification::topLeft);
    setUpLabel (mixLawLabel, "Mix Law", description, baseFont (13.0f, false));
    setUpLabel (mixLawText,
                "How every slot's Mix crossfades: the dry and wet level at 50%. -6 dB for filters and other wet "
                "sounds in phase with the dry, -3 dB for reverbs and delays, 0 dB to keep the dry at full level up "
                "to 50%. Saved with presets.",
                description, baseFont (11.5f, false), juce::Justification::topLeft);
    setUpLabel (masterLabel, "Master", description, baseFont (13.0f, false));

    lowLatency.setClickingTogglesState (true);
    // Set before onClick is assigned and without a notification, so opening the panel does not ask
    // for a rebuild.
    lowLatency.setToggleState (processor->lowLatency.load(), juce::dontSendNotification);
    lowLatency.onClick = [this] {
        const bool on = lowLatency.getToggleState();
        // The exchange stores the new value and returns the old one. If both are equal, nothing
        // changed and the rebuild is skipped: off to on goes ahead, on to on returns here.
        if (processor->lowLatency.exchange (on) == on)
            return;
        processor->requestRebuild();
        // Tells the other listeners too, so any further view of this flag can follow.
        processor->sendChangeMessage();
    };

    setUpLawBox (mixLaw, processor->parameters, "mix_law", mixLawAttachment);
    setUpLawBox (masterLaw, processor->parameters, "master.mixlaw", masterLawAttachment);
    masterLaw.setTooltip ("The master Mix's crossfade");

    for (auto* c : std::initializer_list<juce::Component*> { &title, &lowLatency, &lowLatencyText, &mixLawLabel, &mixLaw,
                                                              &mixLawText, &masterLabel, &masterLaw })
        addAndMakeVisible (c);
    processor->addChangeListener (this);
}

SettingsPanel::~SettingsPanel()
{
    release();
}

// Can be called more than once: the first call clears the pointer and later ones, including the
// destructor's, return at once. The listener and the attachments must go while the processor and
// its parameters still exist, so the owner has to call this, or destroy the panel, before the
// processor goes.
void SettingsPanel::release()
{
    if (processor == nullptr)
        return;
    processor->removeChangeListener (this);
    mixLawAttachment.reset();
    masterLawAttachment.reset();
    // The handler uses the processor pointer without a check, so it is removed before the pointer
    // is cleared.
    lowLatency.onClick = nullptr;
    processor = nullptr;
    setEnabled (false);
}

void SettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Covers a callback that arrives after release.
    if (processor == nullptr)
        return;
    // No notification, so following the flag does not run onClick and broadcast again.
    lowLatency.setToggleState (processor->lowLatency.load(), juce::dontSendNotification);
}

void SettingsPanel::resized()
{
    auto area = getLocalBounds().withTrimmedLeft (10).withTrimmedRight (10).withTrimmedTop (8).withTrimmedBottom (8);
    const auto row = [] (juce::Rectangle<int> strip, juce::Label& label, juce::ComboBox& box) {
        label.setBounds (strip.removeFromLeft (70));
        box.setBounds (strip.removeFromLeft (100));
    };
    title.setBounds (area.removeFromTop (20));
    area.removeFromTop (6);
    lowLatency.setBounds (area.removeFromTop (26));
    area.removeFromTop (2);
    lowLatencyText.setBounds (area.removeFromTop (48).withTrimmedLeft (4));
    area.removeFromTop (8);
    row (area.removeFromTop (26), mixLawLabel, mixLaw);
    // The master row is taken from the bottom before the mix law text is placed, so that text gets
    // the height left between the two rows. In a panel 300 high that is 300 - 186 = 114.
    row (area.removeFromBottom (26), masterLabel, masterLaw);
    area.removeFromBottom (4);
    area.removeFromTop (4);
    mixLawText.setBounds (area.withTrimmedLeft (4));
}
} // namespace tolvar::ui
