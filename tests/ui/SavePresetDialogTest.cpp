#include "ParameterIds.h"
#include "PresetManager.h"
#include "support/EditorRig.h"
#include "support/UserDataFolder.h"
#include "ui/SavePresetDialog.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
using test::EditorRig;
using ui::SavePresetDialog;

int firstFactoryPreset (const PresetManager& library)
{
    for (size_t i = 0; i < library.presets.size(); ++i)
        if (library.presets[i].factory)
            return (int) i;
    return -1;
}

int indexOf (const PresetManager& library, const juce::String& name, bool factory)
{
    for (size_t i = 0; i < library.presets.size(); ++i)
        if (library.presets[i].name == name && library.presets[i].factory == factory)
            return (int) i;
    return -1;
}

// A dialog at the design size over a processor whose user folder is fresh.
struct DialogRig
{
    DialogRig() { dialog.setSize (960, 668); }

    // The field reports its change asynchronously, as it does for typing.
    void type (const juce::String& name)
    {
        dialog.nameField.setText (name, true);
        test::pump (10);
    }
    int addUser (const juce::String& name, const juce::String& category = "Mine")
    {
        return library.addUserPreset (name, category, library.currentFullState());
    }

    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    PresetManager& library = processor.presets;
    SavePresetDialog dialog { library };
};

TEST (SavePresetDialogStates, OpeningOnInitAndOnAFactoryPreset)
{
    DialogRig rig;
    auto& dialog = rig.dialog;

    dialog.open();
    EXPECT_EQ (dialog.nameField.getText(), "Init");
    EXPECT_EQ (dialog.categoryField.getText(), "");
    EXPECT_EQ (dialog.saveNewButton.getButtonText(), "SAVE");
    EXPECT_FALSE (dialog.overwriteButton.isVisible());
    EXPECT_EQ (dialog.panelBounds(), juce::Rectangle<int> (250, 218, 460, 232));
    EXPECT_EQ (dialog.cancelButton.getBounds(), juce::Rectangle<int> (562, 398, 130, 34));

    const auto factory = firstFactoryPreset (rig.library);
    ASSERT_GE (factory, 0);
    const auto& preset = rig.library.presets[(size_t) factory];
    rig.library.currentIndex = factory;
    dialog.open();
    EXPECT_EQ (dialog.nameField.getText(), preset.name);
    EXPECT_EQ (dialog.categoryField.getText(), preset.category);
    EXPECT_EQ (dialog.saveNewButton.getButtonText(), "SAVE AS \"" + preset.name + " (1)\"");
    EXPECT_TRUE (dialog.overwriteButton.isVisible());
    EXPECT_FALSE (dialog.overwriteButton.isEnabled());
    EXPECT_EQ (dialog.overwriteButton.getButtonText(), "CANNOT OVERWRITE FACTORY PRESET");
    EXPECT_EQ (dialog.panelBounds(), juce::Rectangle<int> (250, 197, 460, 274));
    EXPECT_EQ (dialog.overwriteButton.getBounds(), juce::Rectangle<int> (268, 419, 286, 34));
    EXPECT_EQ (dialog.cancelButton.getBounds(), juce::Rectangle<int> (562, 419, 130, 34));

    // The disabled overwrite row is drawn with a faint accent.
    {
        test::Snapshot shot (dialog);
        const auto b = dialog.overwriteButton.getBounds().toFloat();
        const auto fill = juce::Colour (0xff21232c).interpolatedWith (juce::Colour (0xfff2b46b), 0.07f);
        EXPECT_TRUE (test::coloursNear (shot.at (b.getX() + 6.0f, b.getCentreY()), fill));
    }

    // The overwrite of a factory preset does nothing, whatever calls it.
    const auto before = rig.library.presets.size();
    dialog.overwrite();
    EXPECT_EQ (rig.library.presets.size(), before);
}

TEST (SavePresetDialogStates, MatchingTrimmingAndLengths)
{
    DialogRig rig;
    auto& dialog = rig.dialog;
    const auto factory = firstFactoryPreset (rig.library);
    ASSERT_GE (factory, 0);
    const auto factoryName = rig.library.presets[(size_t) factory].name;
    const auto user = rig.addUser ("My Pad");
    const auto twin = rig.addUser (factoryName);
    dialog.open();

    struct Case
    {
        juce::String typed;
        int match;
        juce::String save, overwrite;
        bool saveEnabled;
    };
    const Case cases[] = {
        { "  my PAD ", user, "SAVE AS \"my PAD (1)\"", "OVERWRITE \"My Pad\"", true },
        // A name of both a factory and a user preset targets the user preset.
        { factoryName.toUpperCase(), twin, "SAVE AS \"" + factoryName.toUpperCase() + " (1)\"",
          "OVERWRITE \"" + factoryName + "\"", true },
        { "Fresh", -1, "SAVE", {}, true },
        { "   ", -1, "SAVE", {}, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        rig.type (c.typed);
        EXPECT_EQ (dialog.matchIndex, c.match);
        EXPECT_EQ (dialog.saveNewButton.getButtonText(), c.save);
        EXPECT_EQ (dialog.saveNewButton.isEnabled(), c.saveEnabled);
        EXPECT_EQ (dialog.overwriteButton.isVisible(), c.match >= 0);
        if (c.match >= 0)
        {
            EXPECT_TRUE (dialog.overwriteButton.isEnabled());
            EXPECT_EQ (dialog.overwriteButton.getButtonText(), c.overwrite);
        }
    }

    // An empty name saves nothing, even through Return.
    const auto count = rig.library.presets.size();
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (rig.library.presets.size(), count);

    // The 65th character of either field is refused.
    for (auto* field : { &dialog.nameField, &dialog.categoryField })
    {
        field->setText ({});
        field->insertTextAtCaret (juce::String::repeatedString ("x", 65));
        EXPECT_EQ (field->getText().length(), 64);
    }
}

TEST (SavePresetDialogSaving, NewOverwriteAndReload)
{
    DialogRig rig;
    auto& dialog = rig.dialog;
    auto& library = rig.library;
    int savedCalls = 0;
    dialog.onSaved = [&] { ++savedCalls; };

    // A loaded sound (a load switches empty slots off), so a reload can give the same fingerprint.
    library.loadUndoably (library.initState, "Init", -1, "Init");

    // A trimmed name with an empty category: listed as "User", the file's category empty.
    rig.processor.parameters.getParameter (pid::slotMixID (0))->setValueNotifyingHost (0.3f);
    const auto fingerprint = rig.processor.parameterFingerprint();
    dialog.open();
    rig.type ("  Lead  ");
    dialog.setVisible (true);
    dialog.saveNew();
    const auto saved = indexOf (library, "Lead", false);
    ASSERT_GE (saved, 0);
    EXPECT_EQ (savedCalls, 1);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (library.currentIndex, saved);
    EXPECT_EQ (library.currentName, "");
    const auto& preset = library.presets[(size_t) saved];
    EXPECT_EQ (preset.category, "User");
    const juce::File file (preset.file);
    EXPECT_EQ (file.getParentDirectory(), PresetManager::getUserPresetDirectory());
    const auto document = PresetManager::readPresetDocument (file.loadFileAsString());
    EXPECT_EQ (document.getProperty ("name").toString(), "Lead");
    EXPECT_EQ (document.getProperty ("category").toString(), "");

    // Reopening offers a new name and the overwrite of the preset just saved.
    dialog.open();
    EXPECT_EQ (dialog.saveNewButton.getButtonText(), "SAVE AS \"Lead (1)\"");
    EXPECT_EQ (dialog.overwriteButton.getButtonText(), "OVERWRITE \"Lead\"");

    // Overwriting keeps name and file, takes the new category and the sound of now.
    rig.processor.parameters.getParameter (pid::slotMixID (0))->setValueNotifyingHost (0.7f);
    const auto changed = rig.processor.parameterFingerprint();
    ASSERT_NE (changed, fingerprint);
    dialog.categoryField.setText ("  Leads ");
    const auto count = library.presets.size();
    dialog.overwriteButton.triggerClick();
    test::pump (20);
    EXPECT_EQ (savedCalls, 2);
    EXPECT_EQ (library.presets.size(), count);
    EXPECT_EQ (library.presets[(size_t) saved].name, "Lead");
    EXPECT_EQ (library.presets[(size_t) saved].file, file.getFullPathName());
    EXPECT_EQ (library.presets[(size_t) saved].category, "User/Leads");

    // The file reloads to the sound it was saved with.
    rig.processor.parameters.getParameter (pid::slotMixID (0))->setValueNotifyingHost (0.1f);
    library.reloadUserPresets();
    const auto reloaded = indexOf (library, "Lead", false);
    ASSERT_GE (reloaded, 0);
    library.loadPreset (reloaded);
    EXPECT_EQ (rig.processor.parameterFingerprint(), changed);

    // A name without one legal file character still saves and is listed after a rescan.
    dialog.open();
    rig.type ("???");
    dialog.saveNew();
    library.reloadUserPresets();
    EXPECT_GE (indexOf (library, "???", false), 0);
}

TEST (SavePresetDialogSaving, ClosingPathsWriteNothing)
{
    DialogRig rig;
    test::OnDesktop onDesktop { rig.dialog };
    test::MouseDriver mouse { rig.dialog };
    auto& dialog = rig.dialog;
    const auto files = [] { return PresetManager::getUserPresetDirectory().getNumberOfChildFiles (juce::File::findFiles); };

    dialog.open();
    rig.type ("Kept");
    const auto panel = dialog.panelBounds().toFloat();
    mouse.click (dialog, { panel.getX() + 30.0f, panel.getY() + 20.0f }); // the panel's own area
    EXPECT_TRUE (dialog.isVisible());
    mouse.click (dialog, { 20.0f, 20.0f });
    EXPECT_FALSE (dialog.isVisible());

    dialog.open();
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.isVisible());

    dialog.open();
    mouse.click (dialog.cancelButton, dialog.cancelButton.getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (files(), 0);
    EXPECT_EQ (rig.library.currentIndex, -1);
}

TEST (SavePresetDialogCategories, MenuItemsAndChoices)
{
    DialogRig rig;
    auto& dialog = rig.dialog;
    rig.addUser ("A", "Zeta");
    rig.addUser ("B", "alpha");
    rig.addUser ("C", "");
    dialog.open();

    juce::StringArray factoryCategories;
    for (const auto& preset : rig.library.presets)
        if (preset.factory)
            factoryCategories.addIfNotAlreadyThere (preset.category);
    factoryCategories.sortNatural();
    ASSERT_FALSE (factoryCategories.isEmpty());
    const auto picked = factoryCategories[0];
    dialog.categoryField.setText (picked);

    juce::StringArray choices;
    const auto menu = dialog.categoryMenu (choices);
    juce::StringArray top;
    juce::PopupMenu::MenuItemIterator items (menu);
    bool tickedSub = false;
    while (items.next())
    {
        const auto& item = items.getItem();
        top.add (item.isSectionHeader ? "[" + item.text + "]" : item.text);
        if (item.subMenu != nullptr && item.isTicked)
            tickedSub = item.text == picked.upToFirstOccurrenceOf ("/", false, false);
        if (item.text == "None")
        {
            EXPECT_EQ (item.itemID, 1);
            EXPECT_FALSE (item.isTicked);
        }
    }
    EXPECT_TRUE (top.joinIntoString ("|").startsWith ("None|[Your categories]|alpha|Zeta|[Library categories]|"))
        << top.joinIntoString ("|");
    EXPECT_TRUE (tickedSub);
    EXPECT_EQ (choices.size(), 2 + factoryCategories.size());
    EXPECT_EQ (choices[2], picked);

    dialog.chooseCategory (1, choices);
    EXPECT_EQ (dialog.categoryField.getText(), "");
    dialog.chooseCategory (4, choices);
    EXPECT_EQ (dialog.categoryField.getText(), picked);
    dialog.chooseCategory (0, choices);
    EXPECT_EQ (dialog.categoryField.getText(), picked);
    dialog.chooseCategory (99, choices);
    EXPECT_EQ (dialog.categoryField.getText(), "");

    // Once the menu has closed, with a choice or without, the keys reach the dialog again.
    test::OnDesktop shown (dialog);
    for (int result : { 4, 0 })
    {
        juce::Component::unfocusAllComponents();
        dialog.chooseCategory (result, choices);
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &dialog.categoryField) << result;
    }
    ASSERT_NE (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    juce::Component::getCurrentlyFocusedComponent()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    test::pump (20);   // a text field hands its keys on through a message
    EXPECT_FALSE (dialog.isVisible());
}

// The menu's own window takes the keyboard while it is open, so the dialog's window hands the focus
// back to whatever held it at that moment once the menu has gone, after the menu's callback ran.
TEST (SavePresetDialogCategories, ReturnSavesAfterTheMenuOpenedByItsButtonCloses)
{
    DialogRig rig;
    auto& dialog = rig.dialog;
    test::OnDesktop shown (dialog);
    test::MouseDriver mouse { dialog };
    dialog.open();
    rig.type ("Picked");
    // Other windows on a shared display take the focus now and then: the field holds it for the click.
    dialog.nameField.grabKeyboardFocus();
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), &dialog.nameField);

    mouse.click (dialog.categoryButton, dialog.categoryButton.getLocalBounds().getCentre().toFloat());
    // The menu opens a message later (and closes itself at once while another process has the focus).
    for (int waited = 0; waited < 200 && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; ++waited)
        test::pump (10);
    auto* peer = dialog.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleFocusLoss();
    juce::PopupMenu::dismissAllActiveMenus();
    test::pump (30);
    peer->handleFocusGain();

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (focused, nullptr);
    EXPECT_NE (focused, &dialog.categoryButton);
    focused->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    test::pump (20);
    juce::PopupMenu::dismissAllActiveMenus();
    test::pump (20);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_GE (indexOf (rig.library, "Picked", false), 0);
}

TEST (SavePresetDialogWindow, OpensFromTheBarSavesUnderTheMouseAndRefreshesTheBrowser)
{
    test::UserDataFolder data;
    EditorRig rig;
    auto& editor = *rig.editor;
    test::OnDesktop onDesktop { editor };
    test::MouseDriver mouse { editor };
    auto& library = rig.processor.presets;

    mouse.click (editor.presetBar.save, editor.presetBar.save.getLocalBounds().getCentre().toFloat());
    test::pump (30);
    ASSERT_NE (editor.saveDialog, nullptr);
    auto& dialog = *editor.saveDialog;
    ASSERT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getBounds(), editor.content.getLocalBounds());

    // Backdrop, panel and field band by colour.
    {
        test::Snapshot shot (dialog);
        const auto panel = dialog.panelBounds().toFloat();
        EXPECT_TRUE (test::coloursNear (shot.at (10.0f, 10.0f), juce::Colour (0xbf13141a)));
        EXPECT_TRUE (test::coloursNear (shot.at (panel.getX() + 10.0f, panel.getY() + 171.0f), juce::Colour (0xff1a1b22)));
        EXPECT_TRUE (test::coloursNear (shot.at (panel.getX() + 10.0f, panel.getY() + 50.0f), juce::Colour (0xff21232c)));
    }

    dialog.nameField.setText ("Bar Sound", true);
    test::pump (10);
    mouse.click (dialog.saveNewButton, dialog.saveNewButton.getLocalBounds().getCentre().toFloat());
    test::pump (30);
    EXPECT_FALSE (dialog.isVisible());
    const auto saved = indexOf (library, "Bar Sound", false);
    ASSERT_GE (saved, 0);
    EXPECT_TRUE (juce::File (library.presets[(size_t) saved].file).existsAsFile());

    // From the browser: Return saves, and the visible browser lists the new preset at once.
    editor.presetBar.onBrowse();
    ASSERT_TRUE (editor.browser->isVisible());
    mouse.click (editor.browser->saveButton, editor.browser->saveButton.getLocalBounds().getCentre().toFloat());
    test::pump (30);
    ASSERT_TRUE (dialog.isVisible());
    dialog.nameField.setText ("Browser Sound", true);
    test::pump (10);
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (dialog.isVisible());
    const auto second = indexOf (library, "Browser Sound", false);
    ASSERT_GE (second, 0);
    bool listed = false;
    for (const auto& cat : editor.browser->cats)
        for (const auto& sub : cat.subs)
            listed = listed || std::find (sub.indices.begin(), sub.indices.end(), second) != sub.indices.end();
    EXPECT_TRUE (listed);
}
} // namespace
} // namespace tolvar
